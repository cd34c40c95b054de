// The device half of the configuration manager: keyboard, mouse, one game
// controller and the pad read once a frame, and the bound commands handed
// out one after another.
#include <cstdio>

#include "shell/config/config_mgr.h"
#include "shell/config/key_names.h"
#include "shell/input/pad_link.h"
#include "shell/window_proc.h"

namespace {

// Ranges of the dispatch cursor: mouse buttons, joystick and pad, keys.
constexpr int kCursorMouse = 0, kCursorMouseEnd = 8;
// The cursor jumps from 8 to 256 and from 384 to 512, so its value alone tells which range is
// being scanned. Subtracting a range's start gives a button index of 0 to 127 or a scan code of 0
// to 255.
constexpr int kCursorButtons = 256, kCursorButtonsEnd = 384;
constexpr int kCursorKeys = 512, kCursorEnd = 768;

constexpr int kScanLeftCtrl = 29, kScanLeftShift = 42, kScanRightShift = 54, kScanLeftAlt = 56;
constexpr int kScanRightCtrl = 157, kScanRightAlt = 184;

bool is_modifier(int scan) {
    return scan == kScanLeftCtrl || scan == kScanLeftShift || scan == kScanRightShift || scan == kScanLeftAlt ||
           scan == kScanRightCtrl || scan == kScanRightAlt;
}

}  // namespace

// The pad's init runs only when the caller wants a pad and the link is filled in. A null link or a
// failed init leaves with_pad_ false, and ReadDevices then skips the pad; the result is true even
// so.
bool ConfigMgr::CreateDevices(bool with_pad) {
    devices_created_ = true;
    with_pad_ = with_pad && pad_link.init && pad_link.init();
    mouse_buttons_count_ = 5;  // left, right, middle and two side buttons
    mouse_axes_ = 3;           // x, y and the wheel
    platform::joystick_init();
    OpenJoystick();
    return true;
}

// Any setting other than joystick or gamepad opens whatever kind is found. The capabilities are
// fetched at once because NextCommand and HatValue use the button and hat counts as limits.
void ConfigMgr::OpenJoystick() {
    const int32_t controller = GetInt("Controller");
    platform::joystick_open(controller == kControllerJoystick  ? platform::joystick_kind::joystick
                            : controller == kControllerGamepad ? platform::joystick_kind::gamepad
                                                               : platform::joystick_kind::any);
    joystick_caps_ = platform::joystick_capabilities();
}

// Keeps two copies of the pad and joystick state. NextCommand consumes the dispatch copy, clearing
// each button it hands out; the held copy stays whole, so ButtonDown still sees a button whose
// command has already gone out. The result is false only when a joystick is present but could not
// be read.
bool ConfigMgr::ReadDevices() {
    if (GetInt("Controller") == kControllerXbox && with_pad_) pad_link.read(&pad_dispatch_);
    pad_held_ = pad_dispatch_;

    key_state_read(keyboard_state_);
    // Each bit becomes a byte with its high bit set, the form the scans test: mouse_buttons 5
    // marks slots 0 and 2.
    for (int i = 0; i < 8; ++i) mouse_state_[i] = (mouse_buttons >> i) & 1 ? 0x80 : 0;
    // The wheel count has to be saved before the next line zeroes it, or this frame's steps would
    // be lost.
    mouse_wheel_ = mouse_wheel_steps;
    mouse_wheel_steps = mouse_motion_x = mouse_motion_y = 0;

    if (!devices_created_) return true;
    const bool read = platform::joystick_read(&joystick_dispatch_);
    // A device plugged in or out changes what the controls can offer.
    joystick_caps_ = platform::joystick_capabilities();
    joystick_held_ = joystick_dispatch_;
    return read || !platform::joystick_present();
}

// The cursor must return to the mouse range with every fresh read, else NextCommand would go on
// from where the last frame stopped. The frame's further commands come from calling NextCommand
// again until it gives 0.
int32_t ConfigMgr::PollDevices() {
    dispatch_cursor_ = kCursorMouse;
    ReadDevices();
    return NextCommand();
}

int32_t ConfigMgr::NextCommand() {
    const int32_t controller = GetInt("Controller");
    while (dispatch_cursor_ < kCursorMouseEnd) {
        const int i = dispatch_cursor_;
        if ((mouse_state_[i] & 0x80) && i < mouse_buttons_count_ && MouseButtonCommand(i)) {
            // The cursor stays on this slot when a command is returned, so clearing the state is
            // what lets the next call move on. Without it the same button would be handed out
            // again on each call.
            mouse_state_[i] = 0;
            return MouseButtonCommand(i);
        }
        if (++dispatch_cursor_ == kCursorMouseEnd) dispatch_cursor_ = kCursorButtons;
    }
    while (dispatch_cursor_ >= kCursorButtons && dispatch_cursor_ < kCursorButtonsEnd) {
        const int i = dispatch_cursor_ - kCursorButtons;
        // Slots 0 and 1 are the triggers, which have fields of their own; slots 4 to 15 are also
        // the bit numbers in the button word, so slot 12 tests and clears 0x1000.
        if (controller == kControllerXbox && PadCommand(i)) {
            if (i == 0 && pad_dispatch_.left_trigger) {
                pad_dispatch_.left_trigger = 0;
                return PadCommand(i);
            }
            if (i == 1 && pad_dispatch_.right_trigger) {
                pad_dispatch_.right_trigger = 0;
                return PadCommand(i);
            }
            if (i >= 4 && i <= 15 && (pad_dispatch_.buttons >> i & 1)) {
                pad_dispatch_.buttons &= static_cast<uint16_t>(~(1u << i));
                return PadCommand(i);
            }
        }
        if ((joystick_dispatch_.buttons[i] & 0x80) && i < joystick_caps_.buttons) {
            int32_t command = 0;
            if (controller == kControllerJoystick) command = JoystickButtonCommand(i + 1);
            else if (controller == kControllerGamepad) command = GamepadButtonCommand(i + 1);
            // The command tables count buttons from 1, so byte 0 is looked up as button 1. An
            // unbound button keeps its state and the cursor just passes it.
            if (command) {
                joystick_dispatch_.buttons[i] = 0;
                return command;
            }
        }
        if (++dispatch_cursor_ == kCursorButtonsEnd) dispatch_cursor_ = kCursorKeys;
    }
    if (dispatch_cursor_ >= kCursorKeys && dispatch_cursor_ < kCursorEnd) {
        // The modifier bytes are skipped below and never cleared here, so two keys held with Shift
        // both get it, even though they are handed out by separate calls.
        const bool shift = keyboard_state_[kScanLeftShift] || keyboard_state_[kScanRightShift];
        const bool ctrl = keyboard_state_[kScanLeftCtrl] || keyboard_state_[kScanRightCtrl];
        const bool alt = keyboard_state_[kScanLeftAlt] || keyboard_state_[kScanRightAlt];
        while (dispatch_cursor_ < kCursorEnd) {
            // The cursor moves on before the key is judged, unlike in the ranges above. Once it
            // reaches 768, later calls return 0 until PollDevices rewinds it.
            const int k = dispatch_cursor_++;
            const int scan = k - kCursorKeys;
            if (is_modifier(scan) || !keyboard_state_[scan]) continue;
            keyboard_state_[scan] = 0;
            if (const int32_t command = KeyCommand(scan, shift, ctrl, alt)) return command;
        }
    }
    return 0;
}

bool ConfigMgr::ButtonDown(int n) const {
    if (GetInt("Controller") == kControllerXbox && pad_supported()) return n >= 0 && n < 16 && (pad_held_.buttons >> n & 1);
    return n >= 0 && n < platform::kJoystickButtonSlots && joystick_held_.buttons[n] != 0;
}

bool ConfigMgr::IsCommandDown(int32_t command) const {
    if (command == 0) return false;
    if (GetInt("Controller") == kControllerXbox && pad_supported()) {
        for (int slot = 3; slot < kPadSlots; ++slot)
            if (PadCommand(slot) == command) return ButtonDown(slot);
        return false;
    }
    // The table is by button number from 1; the device's bytes count from 0.
    for (int button = 1; button < kButtonSlots; ++button)
        if (GamepadButtonCommand(button) == command) return ButtonDown(button - 1);
    return false;
}

// Reads the devices afresh, which refills state that NextCommand may have partly consumed. The
// first hit wins, in the order pad buttons, triggers, mouse, joystick, keys; with none, name is
// left untouched.
bool ConfigMgr::PressedControlName(std::string* name) {
    ReadDevices();
    if (GetInt("Controller") == kControllerXbox && pad_supported()) {
        static constexpr struct {
            uint16_t bit;
            const char* name;
        } kPadNames[] = {
            {platform::kPadStart, "XBOX START"}, {platform::kPadBack, "XBOX BACK"},
            {platform::kPadLeftShoulder, "XBOX LB"}, {platform::kPadRightShoulder, "XBOX RB"},
            {platform::kPadX, "XBOX X"}, {platform::kPadY, "XBOX Y"}, {platform::kPadA, "XBOX A"},
            {platform::kPadB, "XBOX B"}, {platform::kPadLeftThumb, "XBOX LTHUMB"},
            {platform::kPadRightThumb, "XBOX RTHUMB"},
        };
        for (const auto& p : kPadNames)
            if (pad_dispatch_.buttons & p.bit) return *name = p.name, true;
        if (pad_dispatch_.left_trigger) return *name = "XBOX LT", true;
        if (pad_dispatch_.right_trigger) return *name = "XBOX RT", true;
    }
    char text[32];
    for (int i = 0; i < kMouseSlots; ++i)
        if (mouse_state_[i] & 0x80) {
            std::snprintf(text, sizeof text, "MBUTTON%02d", i);
            return *name = text, true;
        }
    if (GetInt("Controller") != kControllerXbox)
        for (int i = 0; i < platform::kJoystickButtonSlots; ++i)
            if (joystick_dispatch_.buttons[i] & 0x80) {
                std::snprintf(text, sizeof text, "BUTTON %d", i + 1);
                return *name = text, true;
            }
    for (int scan = 0; scan < kKeyNameCount; ++scan) {
        if (is_modifier(scan) || !keyboard_state_[scan] || !key_names[scan][0]) continue;
        const bool shift = keyboard_state_[kScanLeftShift] || keyboard_state_[kScanRightShift];
        const bool ctrl = keyboard_state_[kScanLeftCtrl] || keyboard_state_[kScanRightCtrl];
        const bool alt = keyboard_state_[kScanLeftAlt] || keyboard_state_[kScanRightAlt];
        *name = std::string(shift ? "SHIFT+" : "") + (ctrl ? "CTRL+" : "") + (alt ? "ALT+" : "") + key_names[scan];
        return true;
    }
    return false;
}

int ConfigMgr::Axis(int index) const {
    if (GetInt("Controller") == kControllerXbox && pad_supported()) {
        if (index < 0 || index > 3) return 0;
        const int v = pad_dispatch_.sticks[index];
        // A stick at 16384 gives 500. Odd indexes are negated first, in int, so -32768 there
        // becomes 1000 without overflowing.
        return (index & 1 ? -v : v) * 1000 / 32768;  // C++ division truncates toward zero
    }
    switch (index) {
    case 0: case 1: case 2: return joystick_dispatch_.axes[index];
    case 3: return joystick_dispatch_.axes[5];  // z rotation
    case 6: return joystick_dispatch_.axes[6];  // first slider
    default: return 0;
    }
}

// Reads into the held copy, so commands still waiting in the dispatch copy survive. The hat's
// angle becomes a fraction of a full turn, 9000 giving 0.25; -1 means a centred hat, no hat or a
// failed read.
float ConfigMgr::JoystickHatTurn() {
    if (!devices_created_ || !platform::joystick_read(&joystick_held_)) return -1.0f;
    joystick_caps_ = platform::joystick_capabilities();
    if (joystick_caps_.hats < 1 || joystick_held_.hats[0] == platform::kHatCentred) return -1.0f;
    return static_cast<float>(joystick_held_.hats[0]) / 36000.0f;
}

int ConfigMgr::HatValue(int hat) const {
    if (hat < 0 || hat >= joystick_caps_.hats) return -1;
    return static_cast<int>(joystick_dispatch_.hats[hat]);
}
