// The game controller: started, read and made to rumble only by the programs
// with pad support (platform/input_pad.cpp).
#pragma once
#include "platform/input_devices.h"

namespace platform {

// Starts SDL's game controller layer.
bool pad_init();
// Reads the first game controller; false (state cleared) without one.
bool pad_read(pad_state* out);
// Motor speeds 0-65535; nothing without a pad.
void pad_rumble(int low, int high);

}  // namespace platform
