/*
 * Answers whether an on-foot action is being asked for at the moment of the call, from letter
 * keys, the keypad and the mouse buttons, and stores nothing between calls. Letter keys count in
 * any view, the keypad only while fp_in_view holds. The state of the player's own craft changes
 * some answers, such as those in space. fp_any_move_key combines the single tests for the person
 * passed to it.
 */
#include "ai/on_foot/fp_keys.h"

#include "ai/on_foot/on_foot_seams.h"
#include "motion/controls/flight_keys.h"
#include "shell/input/key_queue.h"
#include "shell/seams.h"
#include "shell/window_proc.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

using namespace flight_keys;

namespace {

constexpr unsigned kMouseRight = 2, kMouseMiddle = 4;
// Least upward part of the body's third axis at which running is allowed on the ground; for a unit
// axis 0.81 is a tilt of about 36 degrees.
constexpr float kSteepBody = 0.81f;

const dynamic* own() { return player_craft; }
bool in_space() { return own() && own()->in_space; }
bool unzoomed() { return seam_view_zoom() == 1.0f; }
bool shift() { return key_down(kLeftShift); }

}  // namespace

bool fp_in_view() { return shell_seams.view_slot && shell_seams.view_slot() == kOnFootView; }

bool fp_key_forward() {
    if (key_down(kW)) return true;
    if (in_space() || !fp_in_view()) return false;
    // The right button with left Ctrl is the steering chord of fp_key_mouse_steer, so it must not
    // walk the person as well.
    return key_down(kPad8) || ((mouse_buttons & kMouseRight) && !key_down(kLeftCtrl));
}

bool fp_key_back() {
    if (key_down(kS) && !key_down(kLeftAlt)) return true;
    return !in_space() && fp_in_view() && key_down(kPad2);
}

bool fp_key_turn_left() { return (key_down(kQ) && !key_down(kLeftAlt)) || (fp_in_view() && key_down(kPad4)); }
bool fp_key_turn_right() { return key_down(kE) || (fp_in_view() && key_down(kPad6)); }
bool fp_key_strafe_left() { return key_down(kA) || (fp_in_view() && unzoomed() && key_down(kPad7)); }
bool fp_key_strafe_right() { return key_down(kD) || (fp_in_view() && unzoomed() && key_down(kPad9)); }
bool fp_key_up() { return key_down(kF) || (fp_in_view() && key_down(kPad0)); }

bool fp_key_down() {
    const bool detector = own() && own()->detector_out;
    return (key_down(kZ) && !detector) || (fp_in_view() && key_down(kPadPoint));
}

// Running is refused on a steep slope and while too stressed.
bool fp_key_run() {
    const dynamic* d = own();
    if (!d) return shift();
    if (d->landed && d->placement.axes.column(2).z < kSteepBody) return false;
    // Shift inverts the toggle: with run_toggle set the person runs until shift is held, with it
    // clear only while shift is held.
    return shift() != (d->run_toggle != 0) && !seam_fp_is_stressed(d);
}

bool fp_key_run_forward() { return shift() && (key_down(kW) || (fp_in_view() && key_down(kPad8))); }
bool fp_key_run_back() { return shift() && (key_down(kS) || (fp_in_view() && key_down(kPad2))); }
bool fp_key_jet_left() { return in_space() && ((shift() && key_down(kA)) || (fp_in_view() && key_down(kPad4))); }
bool fp_key_jet_right() { return in_space() && ((shift() && key_down(kD)) || (fp_in_view() && key_down(kPad6))); }

bool fp_key_mouse_steer() {
    return ((mouse_buttons & kMouseRight) && key_down(kLeftCtrl)) || (mouse_buttons & kMouseMiddle);
}

bool fp_any_move_key(const dynamic* d) {
    const bool surface = d->region && d->region->surface;
    // A surface limits the request to up, or down once off the ground; a null region counts as no
    // surface.
    if (surface) return fp_key_up() || (fp_key_down() && !d->landed);
    if (d->landed) return fp_key_up();
    return fp_key_forward() || fp_key_turn_left() || fp_key_turn_right() || fp_key_up() || fp_key_down() ||
           fp_key_back() || fp_key_jet_left() || fp_key_jet_right() || fp_key_run_forward() ||
           fp_key_run_back() || fp_key_strafe_left() || fp_key_strafe_right();
}
