// Once a frame for the player's current craft: the steering devices and the
// held flight keys become its steering inputs, throttle and thrust requests;
// the external camera moves with the same keys while it is active; then the
// craft takes one step of its flight model (or of walking, on foot).
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "motion/collision.h"
#include "motion/controls/control_steps.h"
#include "motion/controls/controls_seams.h"
#include "motion/controls/flight_common.h"
#include "motion/controls/flight_keys.h"
#include "motion/controls/player_controls.h"
#include "motion/flight_math.h"
#include "motion/flight.h"
#include "motion/update_steps.h"
#include "shell/config/customized_config.h"
#include "shell/input/controls.h"
#include "shell/input/flight_modes.h"
#include "shell/input/key_queue.h"
#include "shell/seams.h"
#include "shell/window_proc.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace {

using namespace flight_keys;

// Turns one frame of device and key state into the craft's pitch, roll and yaw inputs, its speed
// requests and one motion step. The inputs persist in the player_ship between frames: they are
// first decayed, then overwritten by the axes, then by the keys, so later stages win. Situation
// flags are gathered once into a frame and passed to the helpers. Aiming runs after steering and
// before motion because it can rewrite the inputs that the motion step reads.
constexpr uint32_t kClassWheeled = 0x20;
constexpr int kViewSlotMouseLook = 32;
constexpr int16_t kKeyDeflection = 500;
constexpr int kIncreaseThrust[2] = {96, 112};  // gamepad, controller
constexpr int kDecreaseThrust[2] = {97, 113};

// The craft and its situation for this frame.
struct frame {
    // Filled by position in flight_controls, so the order of these fields matters: two swapped
    // bools would still compile.
    player_ship& p;
    int32_t ms;
    int controller;
    bool flying, ground, vehicle, on_foot, camera, alt;
};

// The held keys of the frame, each already combined with its modifiers.
struct held_keys {
    bool yaw_left, yaw_right, roll_left, roll_right, nose_up, nose_down;
    control_steps::thrust_request thrust;
};

// Unlike the seam hooks, this one may be null, and slot 0 stands in for it.
int view_slot() { return shell_seams.view_slot ? shell_seams.view_slot() : 0; }

bool is_gamepad(int controller) { return controller == kControllerGamepad || controller == kControllerXbox; }

// Switches between modes 0 and 1 by speed along the craft's own x axis, with a gap between the
// thresholds so that it does not flicker. Mode 1 ends beyond 50 and returns only below 40, so at
// 45 the craft keeps whichever mode it had. Any other mode is left alone.
void vtol_switch(player_ship& p) {
    vec3d local;
    vec3d_unrotate(&local, p.velocity, p.placement.axes);
    const double forward = local.x;
    if (p.vtol_mode == 1 && (forward < -50.0 || forward > 50.0)) p.vtol_mode = 0;
    else if (p.vtol_mode == 0 && forward > -40.0 && forward < 40.0) p.vtol_mode = 1;
}

held_keys read_keys(const frame& f) {
    const bool alt_or_ctrl = key_down(kLeftAlt) || key_down(kLeftCtrl);
    const bool shift = key_down(kLeftShift);
    // With Alt or Ctrl held these keys count as up, which leaves such combinations free for other
    // commands.
    auto plain = [&](int scan) { return !alt_or_ctrl && key_down(scan); };
    held_keys k{};
    // Shift divides W and S between two jobs: thrust without it, nose movement with it.
    k.thrust.up = plain(kW) && !shift;
    k.thrust.down = plain(kS) && !shift;
    if (is_gamepad(f.controller)) {
        const int pad = f.controller == kControllerXbox ? 1 : 0;
        if (g_config.IsCommandDown(kIncreaseThrust[pad])) {
            // A side effect of reading the keys: the pad's thrust command asks for full speed at
            // once, before speed_control runs.
            f.p.requested_speed = f.p.max_speed();
            k.thrust.up = true;
        }
        if (g_config.IsCommandDown(kDecreaseThrust[pad])) k.thrust.down = true;
    }
    k.nose_up = plain(kW) && shift;
    k.nose_down = plain(kS) && shift;
    k.yaw_left = plain(kQ);
    k.yaw_right = plain(kE);
    // A flying craft that is not hovering rolls with A and D alone.
    const bool plain_roll = f.flying && f.p.vtol_mode != 1;
    // Hovering or non-flying craft need Shift as well for a roll.
    k.roll_left = plain(kA) && (plain_roll || shift);
    k.roll_right = plain(kD) && (plain_roll || shift);
    return k;
}

void camera_turn(const frame& f, int angle, int direction) {
    const int32_t step = f.alt ? 1 : 10;
    // Scales with frame time, so the turn rate does not depend on frame rate. A 16 ms frame at the
    // normal step gives 10 * 16 * 65536 units, about 0.88 degrees; Alt makes it a tenth of that.
    seam_camera_turn(angle, direction * step * f.ms * 65536);
}

// Steps 7-10: the stick, mouse or pad, unless on foot, in a vehicle run
// from its turret by the joystick, or rolling on the ground.
void steer_with_axes(const frame& f, int& a0, int& rudder) {
    player_ship& p = f.p;
    bool swap = f.controller == kControllerJoystick && g_config.GetBool("JoystickSwapRollYaw");
    // For a mouse or a joystick without a rudder, Shift reverses the configured choice for as long
    // as it is held.
    if ((f.controller == kControllerMouse || (f.controller == kControllerJoystick && !joystick_has_rudder())) &&
        key_down(kLeftShift))
        swap = !swap;
    // Roll has no use in these situations, so the first axis stays on yaw.
    if (f.ground || p.landed || f.on_foot || f.vehicle) swap = false;
    a0 = control_axis(0);
    int a1 = control_axis(1);
    if (f.controller != kControllerMouse) {
        a0 = -a0;
        a1 = control_axis(1);
    }
    rudder = -control_axis(3);
    // a0 and rudder are already filled in by now, because look_and_aim needs them even when the
    // axes do not steer.
    if (f.on_foot || (flight_modes.joystick_alt_mode && f.vehicle) || f.ground) return;
    if (is_gamepad(f.controller)) {
        // With the external camera active the pad turns the camera, and the craft's inputs are
        // left to decay.
        if (f.camera) {
            if (a0 > 100) camera_turn(f, kCameraYaw, 1);
            if (a0 < -100) camera_turn(f, kCameraYaw, -1);
            if (a1 > 100) camera_turn(f, kCameraRoll, 1);
            if (a1 < -100) camera_turn(f, kCameraRoll, -1);
            return;
        }
        // Inside this dead zone nothing is written, so the decayed value from the last frame
        // carries on. The joystick and mouse branch has no such zone and writes on every frame.
        if (std::abs(a0) > 50) {
            if (flight_modes.pad_roll_mode) p.roll_input = static_cast<int16_t>(a0);
            else p.yaw_input = static_cast<int16_t>(-a0);
        }
        if (std::abs(a1) > 50) p.pitch_input = static_cast<int16_t>(control_axis(1));
    } else {
        // One sideways axis can drive only roll or yaw; the other input keeps its decayed value.
        // With a rudder both are driven, and swap exchanges their sources.
        if (!joystick_has_rudder() || f.vehicle) {
            if (swap) p.roll_input = static_cast<int16_t>(a0);
            else p.yaw_input = static_cast<int16_t>(-a0);
        } else if (swap) {
            p.yaw_input = static_cast<int16_t>(-a0);
            p.roll_input = static_cast<int16_t>(rudder);
        } else {
            p.roll_input = static_cast<int16_t>(a0);
            p.yaw_input = static_cast<int16_t>(-rudder);
        }
        p.pitch_input = static_cast<int16_t>(-control_axis(1));
    }
    // Added after the device has set the roll, so the disturbance is not overwritten by it; a roll
    // key pressed in steer_with_keys still replaces the sum.
    p.roll_input = static_cast<int16_t>(p.roll_input + roll_disturbance);
}

// Step 11: the steering keys set full deflection; with the external camera
// (or the mouse-look view) the keypad turns the camera instead.
void steer_with_keys(const frame& f, const held_keys& k) {
    player_ship& p = f.p;
    // The return skips the letter keys here too, though Q and E still act through ground_steering
    // and walking_turns.
    if (f.camera || view_slot() == kViewSlotMouseLook) {
        if (key_down(kPad6)) camera_turn(f, kCameraYaw, 1);
        if (key_down(kPad4)) camera_turn(f, kCameraYaw, -1);
        if (key_down(kPad0)) camera_turn(f, kCameraRoll, 1);
        if (key_down(kPadPoint)) camera_turn(f, kCameraRoll, -1);
        return;
    }
    // Leaves the input alone when neither key is held, so the axis value survives. With both held,
    // plus wins because it is tested last.
    auto set = [](int16_t& input, bool minus, bool plus) {
        if (minus) input = -kKeyDeflection;
        if (plus) input = kKeyDeflection;
    };
    const bool pad0 = key_down(kPad0), point = key_down(kPadPoint);
    const bool pad4 = key_down(kPad4), pad6 = key_down(kPad6);
    // The setting decides what the keypad's 4 and 6 do: yaw when it is off, with 0 and point
    // rolling, and the reverse when it is on. Negative yaw turns right.
    if (!g_config.GetBool("DefaultRollYaw")) {
        if (!f.ground && f.vehicle) set(p.yaw_input, point, pad0);
        if (!f.ground && !f.vehicle && !f.on_foot) set(p.roll_input, pad0 || k.roll_left, point || k.roll_right);
        set(p.yaw_input, pad6 || k.yaw_right, pad4 || k.yaw_left);
    } else {
        if (!f.ground && f.vehicle) set(p.yaw_input, pad6 || k.yaw_right, pad4 || k.yaw_left);
        if (!f.ground && !f.vehicle) set(p.roll_input, pad4 || k.roll_left, pad6 || k.roll_right);
        if (!f.on_foot) set(p.yaw_input, point || k.yaw_right, pad0 || k.yaw_left);
    }
    set(p.pitch_input, key_down(kPad8) || k.nose_up, key_down(kPad2) || k.nose_down);
}

// Step 12: on the ground Q and E steer, less sharply the faster the vehicle goes.
void ground_steering(const frame& f, const held_keys& k) {
    player_ship& p = f.p;
    int k_rate = 400;
    // Wheeled craft lose steering with speed: 400 at rest, 225 at half the maximum and 50 at the
    // maximum. Without is_vehicle the rate is then cut to an eighth, so 400 becomes 50.
    if (p.class_record->flags & kClassWheeled)
        k_rate = 400 - mul_div(350, static_cast<int32_t>(vec3d_length(p.velocity)), p.max_speed());
    if (!f.vehicle) k_rate /= 8;
    // Runs after steer_with_keys and replaces its full deflection with the rate worked out here.
    if (k.yaw_left) p.yaw_input = static_cast<int16_t>(k_rate);
    if (k.yaw_right) p.yaw_input = static_cast<int16_t>(-k_rate);
}

void walking_turns(const frame& f, const held_keys& k) {
    int16_t& yaw = f.p.yaw_input;
    // While the keypad turns the camera it must not turn the walker as well. These turns add to
    // the yaw already set, so the shares of opposite keys cancel.
    if (!(f.camera || view_slot() == kViewSlotMouseLook)) {
        if (key_down(kPad4)) yaw = static_cast<int16_t>(yaw + 250);
        if (key_down(kPad6)) yaw = static_cast<int16_t>(yaw - 250);
    }
    if (k.yaw_left) yaw = static_cast<int16_t>(yaw + 250);
    if (k.yaw_right) yaw = static_cast<int16_t>(yaw - 250);
}

// Step 15: the keypad pitches and zooms the external camera.
void camera_keys(const frame& f) {
    const int32_t step = f.alt ? 1 : 10;
    const float zoom = f.alt ? 0.002f : 0.02f;
    bool moved = false;
    auto turn = [&](int scan, int direction) {
        if (!key_down(scan)) return;
        seam_camera_turn(kCameraPitch, direction * step * f.ms * 65536);
        moved = true;
    };
    turn(kPad2, 1);
    turn(kPad8, -1);
    // Read once and changed locally, so several zoom keys held together add up before the single
    // write below.
    float distance = seam_camera_distance();
    auto zoom_key = [&](int scan, float amount) {
        if (!key_down(scan)) return;
        distance += amount;
        moved = true;
    };
    // Keys 7 and 1 zoom at a twentieth of the rate of 9 and 3: over 16 ms that is 0.016 against
    // 0.32.
    zoom_key(kPad7, f.ms * zoom * 0.05f);
    zoom_key(kPad1, -f.ms * zoom * 0.05f);
    zoom_key(kPad9, f.ms * zoom);
    zoom_key(kPad3, -f.ms * zoom);
    // Without a key press the automatic framing must stay in force, so nothing is written back.
    if (!moved) return;
    // The lower limit keeps the camera farther out when it watches a person.
    const float nearest = seam_camera_on_person() ? 1.1f : 0.5f;
    seam_camera_distance_set(distance < nearest ? nearest : distance);
    seam_camera_framing_clear();
}

void motion_step(const frame& f) {
    player_ship& p = f.p;
    // An incapacitated person still gets a motion step; other incapacitated craft do not.
    if (p.is_incapacitated() && !p.class_record->is_person()) return;
    if (p.autopilot & 1) return;
    // Surface flight takes seconds, while the other two calls take milliseconds. Mode 2 uses it as
    // well, except in water.
    if (f.ground || f.vehicle || (p.vtol_mode == 2 && !p.is_in_water()))
        p.surface_flight(f.ms / 1000.0f);
    else if (f.on_foot)
        seam_fp_control(&p, f.ms);
    else
        p.space_flight(f.ms);
}

}  // namespace

void dynamic::flight_controls(int32_t frame_ms) {
    player_ship* craft = update_steps::player_record(this);
    if (!craft || !class_record) return;
    player_ship& p = *craft;
    // A craft held in tow by its partner ignores the controls for the whole frame, key cooldowns
    // included.
    if (held_by && held_by->tow_partner == this && holds_in_tow(held_by)) return;
    const bool flying = player_flight::flying(p);
    // Must come before the frame is built and the keys are read, since the roll keys depend on the
    // mode chosen here.
    if (flying) vtol_switch(p);
    const frame f{p,
                  frame_ms,
                  g_config.GetController(),
                  flying,
                  player_flight::ground_handling(p),
                  p.is_vehicle != 0,
                  p.is_on_foot != 0,
                  seam_external_camera(),
                  key_down(kLeftAlt)};
    const held_keys keys = read_keys(f);

    // Refreshes the hat directions that hat_commands compares with the previous ones.
    control_hats_update();
    p.throttle_percent() = is_gamepad(f.controller) ? 100 : control_throttle();
    hat_commands(&p);
    // A let-go input dies away by half each 50 ms step (x - x / 2, rounded
    // up), as soon in seconds at any frame length.
    const double kept = share_after(0.5, frame_ms);
    for (int16_t* input : {&p.pitch_input, &p.roll_input, &p.yaw_input})
        *input = static_cast<int16_t>(std::ceil(*input * kept));
    int a0 = 0, rudder = 0;
    steer_with_axes(f, a0, rudder);
    steer_with_keys(f, keys);
    if (f.vehicle || f.ground) ground_steering(f, keys);
    if (f.on_foot) walking_turns(f, keys);
    else control_steps::speed_control(p, frame_ms, keys.thrust);
    if (f.camera) camera_keys(f);

    bool skip_motion = false;
    // Auto-levelling takes the place of the ordinary motion step for this frame, except on foot,
    // where the walking step still runs.
    if (key_down(kPad5) && !f.camera && !p.landed) {
        player_auto_level(frame_ms);
        skip_motion = !f.on_foot;
    }
    if (f.vehicle && key_down(kPad5)) cursor_sync();
    // In gun mode, outside a vehicle, this replaces the pitch and yaw inputs, so it has to precede
    // motion_step.
    control_steps::look_and_aim(p, frame_ms, rudder, a0);
    if (!skip_motion) motion_step(f);
    // Counted in seconds; a value may end slightly below zero, where the test stops it.
    for (float& cooldown : flight_modes.key_cooldowns)
        if (cooldown > 0.0f) cooldown -= frame_ms * 0.001f;
}
