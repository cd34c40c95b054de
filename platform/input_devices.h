// The game controller side of input on SDL2: one joystick (or gamepad) read as
// axes in +-1000, hats in hundredths of a degree and 128 button bytes, and the
// first game controller read as a pad (button word, triggers, sticks) with
// rumble. Devices plugged in or out while running are picked up or dropped
// on the next read.
#pragma once
#include <cstdint>

namespace platform {

inline constexpr int kJoystickAxisSlots = 8;  // x, y, z, x rot, y rot, z rot, two sliders
inline constexpr int kJoystickHatSlots = 4;
inline constexpr int kJoystickButtonSlots = 128;
inline constexpr uint32_t kHatCentred = 0xFFFFFFFFu;

struct joystick_state {
    int32_t axes[kJoystickAxisSlots] = {};
    uint32_t hats[kJoystickHatSlots] = {};
    uint8_t buttons[kJoystickButtonSlots] = {};  // high bit set: down
};

struct joystick_caps {
    int axes = 0;
    int buttons = 0;
    int hats = 0;
};

// Which kind of device the choice prefers: the last attached one of that kind
// wins, and without one the first device found is used.
enum class joystick_kind { any, joystick, gamepad };

// The pad's buttons as bits of its 16-bit word.
enum : uint16_t {
    kPadDpadUp = 0x0001, kPadDpadDown = 0x0002, kPadDpadLeft = 0x0004, kPadDpadRight = 0x0008,
    kPadStart = 0x0010, kPadBack = 0x0020, kPadLeftThumb = 0x0040, kPadRightThumb = 0x0080,
    kPadLeftShoulder = 0x0100, kPadRightShoulder = 0x0200,
    kPadA = 0x1000, kPadB = 0x2000, kPadX = 0x4000, kPadY = 0x8000,
};

struct pad_state {
    uint32_t packet = 0;
    uint16_t buttons = 0;
    uint8_t left_trigger = 0, right_trigger = 0;
    int16_t sticks[4] = {};  // left x, left y, right x, right y; y up is positive
};

// Starts SDL's joystick layer; false when it cannot run (no devices then).
bool joystick_init();
// (Re)chooses and opens a device; false when none is attached.
bool joystick_open(joystick_kind wanted);
void joystick_close();
bool joystick_present();
joystick_caps joystick_capabilities();
// Reads the open device; a device unplugged since is dropped and the state
// stays cleared (false). Without a device one attached since is opened.
bool joystick_read(joystick_state* out);

}  // namespace platform
