// Where the player looks and aims: in gun mode the look placement follows
// the steering inputs (and steers the craft through it); in a ground
// vehicle the selected turret follows the mouse, the joystick or the rudder.
#include <algorithm>
#include <cstdint>

#include "motion/controls/control_steps.h"
#include "motion/controls/controls_seams.h"
#include "motion/controls/flight_common.h"
#include "shell/config/customized_config.h"
#include "shell/input/controls.h"
#include "shell/input/flight_modes.h"
#include "shell/window_proc.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace control_steps {

namespace {

constexpr int32_t kLookLimit = 1 << 29;        // 45 degrees
constexpr uint32_t kSightTilt = 0x2800000;  // the sight line's fixed pitch against the nose

// Look angles in 32-bit angle units (gun mode) or degrees (turret aim).
float look_pitch = 0.0f, look_yaw = 0.0f;
bool look_active = false;

// Moves a look angle toward the input's target, in 1/500 of the gap a millisecond.
float follow(float angle, int16_t input, int32_t ms) {
    const int32_t target = static_cast<int32_t>((static_cast<uint32_t>(input) & 0xfff) << 20);
    const int64_t gap = static_cast<int64_t>(target) - static_cast<int64_t>(angle);
    const int64_t moved = static_cast<int64_t>(angle) + gap * ms / 500;
    return static_cast<float>(std::clamp<int64_t>(moved, -kLookLimit, kLookLimit));
}

void gun_look(player_ship& p, int32_t ms) {
    look_pitch = follow(look_pitch, p.pitch_input, ms);
    look_yaw = follow(look_yaw, p.yaw_input, ms);
    placement& look = p.second_placement;
    look.reset();
    player_flight::pitch_up(&look, kSightTilt);
    if (look_pitch != 0.0f) player_flight::pitch_up(&look, static_cast<uint32_t>(static_cast<int32_t>(look_pitch)));
    if (look_yaw != 0.0f) player_flight::yaw_left(&look, static_cast<uint32_t>(static_cast<int32_t>(look_yaw)));
    look_active = true;
    if (!p.is_vehicle) {
        p.pitch_input = static_cast<int16_t>(static_cast<int32_t>(look_pitch) / (1 << 21));
        p.yaw_input = static_cast<int16_t>(static_cast<int32_t>(look_yaw) / (1 << 21));
    }
}

void turret_aim(player_ship& p, int32_t ms, int rudder, int first_axis) {
    const bool joystick = g_config.GetController() == kControllerJoystick;
    if (flight_modes.mouse_flight) {
        const float half_w = client_width / 2.0f, half_h = client_height / 2.0f;
        look_yaw = half_w > 0 ? (mouse_x - half_w) * -180.0f / half_w : 0.0f;
        look_pitch = half_h > 0 ? (mouse_y - half_h) * 45.0f / half_h : 0.0f;
    } else if (flight_modes.joystick_alt_mode) {
        look_yaw = (joystick_has_rudder() ? rudder : first_axis) * -180.0f * 0.002f;
        look_pitch = control_axis(1) * -45.0f * 0.002f;
        if (joystick_has_throttle()) look_pitch += p.throttle_percent() * -60.0f * 0.01f;
    } else {
        look_yaw = joystick && joystick_has_rudder() ? rudder * -180.0f * 0.002f : 0.0f;
        look_pitch = joystick && p.throttle_percent() >= 1 && joystick_has_throttle()
                         ? p.throttle_percent() * -60.0f * 0.01f
                         : 0.0f;
    }
    const float pitch = control_settings.mouse_invert ? look_pitch : -look_pitch;
    const float s = ms * 0.001f;
    for (int g = 0; g < kMountGroups; ++g)
        for (int i = 0; i < kMountsPerGroup; ++i) {
            const model_mount& m = p.mounts[g][i];
            if (!m.present || !m.turret || !m.barrel) continue;
            if (g == p.turret_group && i == p.turret_index)
                seam_model_mount_turn(&p, g, i, pitch, look_yaw, s);
            else
                seam_model_mount_turn(&p, g, i, 0.0f, 0.0f, s);
        }
}

}  // namespace

void look_and_aim(player_ship& p, int32_t ms, int rudder, int first_axis) {
    if (!p.is_vehicle && !p.gun_mode) {
        if (look_active) {
            p.second_placement.reset();
            look_active = false;
        }
        look_pitch = look_yaw = 0.0f;
    } else if (p.is_vehicle && p.turret_mount_present(p.turret_group, p.turret_index)) {
        turret_aim(p, ms, rudder, first_axis);
    } else {
        gun_look(p, ms);
    }
}

}  // namespace control_steps
