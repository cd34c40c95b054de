// What the machine's displays can do: per display ("adapter") one hardware
// device with its full-screen modes, each with the vertex processing and the
// depth-stencil format a device of that mode is created with.
#pragma once
#include <string>
#include <vector>

#include "platform/gl_displays.h"

struct DisplayMode {
    int width = 0, height = 0;
    int format = 0;            // Direct3D format code of the colour buffer
    int behavior_flags = 0;    // 0x50 pure hardware, 0x40 hardware, 0x80 mixed, 0x20 software
    int depth_stencil_format = 0;
};

struct DisplayDevice {
    int device_type = 1;  // the hardware device
    std::string description = "HAL";
    std::vector<DisplayMode> modes;
    int current_mode = 0;  // the desktop mode's entry, 0 when it is not listed
    bool windowed_capable = false;

    // The full-screen mode of that size, in list order: the first in the
    // format the colour depth prefers (16 R5G6B5, 24 R8G8B8, else X8R8G8B8),
    // else the first of that size; null when the size is not listed.
    const DisplayMode* FindMode(int width, int height, int bits_per_pixel) const;
};

struct DisplayAdapter {
    std::string description;
    std::vector<DisplayDevice> devices;
    int current_device = 0;
};

class DisplayEnumeration {
public:
    static constexpr int kFormatX8R8G8B8 = 22;
    static constexpr int kFormatD24S8 = 75;

    // Lists the displays through the platform layer. False, with "No
    // compatible 3D devices found" to the engine log, when none is usable;
    // the start-up then ends the program with exit code 1.
    bool Enumerate();
    // The same over a given list (tests, or a list made elsewhere).
    bool Enumerate(const std::vector<platform::DisplayInfo>& displays);
    // Runs the enumeration once; a machine without a usable display ends the
    // process with exit code 1, as the game always did.
    void EnumerateOrExit();

    bool IsDeviceAvailable() const { return !adapters.empty(); }
    bool IsEnumerated() const { return enumerated_; }
    const DisplayAdapter* CurrentAdapter() const;
    const DisplayDevice* CurrentDevice() const;
    const DisplayMode* CurrentMode() const;
    // The current device of the adapter with that ordinal; null when none.
    const DisplayDevice* AdapterDevice(int ordinal) const;

    std::vector<DisplayAdapter> adapters;
    int current_adapter = -1;

private:
    bool enumerated_ = false;
};

extern DisplayEnumeration g_display_enumeration;
