// Setting a craft down on a planet surface: it turns toward the point, flies
// in over the ground, slows and sinks within three arrival ranges, taxis
// the last stretch and touches down within 15 m, its vertical axis turned
// to the slope.
#include <algorithm>
#include <cmath>

#include "motion/surface_query.h"
#include "motion/tactics/craft_tactic_steps.h"
#include "motion/tactics/tactics_seams.h"
#include "world/player_ship.h"
#include "world/turning.h"

namespace craft_tactics {
namespace {

constexpr double kGravity = 9.7536;
constexpr double kHover = 30.48;
constexpr double kSettle = 304.8;
// Under the 50 m/s from which a touchdown hurts, with room for the rest of
// the step's motion.
constexpr float kFastestSink = 40.0f;
constexpr float kSlowCap = 75.0f;
constexpr float kTouchDownReach = 15.0f;
constexpr float kTaxiSlowing = 160.0f;
constexpr float kAvoidGroundBeyond = 750.0f;
constexpr uint8_t kTouchedDown = 0x02;

bool turning_toward_point(uint8_t state) {
    return state == kMoveAvoidCollisionTurn || state == kMovePitchAlign || state == kMoveYawAlign ||
           state == kMoveRollAlign;
}

vec3d landing_destination(dynamic& d) {
    if (waypoint_record* rec = seam_tac_waypoints(&d)) return seam_tac_waypoint_position(rec, &d);
    return {d.landing_point.x, d.landing_point.y, scratch_position.z};
}

void sink(dynamic& d, int32_t step_ms, double per_ms) { d.velocity.z += step_ms * -kGravity * per_ms; }

// The fast sink of the way in, never past a rate the ground takes gently:
// a craft that kept sinking harder struck it at hundreds of metres a second.
// It comes after the physics. A craft short of lift has its sink set anew
// there each step, so the next step flies it with this sink whole and only
// once: it adds a 50 ms step's sink whatever the frame (taken at the
// frame's length it sank the craft by the frame's length: a landing came
// down 0.6 km on at 500 ms frames, 4.4 km at 20 ms ones). A craft that keeps
// its sink builds it up by a 50 ms step's each 50 ms, so it meets the floor
// below in the same seconds at any frame length.
constexpr int32_t kFastSinkStepMs = 50;

void fast_sink(dynamic& d, int32_t step_ms) {
    sink(d, d.sink_set ? kFastSinkStepMs : step_ms, 0.01);
    if (d.velocity.z < -kFastestSink) d.velocity.z = -kFastestSink;
}

void with_speed(dynamic& d, double speed) {
    vec3d unit;
    vec3d_normalize(&unit, d.velocity);
    d.velocity = vec3d_scale(unit, static_cast<float>(speed));
}

void align_to_ground(dynamic& d, int32_t step_ms) {
    turn_request r;
    r.mode = 3;
    r.a = surface_normal;
    r.b = d.placement.axes.column(2);
    r.rate = step_ms * 80.0f;
    r.max_step = 0x1000;
    d.turn_toward(r);
}

void hover_over(dynamic& d, double ground, int32_t step_ms) {
    scratch_destination.z = ground;
    d.movement_state = kMoveFollow;
    d.flight_step(step_ms * 0.001f);
}

void touch_down(dynamic& d) {
    if (d.craft_slot >= 0 && d.craft_slot < kPlayerShipCount && &player_ships[d.craft_slot] == &d)
        player_ships[d.craft_slot].landed_flags |= kTouchedDown;
}

}  // namespace

void land(dynamic& d, int32_t step_ms) {
    if (!on_surface(d)) return;
    if (vec3d_dot(d.velocity, d.placement.axes.column(0)) <= 0.0f) {
        d.upright_step(step_ms);
        d.reverse_brake(step_ms);
        return;
    }
    if (turning_toward_point(d.movement_state)) {
        scratch_destination = landing_destination(d);
        d.dist_to_goal = distance(scratch_destination, scratch_position);
        d.flight_step(step_ms * 0.001f);
        if (d.movement_state == kMoveYawAlign) fast_sink(d, step_ms);
        return;
    }
    // Side drift dies away.
    vec3d local;
    vec3d_unrotate(&local, d.velocity, d.placement.axes);
    local.y -= local.y * (step_ms * 0.001);
    vec3d_rotate(&d.velocity, local, d.placement.axes);
    if (d.landed) {
        d.velocity = vec3d_scale(d.velocity, 0.5f);
        return;
    }
    set_destination(d, landing_destination(d));

    const double base = d.base_height();
    const vec3d reach(0.0, 0.0, d.radius);
    const double ground =
        std::max(0.0, surface_height_at(d.region, vec3d_add(d.position, reach), vec3d_sub(d.position, reach), nullptr) -
                          base);
    const double h = std::max(0.0, d.position.z - base - ground);
    const float arrival = arrival_range(d);
    if (d.movement_state != kMoveNone && d.dist_to_goal <= 2.0f * arrival) d.movement_state = kMoveNone;
    if (d.dist_to_goal >= 3.0f * arrival || d.movement_state != kMoveNone) {
        if (d.movement_state == kMoveNone) d.movement_state = kMoveFollow;
        scratch_destination.z = ground;
        d.flight_step(step_ms * 0.001f);
        if (h > kHover) fast_sink(d, step_ms);
        return;
    }

    if (d.dist_to_goal > kAvoidGroundBeyond) d.ground_avoidance(step_ms);
    const double hs = std::hypot(d.velocity.x, d.velocity.y);
    const double vmax = std::min(static_cast<double>(kSlowCap), static_cast<double>(d.class_record->cruise_speed));
    if (hs > vmax || h > kHover) {
        // Too fast or too high: slow down, harder the lower it is.
        if (h > 0.0) {
            const double k = std::min(0.5, kSettle / (2.0 * h));
            d.velocity = vec3d_sub(d.velocity, vec3d_scale(d.velocity, static_cast<float>(step_ms * 0.001 * k)));
        } else {
            d.velocity = vec3d_sub(d.velocity, vec3d_scale(d.velocity, step_ms * 0.0005f));
        }
        if (hs < vmax) d.velocity = vec3d_scale(d.velocity, static_cast<float>(1.0 + (vmax - hs) * step_ms * 0.001));
        hover_over(d, ground, step_ms);
        return;
    }
    if (d.dist_to_goal < kTouchDownReach) {
        d.velocity = vec3d_scale(d.velocity, 0.01f);
        sink(d, step_ms, 0.001);
        d.frame_flags |= kSpeedSpent;
        if (h < kHover) {
            touch_down(d);
            with_speed(d, 1.0 + 21.0 * h / kHover);
            align_to_ground(d, step_ms);
            return;
        }
        const double v = std::min(h - kHover + 70.0, 0.75 * vmax);
        with_speed(d, vec3d_dot(d.velocity, d.placement.axes.column(0)) >= 0.0f ? v : -v);
        hover_over(d, ground, step_ms);
        return;
    }
    // Taxi: slow and low, straight at the point over the ground.
    d.upright_step(step_ms);
    double q = hs;
    if (d.dist_to_goal < kTaxiSlowing) q = (d.dist_to_goal - 6.0) * hs * 0.05;
    q = std::max(std::min(q, vmax - 1.1), 0.1 * vmax);
    vec3d way = vec3d_sub(scratch_destination, scratch_position);
    way.z = 0.0;
    vec3d unit;
    vec3d_normalize(&unit, way);
    d.velocity = vec3d_scale(unit, static_cast<float>(q));
    d.frame_flags |= kSpeedSpent;
}

}  // namespace craft_tactics
