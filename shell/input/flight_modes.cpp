#include "shell/input/flight_modes.h"

#include "shell/config/customized_config.h"
#include "shell/input/key_queue.h"
#include "shell/window_proc.h"

flight_modes_t flight_modes;

namespace {

constexpr int kScanLeftAlt = 56;
constexpr int kScanCount = 256;

bool g_alt_held = false;
bool g_key_seen_while_alt = false;

bool other_key_held() {
    for (int scan = 1; scan < kScanCount; ++scan)
        if (scan != kScanLeftAlt && key_down(scan)) return true;
    return false;
}

// Alt pressed and released with no other key in between is the switch;
// Alt as a modifier of another key is not, even when that key went down and
// up between two frames (a slow frame, a quick Alt+C).
void alt_tap() {
    const bool held = key_down(kScanLeftAlt);
    if (held && other_key_held()) g_key_seen_while_alt = true;
    if (alt_used_as_modifier) g_key_seen_while_alt = true;
    if (held == g_alt_held) return;
    g_alt_held = held;
    if (held) {
        g_key_seen_while_alt = other_key_held() || alt_used_as_modifier;
    } else if (!g_key_seen_while_alt) {
        flight_modes.mouse_flight = !flight_modes.mouse_flight;
        flight_modes.joystick_alt_mode = !flight_modes.joystick_alt_mode;
    }
}

}  // namespace

void flight_input_step() {
    flight_modes.first_command = focus_lost ? 0 : g_config.PollDevices();
    alt_tap();
    const int32_t controller = g_config.GetController();
    if (controller != kControllerJoystick) flight_modes.joystick_alt_mode = false;
    if (controller != kControllerMouse) flight_modes.mouse_flight = false;
}
