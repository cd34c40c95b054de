// The player's ground vehicle, and a flying craft rolling on a surface or in
// water: drive and reverse, steering, and for wheeled classes the body's tilt
// and the turning wheels.
#include <algorithm>
#include <cmath>

#include "motion/controls/controls_seams.h"
#include "motion/controls/flight_common.h"
#include "motion/controls/player_controls.h"
#include "motion/flight_math.h"
#include "motion/seams.h"
#include "motion/update_steps.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/model_tags.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace {

constexpr uint32_t kClassWheeled = 0x20;
constexpr uint32_t kClassFloats = 0x80000;
constexpr int kForwardThrust = 3, kReverseThrust = 4;

float signed_speed(const dynamic& d, float length) {
    vec3d local;
    vec3d_unrotate(&local, d.velocity, d.placement.axes);
    return local.x < 0.0 ? -length : length;
}

void fill_wheels(player_ship& p) {
    if (p.wheels_found) return;
    p.wheels_found = 1;
    int count = 0;
    p.find_wheels(dynamic_model_root(&p), &count);
}

// Wheeled classes lean with the drive and the turn, and roll their wheels.
// A 50 ms step leans the body by the drive's and the turn's share and the
// ground's pull then takes its share back, so the body settles at a lean of
// lean * (1 - pull) / pull. That settled lean is what the pull is aimed at
// (pulling it there as a 50 ms step's lean and pull do): a lean per step
// growing with the step against a pull growing with it leaned the rover
// less at 100 ms frames and rocked it nose down and up at 200 ms ones.
void tilt_and_wheels(player_ship& p, float target, float speed, float s) {
    const dynamic_class& c = *p.class_record;
    constexpr float reference_s = static_cast<float>(kReferenceStepMs * 0.001);
    int body_pitch = std::clamp(static_cast<int>((target - speed) * reference_s * 150.0f), -1000, 800);
    int body_roll = std::clamp(static_cast<int>(std::fabs(target) * reference_s * 2.0f * p.yaw_turn.applied), -1000, 1000);
    if (c.flags & kClassFloats) {
        body_pitch /= 4;
        body_roll /= 4;
        if (seam_terrain_height(p.region, p.position.x, p.position.y).height <= 0.0f) {
            // The water holds the craft back by a 50 ms step's share of its
            // speed at every frame length: the push goes into one step's
            // integration, so a push grown with the step held it back by the
            // step's square.
            p.push_velocity = vec3d_scale(p.velocity, reference_s * -0.1f);
            body_pitch /= 5;
            body_roll /= 5;
        }
    }
    constexpr double settled = (1.0 - kGroundPullShare) / kGroundPullShare;
    placement leaned = p.placement;
    if (p.is_vehicle) player_flight::pitch_up(&leaned, player_flight::angle_units(body_pitch * settled * 65536.0));
    player_flight::roll_right(&leaned, player_flight::angle_units(body_roll * settled * 65536.0));
    p.body_lean = vec3d_sub(leaned.axes.column(2), p.placement.axes.column(2));
    const float u = vec3d_dot(p.placement.axes.column(0), p.velocity);
    fill_wheels(p);
    for (wheel_mount& w : p.wheels)
        if (w.node) wheel_spin(w, s * u, static_cast<float>(p.yaw_turn.applied));
    player_flight::yaw_left(&p.placement, player_flight::angle_units(s * kDegreeUnits * p.yaw_turn.applied * u * 0.1));
}

}  // namespace

void wheel_spin(wheel_mount& wheel, float travel, float steer_degrees) {
    wheel.angle += wheel.rotation_per_unit * travel;
    seam_wheel_pose(wheel.node, steer_degrees, wheel.angle);
}

void dynamic::surface_flight(float s) {
    player_ship* p = update_steps::player_record(this);
    if (!p || !class_record) return;
    const dynamic_class& c = *class_record;
    const float length = std::trunc(vec3d_length(velocity));
    const float v = signed_speed(*this, length);
    float f = static_cast<float>(player_flight::max_speed_now(*p));
    float a = c.acceleration;
    float t = static_cast<float>(mul_div(p->throttle_percent(), static_cast<int32_t>(length), 100));
    bool reverse = false;
    if (p->thrust_up || p->thrust_down) {
        if (!p->is_vehicle) {
            f = c.launch_speed * 1.1f;
            a = 1.0f - (1.0f - a) * 0.99f;
        } else {
            a = 1.0f - (1.0f - a) * 0.2f;
        }
        if (p->thrust_up) {
            t = f;
            seam_request_power(p, kForwardThrust, static_cast<int>(a));
        } else {
            reverse = true;
        }
    } else if (p->is_vehicle) {
        // The vehicle drives with the stick: forward below 0, backward above.
        if (p->pitch_input < 0) {
            t = std::min(-f * p->pitch_input / 100.0f, f);
        } else {
            f = std::min(p->pitch_input * f / 100.0f, f);
            reverse = true;
        }
        if (std::abs(p->pitch_input) > 250) a = 1.0f - (1.0f - a) * 0.2f;
        seam_request_power(p, kForwardThrust, static_cast<int>(a * 0.99f));
    } else {
        seam_request_power(p, kForwardThrust, static_cast<int>(a * 0.02f));
    }
    if (reverse) {
        t = vec3d_dot(velocity, placement.axes.column(0)) > 0.0f ? -f : -f * 0.5f;
        seam_request_power(p, kReverseThrust, static_cast<int>(a));
    }
    if (a >= 0.0f) a = crew_skill() * tow_speed_percent() * 0.0001f * a;
    // Per 50 ms step the world's step gains `speed`, a * 0.05 of the shortfall,
    // and a craft on the ground a further a * 0.05 * 0.05 here; the yaw keeps a
    // quarter of its last rate. All taken per 50 ms, so a drive and a turn
    // play out in the same seconds at any frame length.
    const double step_ms = std::round(s * 1000.0);  // frames are whole milliseconds
    const double reference_s = kReferenceStepMs * 0.001;
    const auto gain = [&](double share) {
        return static_cast<float>((t - v) * (1.0 - share_after(std::max(0.0, 1.0 - share), step_ms)));
    };
    speed = gain(a * reference_s);
    const float gained = gain(a * reference_s * reference_s);

    if (landed || !(c.flags & kClassWheeled)) {
        velocity.add(vec3d_scale(placement.axes.column(0), gained));
        p->yaw_turn.rate = p->yaw_input * c.max_yaw_rate * 0.002f;
        constexpr double kYawKept = 0.25;
        const double yaw_kept = share_after(kYawKept, step_ms);
        p->yaw_turn.accumulator = p->yaw_turn.rate * (1.0 - yaw_kept) / (1.0 - kYawKept) + p->yaw_turn.accumulator * yaw_kept;
        for (player_ship::turn_axis* axis : {&p->roll_turn, &p->pitch_turn, &p->yaw_turn})
            axis->applied = axis->accumulator;
        if (c.flags & kClassWheeled)
            tilt_and_wheels(*p, t, v, s);
        else
            player_flight::yaw_left(&placement, player_flight::angle_units(s * kDegreeUnits * p->yaw_turn.applied));
    }
    if (placement.changed) mat3_orthonormalize(&placement);
}
