/*
 * Turns raw device readings into steering, throttle and hat values. The settings are loaded first,
 * which also zeroes the axis centres; joystick_centre may then record the stick's resting
 * position. An axis goes through centring, a limit for devices other than the joystick, and a dead
 * zone curve. The last steering and throttle values are kept in control_state and given back while
 * the window has no focus.
 */
#include "shell/input/controls.h"

#include <cstdint>

#include "shell/input/pad_link.h"

#include "shell/config/customized_config.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/window_proc.h"

bool game_controller_support = true;
pad_link_t pad_link;
control_settings_t control_settings;
control_state_t control_state;

namespace {

constexpr int kViewSlotMouseLook = 32;

int32_t controller() { return g_config.GetInt("Controller"); }

// a * b / c in 64 bits, saturated to 32.
int32_t mul_div(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return 0;
    const int64_t q = static_cast<int64_t>(a) * b / c;
    return q > INT32_MAX ? INT32_MAX : q < -INT32_MAX ? -INT32_MAX : static_cast<int32_t>(q);
}

// Measures the pointer from the middle of the client area, with each edge at about 500. In a
// window 1024 wide, mouse_x 768 gives 250; vertically, above the middle is positive unless
// inverted. A missing mouse_flight seam counts as not flying, and the size check also prevents a
// division by zero.
int mouse_axis(int index) {
    const bool flying = shell_seams.mouse_flight && shell_seams.mouse_flight();
    const int slot = shell_seams.view_slot ? shell_seams.view_slot() : 0;
    if (!flying || slot == kViewSlotMouseLook || client_width <= 0 || client_height <= 0) return 0;
    if (index == 0) return (mouse_x - client_width / 2) * 1000 / client_width;
    if (index == 1) {
        const int v = (mouse_y - client_height / 2) * -1000 / client_height;
        return control_settings.mouse_invert ? -v : v;
    }
    return 0;
}

}  // namespace

int control_open() {
    control_settings_load();
    return 1;
}

void control_settings_load() {
    control_settings.primary_hat_mode = g_config.GetInt("PrimaryHatMode");
    control_settings.throttle_mode = g_config.GetInt("Throttle");
    control_settings.mouse_invert = g_config.GetInt("MouseInvertY");
    // With no controller the throttle must read as absent, so that control_throttle reports a full
    // 100.
    if (controller() == kControllerNone) control_settings.throttle_mode = 0;
    control_state.hat_mode = control_settings.primary_hat_mode != 0;
    g_config.RefreshDevices();
    for (int32_t& c : control_settings.axis_centre) c = 0;
}

// Axis returns the values of the last device read, so the devices must have been read with the
// stick at rest before this is called.
void joystick_centre() {
    if (controller() != kControllerJoystick) return;
    for (int i = 0; i < 4; ++i) control_settings.axis_centre[i] = g_config.Axis(i);
}

int control_axis(int index) {
    const int32_t c = controller();
    if (c == kControllerNone) return 0;
    int v;
    if (c == kControllerMouse) {
        v = mouse_axis(index);
    } else {
        // An unplugged stick steers nothing until the device layer picks it up again.
        if (g_config.JoystickAxisCount() < 2) return 0;
        const int centre = index >= 0 && index < 4 ? control_settings.axis_centre[index] : 0;
        // The factor -1000 / 1000 only flips the sign: a reading of 300 with a centre of 100 gives
        // -200.
        v = mul_div(g_config.Axis(index) - centre, -1000, 1000);
    }
    const bool has_last = index == 0 || index == 1;
    if (focus_lost) return has_last ? control_state.last_axis[index] : v;
    if (c != kControllerJoystick) v = v < -500 ? -500 : v > 500 ? 500 : v;
    // Inside the dead zone the response grows with the square and meets the
    // linear response at its edge.
    const int d = c == kControllerJoystick ? 250 : 25;
    // With d 25, a value of 10 becomes 4 and 25 stays 25. Integer division turns values below 5
    // into 0, which absorbs small jitter.
    if (v > -d && v < d) v = v < 0 ? -(v * v / d) : v * v / d;
    if (has_last) control_state.last_axis[index] = v;
    return v;
}

int control_throttle() {
    if (control_settings.throttle_mode == 0) return 100;
    if (focus_lost) return control_state.last_throttle;
    int a = g_config.Axis(2);
    // A z axis at exactly 0 is taken as unused and the slider is tried instead. Readings of -1000,
    // 0 and 1000 give 100, 50 and 0 percent.
    if (a == 0) a = g_config.Axis(6);
    control_state.last_throttle = (1000 - a) / 20;
    return control_state.last_throttle;
}

void control_hat(control_state_t* state) {
    // Only the four exact directions count; a diagonal such as 4500, or the -1 of a missing hat,
    // reads as centred.
    for (int hat = 0; hat < 2; ++hat) {
        switch (g_config.HatValue(hat)) {
        case 0: state->hat_direction[hat] = kHatUp; break;
        case 9000: state->hat_direction[hat] = kHatRight; break;
        case 18000: state->hat_direction[hat] = kHatDown; break;
        case 27000: state->hat_direction[hat] = kHatLeft; break;
        default: state->hat_direction[hat] = kHatCentred; break;
        }
    }
}

void control_hats_update() {
    if (controller() != kControllerNone) control_hat(&control_state);
}

bool joystick_has_throttle() {
    return controller() == kControllerJoystick && control_settings.throttle_mode == 1 && g_config.JoystickAxisCount() > 2;
}
bool joystick_has_rudder() { return g_config.JoystickAxisCount() > 3; }
bool joystick_has_hat() { return g_config.JoystickHatCount() >= 1; }
bool joystick_has_two_hats() { return g_config.JoystickHatCount() >= 2; }
