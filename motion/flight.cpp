// Turning a craft toward the point it has to reach: smoothed, rate-limited
// turns about its own axes through the steering movement states, and the
// circle flown in FIXED ORBIT.
#include <algorithm>
#include <cmath>

#include "motion/flight_math.h"
#include "motion/motion_state.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr uint32_t kClassFlies = 0x8;
// Angle errors count 4096 to a full turn, so this is the half turn reported while the target lies
// behind.
constexpr int32_t kBehind = 2048;
constexpr int32_t kFarOff = 639;  // about 56 degrees

// A threshold that depends on how fast the class turns about that axis.
int32_t by_rate(float max_rate, int32_t fast, int32_t slow) { return max_rate > 20.0f ? fast : slow; }

// Steering of one object for one step. X, Y and Z are copies of the placement's axes, so every
// turn must be followed by refresh_axes or the next error is measured against old axes. D and
// behind keep their values from the start of the step, which is why steer_direction has to be set
// before construction.
struct steering {
    dynamic& d;
    float dt;
    const dynamic_class& c;
    vec3d D, X, Y, Z;
    bool behind, flying, surface, pitch_barred;

    steering(dynamic& o, float dt_s)
        : d(o), dt(dt_s), c(*o.class_record), D(steer_direction), X(o.placement.axes.column(0)),
          Y(o.placement.axes.column(1)), Z(o.placement.axes.column(2)) {
        behind = vec3d_dot(D, X) < 0.0f;
        flying = c.flags & kClassFlies;
        surface = d.region && d.region->surface;
        pitch_barred = !flying || c.category == 19 ||
                       (c.category == 20 && d.ai_tactic != kTacticLeavePlanet && surface);
    }

    void refresh_axes() {
        X = d.placement.axes.column(0);
        Y = d.placement.axes.column(1);
        Z = d.placement.axes.column(2);
    }
    void yaw(int32_t error, int32_t sign, float cap, float divisor) {
        turn_yaw(&d.placement, d.turn_rate(error, sign, d.yaw_rate, c.max_yaw_rate, dt, cap, divisor));
        refresh_axes();
    }
    void pitch(int32_t error, int32_t sign, float cap, float divisor) {
        turn_pitch(&d.placement, d.turn_rate(error, sign, d.pitch_rate, c.max_pitch_rate, dt, cap, divisor));
        refresh_axes();
    }
    void roll(int32_t error, int32_t sign, float cap, float divisor) {
        turn_roll(&d.placement, d.turn_rate(error, sign, d.roll_rate, c.max_roll_rate, dt, cap, divisor));
        refresh_axes();
    }
    // True once the craft's up axis leans more than 120 degrees from the vertical, as cos 120 is
    // -0.5.
    bool upside_down() const { return Z.z < -0.5; }
    bool rolls_before_yawing() const { return c.max_yaw_rate < c.max_roll_rate && d.ai_tactic != kTacticLand; }

    // Target well off the nose or behind: pick the alignment state.
    void choose_alignment() {
        // Later choices override earlier ones: yaw is the fallback, pitch replaces it in space
        // when the target is over about 37 degrees above or below the wing plane (sine 0.6), and
        // roll wins for classes that roll faster than they yaw.
        d.movement_state = kMoveYawAlign;
        if (!surface) {
            vec3d local;
            vec3d_unrotate(&local, D, d.placement.axes);
            if (std::fabs(local.z) > 0.6) d.movement_state = kMovePitchAlign;
        }
        if (rolls_before_yawing()) d.movement_state = kMoveRollAlign;
    }

    // Moves on by at most one waypoint a step, once the object is within five radii of the current
    // one. A missing list, a bad index or the end of the list falls back to kMoveFollow. D was
    // copied earlier, so a new destination does not affect this step's turn.
    void follow_waypoints() {
        if (!d.pa_list || d.pa_count <= 0 || d.pa_index < 0 || d.pa_index >= d.pa_count) {
            d.movement_state = kMoveFollow;
            return;
        }
        const vec3d& point = d.pa_list[d.pa_index].position;
        if (!vec3d_sub(point, scratch_position).is_within(5.0f * d.radius)) {
            scratch_destination = point;
            return;
        }
        if (++d.pa_index >= d.pa_count) {
            d.movement_state = kMoveFollow;
            return;
        }
        scratch_destination = d.pa_list[d.pa_index].position;
    }

    void follow() {
        int32_t s0;
        const int32_t a0 = vec3d_angle_between(&s0, X, D, Z);
        if (a0 != 0) {
            // Objects that do not fly only yaw, and return before the banking below. Small errors
            // are ignored so that they do not twitch around the heading.
            if (!flying) {
                int32_t sign;
                int32_t error = steer_error(&sign, unit_cross(Z, D), Y, Z);
                // Behind the object the measured angle is replaced by a half turn, made toward the
                // side on which the target lies.
                if (behind) {
                    error = kBehind;
                    sign = vec3d_dot(Y, D) < 0.0f ? 1 : -1;
                }
                if (error > by_rate(c.max_yaw_rate, 8, 20)) yaw(error, sign, 75, 2);
                return;
            }
            if (behind) {
                d.movement_state = rolls_before_yawing() ? kMoveRollAlign : kMoveYawAlign;
                return;
            }
            if (a0 > kFarOff) {
                choose_alignment();
            } else {
                // Within about 56 degrees of the nose, pitch and yaw act together, with a larger
                // divisor and a lower cap than in the alignment states, which gives a softer
                // correction.
                int32_t sign;
                if (!pitch_barred) {
                    const int32_t error = steer_error(&sign, unit_cross(D, Y), Z, Y);
                    pitch(error, sign, 15, 4);
                }
                const int32_t error = steer_error(&sign, unit_cross(Z, D), Y, Z);
                yaw(error, sign, 15, 4);
            }
        } else if (behind) {
            d.movement_state = kMoveYawAlign;
            if (flying && !surface) choose_alignment();
        }
        if (flying) bank();
    }

    // Rolls until the wings are level with a chosen up direction: the leader's when closer than
    // 1000 to the goal, the next hop's when closer than 500 without a leader, otherwise the
    // world's.
    void bank() {
        vec3d P;
        vec3d_cross(&P, world_up, X);
        dynamic* hop = nullptr;
        if (d.leader && d.dist_to_goal < 1000.0f) {
            vec3d_cross(&P, d.leader->placement.axes.column(2), X);
        } else if (d.dist_to_goal < 500.0f && (hop = d.route_next_hop())) {
            vec3d_cross(&P, hop->placement.axes.column(2), X);
        }
        // With the nose exactly along the chosen up direction no wing direction is level, and a
        // zero vector cannot be normalized.
        if (P.x == 0.0 && P.y == 0.0 && P.z == 0.0) return;
        vec3d unit;
        vec3d_normalize(&unit, P);
        int32_t sign;
        const int32_t error = steer_error(&sign, unit, Y, X);
        roll(error, sign, 75, 2);
    }

    // Rolls until the target lies in the plane of the nose and the up axis, so that pitch alone
    // can then bring the nose onto it.
    void roll_align() {
        if (pitch_barred) {
            d.movement_state = kMoveYawAlign;
            return;
        }
        int32_t sign;
        const int32_t error = steer_error(&sign, unit_cross(D, X), Y, X);
        const bool aligned = error <= by_rate(c.max_roll_rate, 16, 32) || (surface && behind && Z.z < 0.0);
        if (aligned) {
            // pitch_align also calls this method to trim the roll, and then the state must stay as
            // it is.
            if (d.movement_state == kMoveRollAlign) d.movement_state = kMovePitchAlign;
            return;
        }
        roll(error, sign, 75, 2);
    }

    // Pulls the nose onto the target while trimming the roll. With the target behind, the error
    // stays at a half turn with a fixed sign, so the craft keeps pitching one way and cannot leave
    // this state until the target is in front. The state ends below 17 units, about 1.5 degrees.
    void pitch_align() {
        if (pitch_barred) {
            d.movement_state = kMoveYawAlign;
            return;
        }
        int32_t sign = 1, error = kBehind;
        if (!behind) {
            error = steer_error(&sign, unit_cross(D, Y), Z, Y);
        } else if (surface && upside_down()) {
            int32_t roll_sign;
            const int32_t roll_error = steer_error(&roll_sign, unit_cross(world_up, X), Y, X);
            roll(roll_error, roll_sign, 75, 2);
        }
        if (error < 17) {
            d.movement_state = kMoveFollow;
            return;
        }
        pitch(error, sign, 180, 3);
        roll_align();
    }

    void yaw_align() {
        int32_t sign = 1, error = kBehind;
        if (!behind) error = steer_error(&sign, unit_cross(Z, D), Y, Z);
        if (error <= by_rate(c.max_yaw_rate, 10, 20)) {
            d.movement_state = kMoveFollow;
            return;
        }
        yaw(error, sign, 75, 2);
        // Bleeds speed during the turn so the craft does not drift wide: a step of 0.1 s takes off
        // 3.5 percent near a surface and 1.5 percent in space.
        const float bleed = dt * (surface ? 0.35f : 0.15f);
        d.velocity = vec3d_sub(d.velocity, vec3d_scale(d.velocity, bleed));
        if (!flying || !behind) return;
        // A flying craft whose target is behind and also more than 40 units, about 3.5 degrees,
        // off in pitch goes over to pitching. Inverted near a surface it returns to kMoveFollow
        // instead.
        int32_t pitch_sign;
        if (steer_error(&pitch_sign, unit_cross(D, Y), Z, Y) <= 40) return;
        if (surface && upside_down()) d.movement_state = kMoveFollow;
        else if (!pitch_barred && d.ai_tactic != kTacticLand) d.movement_state = kMovePitchAlign;
    }

    // Steers by evade_direction instead of D. upright_step can change the placement, so the axes
    // are read again before the yaw error is measured.
    void avoid_collision() {
        d.upright_step(static_cast<int32_t>(dt * 1000.0f));
        refresh_axes();
        int32_t sign;
        const int32_t error = steer_error(&sign, unit_cross(Z, d.evade_direction), Y, Z);
        if (error > by_rate(c.max_yaw_rate, 8, 20)) yaw(error, sign, 75, 2);
        else d.movement_state = kMoveAvoidCollision;
    }
};

bool cannot_steer(const dynamic& d) {
    if (d.status != kStatusActive) return true;
    const int16_t category = d.class_record->category;
    if (category == 17 || category == 32) return true;
    if (d.is_in_water()) return true;
    switch (d.movement_state) {
        case kMoveSinkingStranded: case kMoveOnSeabed: case kMoveBeached: return true;
        default: break;
    }
    // The player's own craft is not steered during a transit, except on atmospheric entry.
    const bool local_craft = player_craft && static_cast<const dynamic*>(player_craft) == &d;
    return local_craft && transit_mode != 0 && transit_mode != kTransitAtmosphericEntry;
}

}  // namespace

// Turns an angle error into this step's turn and keeps it in rate, which carries over between
// steps. With a maximum of 50, skill times tow percent at 10000 and a step of 0.05 s, the limit is
// 2.5 degrees; an error of 400 with divisor 2 wants 10 and is cut to 2.5.
float dynamic::turn_rate(int32_t error, int32_t sign, float& rate, float max_rate, float dt_s, float cap,
                         float divisor) {
    float wanted = dt_s * static_cast<float>(sign < 0 ? -error : error) / divisor;
    const int32_t whole_rate = std::isfinite(max_rate) ? static_cast<int32_t>(std::clamp(max_rate, -1e9f, 1e9f)) : 0;
    // A zero product of skill and tow speed still leaves 2500/12500, a fifth of the class rate.
    float limit = dt_s * static_cast<float>(mul_div(whole_rate, crew_skill() * tow_speed_percent() + 2500, 12500));
    if (cap != 0.0f && limit > cap) limit = cap;
    wanted = std::clamp(wanted, -limit, limit);
    // Closes a quarter of the gap on each call, so turns build up and die away gradually.
    rate += (wanted * kDegreeUnits - rate) * 0.25f;
    return rate;
}

void dynamic::steer_to_point(float dt_s) {
    steering s(*this, dt_s);
    // Runs before the switch because it may change movement_state, and the switch must act on the
    // new state. Changes made by the handlers themselves take effect on the next step.
    if (movement_state == kMoveAvoidFollow) s.follow_waypoints();
    switch (movement_state) {
        case kMoveFollow:
        case kMoveAvoidFollow: s.follow(); break;
        case kMoveRollAlign: s.roll_align(); break;
        case kMovePitchAlign: s.pitch_align(); break;
        case kMoveYawAlign: s.yaw_align(); break;
        case kMoveAvoidCollision:
        case kMoveAvoidCollisionTurn: s.avoid_collision(); break;
        default: break;
    }
}

void dynamic::flight_step(float dt_s) {
    if (cannot_steer(*this)) return;
    if (movement_state != kMoveFixedOrbit) {
        vec3d_normalize(&steer_direction, vec3d_sub(scratch_destination, scratch_position));
        steer_to_point(dt_s);
        return;
    }
    if (!orbit_body) {
        seam_halt(this);
        movement_state = kMoveNone;
        return;
    }
    fixed_orbit_step(dt_s);
}

// Rebuilds the axes from scratch: R points at the body and becomes the up axis, T is the level
// tangent and becomes the nose. With R along x and up along z, the craft flies along y.
void dynamic::fixed_orbit_step(float dt_s) {
    vec3d R, T;
    vec3d_normalize(&R, vec3d_sub(orbit_body->position, scratch_position));
    vec3d_cross(&T, world_up, R);
    matrix3_set_column(&placement.axes, 0, T.x, T.y, T.z);
    matrix3_set_column(&placement.axes, 1, 0.0, 0.0, 1.0);
    matrix3_set_column(&placement.axes, 2, R.x, R.y, R.z);
    const vec3d old = scratch_position;
    // Positive when too far out, so moving along R closes the gap: at distance 1100 for a radius
    // of 1000, a 0.1 s step moves 10 inward. Too close, it is negative and moves outward.
    const double off_radius = vec3d_length(vec3d_sub(scratch_position, orbit_body->position)) - orbit_radius;
    scratch_position = vec3d_add(scratch_position, vec3d_scale(R, static_cast<float>(off_radius * dt_s)));
    scratch_position = vec3d_add(scratch_position, vec3d_scale(T, speed * dt_s));
    // Taken from the distance really covered, including the radius correction; a zero step keeps
    // the old velocity.
    if (dt_s > 0.0f) velocity = vec3d_scale(vec3d_sub(scratch_position, old), 1.0f / dt_s);
    if (step_roll) matrix3_rotate_x(&placement, static_cast<uint32_t>(step_roll) << 16);
    if (step_pitch) matrix3_rotate_y(&placement, static_cast<uint32_t>(step_pitch) << 16);
    for (int axis = 0; axis < 3; ++axis) {
        const int32_t rate = class_record->spin_rate[axis];
        if (rate == 0) continue;
        // The axes start afresh each step, so the spin is summed here and applied as a whole
        // angle. The shift puts its low 16 bits at the top of the word, where full turns wrap by
        // themselves.
        spin_angle[axis] += static_cast<int32_t>(static_cast<float>(rate) * dt_s * 10.0f);
        const uint32_t angle = static_cast<uint32_t>(spin_angle[axis]) << 16;
        if (axis == 0) matrix3_rotate_x(&placement, angle);
        else if (axis == 1) matrix3_rotate_y(&placement, angle);
        else matrix3_rotate_z(&placement, angle);
    }
    frame_flags &= static_cast<uint8_t>(~0x10u);
}
