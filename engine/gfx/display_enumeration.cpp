/*
 * Turns the platform's list of displays into adapters, each with one device and a sorted list of
 * 32-bit modes, and picks the adapter to start on. Enumerate rebuilds everything in the shared
 * global object, and EnumerateOrExit runs it only if that has not happened yet. The lookups then
 * follow the chosen indices from adapter to device to mode and give null where an index is unset
 * or out of range. Their pointers lead into the vectors, so a new enumeration makes them invalid.
 */
#include "engine/gfx/display_enumeration.h"

#include <algorithm>
#include <cstdlib>

#include "engine/gfx/kv_debug_log.h"

DisplayEnumeration g_display_enumeration;

namespace {

// The colour formats a mode of that depth runs in; only 32-bit (X8R8G8B8)
// modes are enumerated. Drivers that report no depth are taken as 32-bit.
int format_of(const platform::DisplayModeInfo& m) {
    return m.bits == 0 || m.bits >= 24 ? DisplayEnumeration::kFormatX8R8G8B8 : 0;
}

}  // namespace

bool DisplayEnumeration::Enumerate() { return Enumerate(platform::list_displays()); }

bool DisplayEnumeration::Enumerate(const std::vector<platform::DisplayInfo>& displays) {
    // Set before the work, so a failed run counts as done too.
    enumerated_ = true;
    adapters.clear();
    current_adapter = -1;
    for (const auto& display : displays) {
        std::vector<DisplayMode> modes;
        for (const auto& m : display.modes) {
            const int format = format_of(m);
            if (format == 0 || m.width < 640 || m.height < 400) continue;
            // Displays can list one size several times, for example once per refresh rate, and
            // such entries collapse into one.
            const bool seen = std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& o) {
                return o.width == m.width && o.height == m.height && o.format == format;
            });
            if (!seen) modes.push_back(DisplayMode{m.width, m.height, format, 0, 0});
        }
        std::stable_sort(modes.begin(), modes.end(),
                         [](const DisplayMode& a, const DisplayMode& b) { return a.format < b.format; });
        // Being stable, this second sort keeps the format order among modes of equal area. 1024 by
        // 768 (786432) comes before 1280 by 720 (921600).
        std::stable_sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
            return a.width * a.height < b.width * b.height;
        });
        // An OpenGL context always does its own transform work and gets a
        // 24-bit depth buffer with 8 stencil bits.
        for (auto& m : modes) {
            m.behavior_flags = 0x40;
            m.depth_stencil_format = kFormatD24S8;
        }
        // A display without usable modes gets no adapter, so adapter indices can differ from the
        // positions in the display list.
        if (modes.empty()) continue;

        DisplayDevice device;
        device.windowed_capable = format_of(display.desktop) == kFormatX8R8G8B8;
        // Has to follow the sorting, since it stores an index into the final order. If the desktop
        // mode was filtered out, nothing is assigned.
        for (size_t i = 0; i < modes.size(); ++i)
            if (modes[i].width == display.desktop.width && modes[i].height == display.desktop.height &&
                modes[i].format == format_of(display.desktop))
                device.current_mode = int(i);
        device.modes = std::move(modes);
        DisplayAdapter adapter;
        adapter.description = display.name;
        adapter.devices.push_back(std::move(device));
        adapters.push_back(std::move(adapter));
    }
    if (adapters.empty()) {
        g_kv_debug_log.Print("No compatible 3D devices found");
        return false;
    }
    // Takes the first adapter whose desktop is 32-bit. If there is none, current_adapter stays -1
    // and the result is still true, so CurrentAdapter can be null after success.
    for (size_t a = 0; a < adapters.size() && current_adapter < 0; ++a)
        for (size_t d = 0; d < adapters[a].devices.size(); ++d)
            if (adapters[a].devices[d].windowed_capable) {
                adapters[a].current_device = int(d);
                current_adapter = int(a);
                break;
            }
    return true;
}

void DisplayEnumeration::EnumerateOrExit() {
    if (enumerated_) return;
    if (!Enumerate()) std::exit(1);
}

// Prefers the format for the given depth but settles for the first mode of that size. As only
// X8R8G8B8 modes are enumerated, a 16-bit request is met by that fallback. Null means that the
// size is not offered.
const DisplayMode* DisplayDevice::FindMode(int w, int h, int bits_per_pixel) const {
    const int preferred = bits_per_pixel == 16 ? 23 : bits_per_pixel == 24 ? 20 : DisplayEnumeration::kFormatX8R8G8B8;
    const DisplayMode* sized = nullptr;
    for (const DisplayMode& m : modes) {
        if (m.width != w || m.height != h) continue;
        if (m.format == preferred) return &m;
        if (!sized) sized = &m;
    }
    return sized;
}

const DisplayDevice* DisplayEnumeration::AdapterDevice(int ordinal) const {
    if (ordinal < 0 || size_t(ordinal) >= adapters.size()) return nullptr;
    const DisplayAdapter& a = adapters[size_t(ordinal)];
    if (a.current_device < 0 || size_t(a.current_device) >= a.devices.size()) return nullptr;
    return &a.devices[size_t(a.current_device)];
}

const DisplayAdapter* DisplayEnumeration::CurrentAdapter() const {
    return current_adapter >= 0 && size_t(current_adapter) < adapters.size() ? &adapters[current_adapter] : nullptr;
}

const DisplayDevice* DisplayEnumeration::CurrentDevice() const {
    const DisplayAdapter* a = CurrentAdapter();
    if (!a || a->current_device < 0 || size_t(a->current_device) >= a->devices.size()) return nullptr;
    return &a->devices[a->current_device];
}

// Null is a normal result here: the desktop mode may not be among the enumerated ones.
const DisplayMode* DisplayEnumeration::CurrentMode() const {
    const DisplayDevice* d = CurrentDevice();
    if (!d || d->current_mode < 0 || size_t(d->current_mode) >= d->modes.size()) return nullptr;
    return &d->modes[d->current_mode];
}
