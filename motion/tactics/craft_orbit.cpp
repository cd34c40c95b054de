// Orbits and the climb out of a planet: a craft flies to its orbit point,
// which runs ahead of its nose on a sphere of 8 km around the aimed body,
// and settles into orbit once there; a craft climbing off a planet surface
// is moved into the space region above at 15,240 m.
#include "motion/tactics/craft_tactic_steps.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/transit/gate_jump.h"
#include "motion/transit/region_move.h"
#include "world/player_ship.h"
#include "world/regions/object_placement.h"

namespace craft_tactics {
namespace {

constexpr double kOrbitSphere = 8000.0;
constexpr float kOrbitSpeed = 150.0f;
constexpr double kSpaceHeight = 15240.0;
constexpr double kExitClearance = 150000.0;
const vec3d kTacticalOrbitCamera(0.0, 0.0, 500000.0);
const vec3d kClimb(3048.0, 0.0, 18288.0);

// Steers at the orbit point; close in (below advance_within) the point moves
// ahead of the nose and back onto the sphere around the aimed body.
void steer_on_orbit(dynamic& d, float advance_within) {
    set_destination(d, d.orbit_point);
    if (!(d.dist_to_goal < advance_within)) return;
    d.orbit_point = vec3d_add(d.orbit_point, vec3d_scale(d.placement.axes.column(0), d.dist_to_goal));
    vec3d centre;
    d.aim_point(centre, false);
    vec3d out;
    vec3d_normalize(&out, vec3d_sub(d.orbit_point, centre));
    d.orbit_point = vec3d_add(centre, vec3d_scale(out, static_cast<float>(kOrbitSphere)));
    set_destination(d, d.orbit_point);
}

// Where a craft leaving the planet appears in the space region above.
vec3d exit_point(dynamic& d, const region* space) {
    const bool own = d.craft_slot >= 0 && d.craft_slot < kPlayerShipCount && &player_ships[d.craft_slot] == &d;
    vec3d e = own ? player_ships[d.craft_slot].sequence_point : d.orbit_point;
    if (e.x != 0.0 || e.y != 0.0 || e.z != 0.0) return e;
    for (int i = 0; i < space->entry_count; ++i) {
        const region_entry& entry = space->entries[i];
        if (entry.kind < kEntryPlanetFirst || entry.kind > kEntryPlanetLast || entry.first_link() != d.region) continue;
        const dynamic* body = entry.static_object;
        if (!body) break;
        e = body->position;
        const float reach = static_cast<float>(body->radius + kExitClearance + d.radius);
        vec3d way = random_unit_vector();
        if (d.target && d.target->region == space) vec3d_normalize(&way, vec3d_sub(d.target->position, e));
        return vec3d_add(e, vec3d_scale(way, reach));
    }
    return e;
}

}  // namespace

void enter_orbit(dynamic& d, int32_t step_ms) {
    d.reverse_brake(step_ms);
    if (d.target) {
        d.ai_tactic = kTacticHalt;
        return;
    }
    steer_on_orbit(d, 1000.0f);
    if (d.dist_to_goal < arrival_range(d)) {
        seam_tac_tactical_camera(kTacticalOrbitCamera);
        d.frame_flags &= static_cast<uint8_t>(~kSpeedSpent);
        d.speed = kOrbitSpeed;
        d.ai_tactic = kTacticOrbit;
        transit_orbit_reached(&d);
        seam_script_fire_reached(&d, seam_script_object_id(d.region, d.orbit_body), 0);
        scratch_position = d.position;
    }
    fly_on_without_lift_test(d, nullptr, step_ms);
}

void orbit(dynamic& d, int32_t step_ms) {
    if (!d.target) {
        d.ai_tactic = kTacticHalt;
        return;
    }
    steer_on_orbit(d, 1000000.0f);
    fly_on_without_lift_test(d, nullptr, step_ms);
}

void leave_planet(dynamic& d, int32_t step_ms) {
    d.reverse_brake(step_ms);
    scratch_destination = vec3d_add(scratch_position, kClimb);
    scratch_destination_set = 1;
    d.take_off();
    region* space = d.region ? d.region->parent : nullptr;
    // A surface with no space region above keeps the craft: moving it into
    // no region would take it out of play.
    if (scratch_position.z >= kSpaceHeight && space) {
        d.ai_tactic = kTacticTargetSearch;
        const vec3d e = exit_point(d, space);
        transit_move_to_region(&d, e, vec3d_add(e, e), d.region, space);
        scratch_position = e;
    }
    fly_on(d, nullptr, step_ms);
}

}  // namespace craft_tactics
