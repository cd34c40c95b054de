// The requested speed and the thrust bits of the frame: matched speed, the
// crew's limit, held thrust keys, and the brake that stops a craft whose
// throttle asks for nothing.
#include <algorithm>

#include "motion/controls/control_steps.h"
#include "motion/controls/controls_seams.h"
#include "motion/controls/flight_common.h"
#include "motion/flight_math.h"
#include "motion/seams.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace control_steps {

namespace {

constexpr uint32_t kClassFlies = 0x08;
constexpr int kEngineSystem = 3;

// A thrust key was held in the previous frame.
bool thrust_key_held = false;

float forward_speed(const dynamic& d) {
    vec3d local;
    vec3d_unrotate(&local, d.velocity, d.placement.axes);
    return static_cast<float>(local.x);
}

void match_speed(player_ship& p, int32_t ms) {
    dynamic*& target = p.match_speed_target;
    if (target && target->region != p.region) target = nullptr;
    if (!target) return;
    const float own = forward_speed(p), theirs = forward_speed(*target);
    if (own > 0.0f && theirs > 0.0f) {
        p.throttle_percent() = 100;
        p.requested_speed += static_cast<int32_t>((theirs - own) * ms * 0.001f);
    }
}

}  // namespace

void speed_control(player_ship& p, int32_t ms, thrust_request keys) {
    if (!p.landed && !(p.class_record->flags & kClassFlies)) {
        p.requested_speed = 0;
        p.thrust_up = p.thrust_down = 0;
        return;
    }
    const int32_t before = p.requested_speed;
    match_speed(p, ms);
    p.requested_speed = std::clamp(p.requested_speed, 0, std::max(player_flight::max_speed_now(p), 0));
    p.thrust_down = p.thrust_up = 0;
    if (p.engine_on) {
        const bool allowed = !p.is_carrier || seam_carrier_system_level(kEngineSystem) >= 5;
        if (allowed) {
            if (keys.down) p.thrust_down = 1;
            if (keys.up) p.thrust_up = 1;
            if (keys.up || keys.down) {
                thrust_key_held = true;
            } else if (thrust_key_held) {
                // Letting go keeps the speed reached.
                p.requested_speed = static_cast<int32_t>(vec3d_length(p.velocity));
                thrust_key_held = false;
            }
        }
        if (!p.thrust_up && !p.thrust_down && p.vtol_mode != 1 && !(p.autopilot & 1) &&
            mul_div(p.throttle_percent(), p.requested_speed, 100) == 0) {
            if (vec3d_length(p.velocity) > 10000.0f) {
                const float forward = forward_speed(p);
                if (forward >= 1.0f) p.thrust_down = 1;
                if (forward < 0.0f) p.thrust_up = 1;
            } else if (vec3d_dot(p.velocity, p.placement.axes.column(0)) <= 0.0f) {
                // Half of a backward drift goes each 50 ms, as soon in
                // seconds at any frame length.
                p.velocity = vec3d_scale(p.velocity, static_cast<float>(share_after(0.5, ms)));
            }
        }
    }
    if (p.requested_speed != before && p.requested_speed != 0 && !p.engine_on) seam_engine_start(&p);
}

}  // namespace control_steps
