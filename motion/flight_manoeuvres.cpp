// The small manoeuvres of flight: keeping clear of the ground over planet
// surfaces, taking off, braking a backward drift, evasive jinks, levelling the
// wings and the player's automatic levelling.
#include <algorithm>
#include <cmath>

#include "motion/flight.h"
#include "motion/flight_math.h"
#include "motion/motion_state.h"
#include "motion/seams.h"
#include "shell/config/customized_config.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

constexpr double kSafetyHeight = 106.68;  // 350 feet
constexpr int32_t kTurnCap = 1024;        // 16-bit angle units per call

// Gives the player's record only when the object is the player's own craft; callers read null as
// "someone else's".
player_ship* local_record(const dynamic& d) {
    return player_craft && static_cast<const dynamic*>(player_craft) == &d ? player_craft : nullptr;
}

// The terrain's height under a point: 0 below sea level or off the loaded terrain.
double ground_under(const dynamic& d, const vec3d& p) {
    const terrain_height_result h = seam_terrain_height(d.region, p.x, p.y);
    return h.found && h.height > 0.0f ? h.height : 0.0;
}

int32_t to_int(double v) {
    // Converting a NaN or an out-of-range double to an integer is undefined, so both are caught
    // first. Infinity gives 0 as well, not the limit.
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0));
}

void turn_axis_toward(dynamic& d, int axis, const vec3d& toward, float rate) {
    turn_request r;
    r.a = toward;
    r.b = d.placement.axes.column(axis);
    r.rate = rate;
    r.max_step = kTurnCap;
    d.turn_toward(r);
}

}  // namespace

void dynamic::ground_avoidance(int32_t ms) {
    // Starts at 0, so only points below the safety height count. At 200 above flat ground and
    // sinking at 80 a second, the point 1.6 seconds ahead lies at 72, which gives -34.68.
    double worst = 0.0;
    for (double t : {0.1, 0.6, 1.1, 1.6}) {
        const vec3d p = vec3d_add(position, vec3d(velocity.x * t, velocity.y * t, velocity.z * t));
        worst = std::min(worst, p.z - ground_under(*this, p) - kSafetyHeight);
    }
    ground_margin = std::min(ground_margin, static_cast<float>(worst));
    // The rest of the call works with the margin before easing. The member keeps the worst value
    // and fades: -100 with a 50 ms step becomes -89. The added 1 lets small margins reach zero,
    // and a step past zero is cut back by the min on the next call.
    float m = ground_margin;
    const int32_t ease = 1 + std::abs(mul_div(to_int(ground_margin), ms, 500));
    if (ground_margin < 0.0f) ground_margin += static_cast<float>(ease);
    else if (ground_margin > 0.0f) ground_margin -= static_cast<float>(ease);

    if (player_ship* local = local_record(*this)) {
        // take_off sets this mode; without the return, avoidance would steer against the climb.
        if (local->lift_mode == 1) return;
        if (!(local->autopilot & 3)) {
            hud_ground_warning = -m;
            if (!g_config.GetBool("GroundAvoidanceAssist") && hold_altitude < 0.0f) return;
        }
    }

    if (m < 0.0f) {
        vec3d heading;
        vec3d_normalize(&heading, velocity);
        // The nose is raised only when the craft moves within about 45 degrees of where it points;
        // otherwise lifting it would not lift the course. A halting craft is turned upright
        // instead.
        if (speed > 0.001f && vec3d_dot(heading, placement.axes.column(0)) > 0.707f) {
            // Limits the turn rate: at 50 ms a margin of -100 gives 500, and anything below -400
            // gives 2000.
            m = std::max(m, -400.0f);
            turn_axis_toward(*this, 0, world_up, static_cast<float>(ms) * std::fabs(m) * 0.1f);
        } else if (ai_tactic == kTacticHalt) {
            turn_axis_toward(*this, 2, world_up, static_cast<float>(ms) * 10.0f);
        }
        if (movement_state != kMoveAvoidCollisionTurn) movement_state = kMoveFollow;
        return;
    }

    if (movement_state != kMoveFollow) return;
    player_ship* local = local_record(*this);
    if (local && local->autopilot == 0 && hold_altitude < 0.0f) return;
    const vec3d X = placement.axes.column(0), Y = placement.axes.column(1);
    const double v = vec3d_dot(velocity, X);
    // Too slow along the nose for steering by height to work, so the craft is only eased upright.
    if (v <= 50.0) {
        turn_axis_toward(*this, 2, world_up, static_cast<float>(ms) * 0.01f);
        return;
    }
    const double h = position.z - ground_under(*this, position);
    vec3d course = velocity;
    if (local && hold_altitude >= 0.0f) {
        const double dt = ms * 0.001;
        // The height error pulls the course up or down and the present climb damps it. Holding 500
        // at height 400, level, at speed 200 and 50 ms, the course gains 100 upward. It is a copy:
        // the velocity itself stays unchanged.
        course.z += dt * ((hold_altitude - h - 20.0 * dt * course.z) * v * 0.1);
        if (std::fabs(X.z) > 0.001 || std::fabs(Y.z) > 0.001) upright_step(to_int(ms * 0.3));
    } else {
        const dynamic_class& c = *class_record;
        double target = hold_altitude;
        if (c.floor != 0.0f && c.ceiling != 0.0f) {
            const double share = c.top_speed > 0 ? set_speed / static_cast<double>(c.top_speed) : 0.0;
            // The wanted height rises with the set speed, from 1.1 times the floor at rest to 0.99
            // times the ceiling at top speed. Floor 100, ceiling 1000 and half speed give 550.
            target = 1.1 * (c.floor + (0.9 * ceiling() - c.floor) * share);
        }
        if (target > 0.0) {
            // A gap of 100 at speed 200 and 50 ms changes the course by 50. A target of 0 or less
            // leaves the height alone.
            const int32_t change = mul_div(mul_div(to_int(std::fabs(target - h)), to_int(v), 20), ms, 1000);
            course.z += h <= target ? change : -change;
        }
    }
    // Course crossed with the side axis is the up direction the craft would have with its nose on
    // the course, so turning toward it pitches the nose there. The pull toward the vertical below
    // is far weaker: a rate of 0.25 against 100 at 50 ms.
    turn_axis_toward(*this, 2, unit_cross(course, placement.axes.column(1)), static_cast<float>(ms) * 2.0f);
    turn_axis_toward(*this, 2, vec3d(-0.031234, 0.0, 0.999512), static_cast<float>(ms) * 0.005f);
}

void dynamic::take_off() {
    if (!region || !region->surface || !(class_record->flags & 0x8)) return;
    if (!landed || is_incapacitated() || liftoff_timer != 0) return;
    seam_script_flag_clear(this, 0x10000);
    // While it runs, the guard above refuses another take-off.
    liftoff_timer = 4000;
    landed = 0;
    // The direction is in the craft's own axes, one part forward to two parts up, scaled by its
    // size: a radius of 10 gives 10 ahead and 20 up.
    vec3d_rotate(&velocity, vec3d(1.0, 0.0, 2.0), placement.axes);
    velocity = vec3d_scale(velocity, radius);
    movement_state = kMoveFollow;
    // The slot is checked for range before it is used as an index, and the address proves that
    // this object really is that record.
    if (craft_slot >= 0 && craft_slot < kPlayerShipCount && &player_ships[craft_slot] == this) {
        seam_engine_start(this);
        player_ships[craft_slot].lift_mode = 1;
    }
}

void dynamic::reverse_brake(int32_t ms) {
    const vec3d X = placement.axes.column(0);
    // Any forward motion ends the call, while a craft at rest still gets the push. Drifting back
    // at 100, a 50 ms step takes off 15 percent and adds 0.5 forward, leaving 84.5.
    if (vec3d_dot(velocity, X) > 0.0f) return;
    upright_step(ms);
    velocity = vec3d_sub(velocity, vec3d_scale(velocity, ms * 0.003f));
    velocity = vec3d_add(velocity, vec3d_scale(X, ms * 0.01f));
}

void dynamic::jink_step(float dt_s) {
    // The shift runs at a fifth of the speed: at 300 units a second, a 50 ms step moves the craft
    // 3 units. It goes straight into scratch_position, so the velocity is unchanged when the jink
    // ends.
    const float s = 0.2f * vec3d_length(velocity);
    vec3d offset;
    int roll_sign = 0, pitch_sign = 0;
    switch (jink_kind) {
        case 1: offset = vec3d(-s, 0, 0); roll_sign = -1; break;
        case 2: offset = vec3d(s, 0, 0); roll_sign = 1; break;
        case 3: offset = vec3d(0, 0, s); pitch_sign = 1; break;
        case 4: offset = vec3d(0, 0, -s); pitch_sign = -1; break;
        case 5: offset = vec3d(-s, 0, 0); break;
        case 6: offset = vec3d(s, 0, 0); break;
        case 7: offset = vec3d(0, 0, s); break;
        case 8: offset = vec3d(0, 0, -s); break;
        case 9: roll_sign = 1; break;
        default: return;
    }
    if (roll_sign)
        turn_roll(&placement, turn_rate(100, roll_sign, roll_rate, class_record->max_roll_rate, dt_s, 75, 2));
    if (pitch_sign)
        turn_pitch(&placement, turn_rate(100, pitch_sign, pitch_rate, class_record->max_pitch_rate, dt_s, 75, 2));
    if (offset.x != 0.0 || offset.z != 0.0) {
        vec3d world;
        vec3d_rotate(&world, offset, placement.axes);
        scratch_position = vec3d_add(scratch_position, vec3d_scale(world, dt_s));
    }
}

void dynamic::level_wings(int32_t ms) {
    const vec3d X = placement.axes.column(0);
    vec3d level;  // where the left wing points when level
    vec3d_cross(&level, world_up, X);
    // The length is the cosine of the nose's angle to the horizon. Beyond about 26 degrees up or
    // down the wings are left alone, as the level direction grows vague near the vertical.
    if (vec3d_length(level) <= 0.9f) return;
    vec3d unit;
    vec3d_normalize(&unit, level);
    int32_t sign;
    const int32_t error = steer_error(&sign, unit, placement.axes.column(1), X);
    const float limit = static_cast<float>(ms) * 100.0f;
    const float wanted = std::clamp(static_cast<float>(sign * error) * ms / 5000.0f, -limit, limit);
    // The roll rate moves a quarter of the way to the wanted turn each call, which smooths the
    // start. A right-angle error (1024) at 50 ms wants 10.24 degrees, so from rest the first call
    // rolls 2.56.
    roll_rate += (wanted * kDegreeUnits - roll_rate) * 0.25f;
    turn_roll(&placement, roll_rate);
}

void player_auto_level(int32_t ms) {
    player_ship* craft = player_craft;
    if (!craft) return;
    placement& p = craft->placement;
    const double nose_z = p.axes.column(0).z;
    if (std::fabs(nose_z) > 0.001) {
        // A fixed part of about 0.11 degrees finishes small errors, and a second part grows with
        // time and tilt: nose_z 0.5 at 50 ms gives about 2.9 degrees in all.
        double amount = (nose_z > 0 ? 1 : -1) * 1310720.0 + ms * 1310720.0 * nose_z;
        // Upside down, a pitch about the craft's own axis moves the nose the other way in the
        // world.
        if (p.axes.column(2).z < 0.0) amount = -amount;
        turn_pitch(&p, static_cast<float>(-amount));  // a raised nose comes down
    }
    const double wing_z = p.axes.column(1).z;
    if (wing_z != 0.0) turn_roll(&p, static_cast<float>((wing_z > 0 ? 1 : -1) * 655360.0 + ms * 1310720.0 * wing_z));
    if (craft->craft_slot < 0 || craft->lift_mode != 0) craft->velocity = vec3d_scale(craft->velocity, 0.5f);
}
