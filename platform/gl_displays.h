// The displays of the machine and the full-screen modes each one offers.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct DisplayModeInfo {
    int width = 0, height = 0;
    int bits = 32;       // bits per pixel
    int refresh = 0;     // Hz, 0 when unknown
};

struct DisplayInfo {
    std::string name;
    DisplayModeInfo desktop;
    std::vector<DisplayModeInfo> modes;
};

// Every display with its modes; empty when no video driver can be started.
std::vector<DisplayInfo> list_displays();

}  // namespace platform
