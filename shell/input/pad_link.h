// The game controller as the input layer reaches it: filled by the programs
// that support a pad (builds/game_controller.cpp), empty in the console build,
// whose devices then read, name and rumble no pad.
#pragma once
#include "platform/input_devices.h"

struct pad_link_t {
    bool (*init)() = nullptr;
    bool (*read)(platform::pad_state* out) = nullptr;
    void (*rumble)(int low, int high) = nullptr;
};
extern pad_link_t pad_link;

// True when this program supports a pad at all.
inline bool pad_supported() { return pad_link.read != nullptr; }
