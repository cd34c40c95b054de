// Small steps the craft tactics of this folder share: steering points,
// flying on, braking and what an object is.
#pragma once
#include <cstdint>

#include "motion/motion_state.h"
#include "motion/seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

struct waypoint_record;

namespace craft_tactics {

inline bool on_surface(const dynamic& d) { return d.region && d.region->surface; }
inline bool player_side(const dynamic& d) { return d.craft_slot >= 0 || d.crew_index >= 0; }
inline float arrival_range(const dynamic& d) { return d.class_record->arrival_range; }
inline float distance(const vec3d& a, const vec3d& b) { return vec3d_length(vec3d_sub(a, b)); }

inline void set_destination(dynamic& d, const vec3d& p) {
    scratch_destination = p;
    scratch_destination_set = 1;
    d.dist_to_goal = distance(p, scratch_position);
}

// The speed command toward the hop (with the in-region jump), then the
// flight step; a craft still lifting off skips one or both.
inline void fly_on(dynamic& d, dynamic* hop, int32_t step_ms) {
    if (d.liftoff_timer == 0) seam_enter_hyperspace(&d, hop, step_ms);
    if (d.liftoff_timer < 2000) d.flight_step(step_ms * 0.001f);
}
inline void fly_on_without_lift_test(dynamic& d, dynamic* hop, int32_t step_ms) {
    seam_enter_hyperspace(&d, hop, step_ms);
    d.flight_step(step_ms * 0.001f);
}

// Velocity times 1 - step_ms x rate, kept within 0.5 and 0.99.
inline void brake(dynamic& d, int32_t step_ms, double rate) {
    double f = 1.0 - step_ms * rate;
    if (f > 1.0) f = 0.99;
    if (f < 0.5) f = 0.5;
    d.velocity = vec3d_scale(d.velocity, static_cast<float>(f));
}

// A planet or star of the object's region.
inline bool is_body(const dynamic& d, const dynamic* o) {
    if (!o || !d.region) return false;
    for (int i = 0; i < d.region->entry_count; ++i) {
        const region_entry& e = d.region->entries[i];
        if (e.kind >= kEntryPlanetFirst && e.kind <= kEntryPlanetLast && e.static_object == o) return true;
    }
    return false;
}

// The object's place in its leader's formation, and whether it is so far
// from it that it must travel there (closer, it just keeps station).
inline bool far_from_formation_slot(const dynamic& d, vec3d* slot) {
    constexpr float kFarFormation = 160000.0f;
    vec3d offset;
    vec3d_rotate(&offset, d.target_offset, d.leader->placement.axes);
    *slot = vec3d_add(d.leader->position, offset);
    return distance(*slot, d.position) > d.radius + d.leader->radius + kFarFormation;
}

inline bool carrier_ground_vehicle(const dynamic& d) { return d.craft_slot >= 33 && d.craft_slot <= 48; }
inline bool carrier_shuttle(const dynamic& d) { return d.craft_slot >= 17 && d.craft_slot <= 32; }

// The opening every route follower shares: no goal distance yet, a fast
// object without a route halved, a computer-run one without a route back to
// searching (null, `searching` set), then the reverse brake. The object's
// route, or null.
waypoint_record* open_waypoint_follow(dynamic& d, int32_t step_ms, bool* searching);
void wayfollow(dynamic& d, int32_t step_ms);
void enter_orbit(dynamic& d, int32_t step_ms);
void orbit(dynamic& d, int32_t step_ms);
void leave_planet(dynamic& d, int32_t step_ms);
void halt(dynamic& d, int32_t step_ms);
void land(dynamic& d, int32_t step_ms);
void landing_ops(dynamic& d, int32_t step_ms);
void deploy_team(dynamic& d, int32_t step_ms);
void beam_down(dynamic& d);
void beam_up(dynamic& d);

}  // namespace craft_tactics
