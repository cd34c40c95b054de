// A craft flies its waypoint record: every waypoint already within arrival
// range is acted on in the same step, until one is still ahead, one holds
// the craft, or the record has come round to where the step began. A craft
// reaching a stop lands there first; a ground vehicle stops where it is.
#include "motion/tactics/craft_tactic_steps.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/tactics/waypoint_actions.h"

namespace craft_tactics {
namespace {

constexpr float kFastWithoutRecord = 3200.0f;
constexpr float kStopApproachSeconds = 15.0f;

dynamic* planet_body_of(const region* surface) {
    return surface && surface->link_entry ? surface->link_entry->static_object : nullptr;
}

// ENTER ATMOSPHERE flies at the planet of the next waypoint and drops into
// its surface region once close enough.
void enter_atmosphere(dynamic& d, waypoint_record* rec, int32_t step_ms) {
    if (!d.target)
        if (dynamic* body = planet_body_of(seam_tac_waypoint_region(rec))) d.set_target(body);
    vec3d aim;
    d.aim_point(aim, false);
    set_destination(d, aim);
    if (is_body(d, d.target)) {
        if (seam_tac_enter_planet(&d, d.target, static_cast<int32_t>(d.dist_to_goal), true)) return;
        fly_on(d, d.target, step_ms);
        return;
    }
    fly_on(d, nullptr, step_ms);
}

}  // namespace

waypoint_record* open_waypoint_follow(dynamic& d, int32_t step_ms, bool* searching) {
    *searching = false;
    d.dist_to_goal = 0.0f;
    waypoint_record* rec = seam_tac_waypoints(&d);
    if (!rec) {
        if (vec3d_length(d.velocity) > kFastWithoutRecord) {
            d.velocity = vec3d_scale(d.velocity, 0.5f);
            d.speed = 0.0f;
        }
        if (!player_side(d)) {
            d.ai_tactic = kTacticTargetSearch;
            *searching = true;
            return nullptr;
        }
    }
    d.reverse_brake(step_ms);
    return rec;
}

void wayfollow(dynamic& d, int32_t step_ms) {
    bool searching;
    waypoint_record* rec = open_waypoint_follow(d, step_ms, &searching);
    if (searching) return;
    const int start = rec ? seam_tac_waypoint_last_reached(rec) : -1;
    dynamic* steer = nullptr;
    while (rec) {
        if (d.ai_order == kOrderEnterAtmosphere) {
            enter_atmosphere(d, rec, step_ms);
            return;
        }
        set_destination(d, seam_tac_waypoint_position(rec, &d));
        const int32_t stop_ms = seam_tac_waypoint_wait_ms(rec);
        float factor = 1.0f;
        // Less than 15 s from a stop on a planet surface: descend to the ground there.
        if (on_surface(d) && stop_ms != 0 && vec3d_length(d.velocity) > d.dist_to_goal / kStopApproachSeconds) {
            factor = 4.0f;
            scratch_destination.z = seam_terrain_height(d.region, scratch_destination.x, scratch_destination.y).height;
        }
        if (d.dist_to_goal >= factor * arrival_range(d)) {
            steer = seam_tac_waypoint_target(rec);
            break;
        }
        if (stop_ms != 0) {
            if (!carrier_ground_vehicle(d)) {
                d.landing_point = scratch_destination;
                d.landing_id = -1;
                d.ai_tactic = kTacticLand;
                break;
            }
            d.dist_to_goal = 0.0f;
            brake(d, step_ms, 0.0009);
        }
        if (dyn_tac_waypoint_action(&d, rec) == kWaypointStay) break;
        const int moved = dynamic_next_waypoint(&d, rec, start);
        if (moved == kRouteEnded) return;
        if (moved == kRouteAtStart) break;
        rec = seam_tac_waypoints(&d);
    }
    if (scratch_destination_set) {
        d.take_off();
        fly_on(d, steer, step_ms);
    } else {
        d.velocity = vec3d_sub(d.velocity, vec3d_scale(d.velocity, step_ms * 0.0005f));
    }
}

}  // namespace craft_tactics
