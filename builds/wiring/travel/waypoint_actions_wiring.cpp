/*
 * Lets the craft tactics work with waypoint records without knowing their layout. A tactic fetches
 * the record with seam_tac_waypoints and hands it back to the other hooks, which read the point
 * ahead, its wait and its expiry, or advance the route. Those hooks use the record untested, so
 * the caller must check for null first.
 */
#include "builds/wiring/travel/waypoint_actions_wiring.h"

#include "ai/cargo_tally.h"
#include "ai/waypoints/waypoint_record.h"
#include "motion/tactics/tactics_seams.h"
#include "player/texts/crew_identity.h"
#include "behaviours/travel/travel_seams.h"
#include "world/dynamic.h"

namespace {

// The record stores the point already reached, so the one being flown to is one further: with
// last_reached 2 it is point 3.
int next_of(const waypoint_record* rec) { return rec->last_reached + 1; }

bool next_waypoint_in(dynamic* d, const region* r, vec3d* position) {
    waypoint_record* rec = waypoint_record_of(d);
    // Fails when the next point lies in another region, and then leaves position untouched.
    if (!rec || !r || rec->region_at(next_of(rec)) != r) return false;
    *position = rec->position(d, next_of(rec));
    return true;
}

}  // namespace

void install_waypoint_actions() {
    seam_tac_waypoints = waypoint_record_of;
    seam_tac_waypoint_in = next_waypoint_in;
    seam_tac_waypoint_code = [](const waypoint_record* rec) { return static_cast<int>(rec->next_code()); };
    seam_tac_waypoint_target = [](const waypoint_record* rec) { return rec->target(next_of(rec)); };
    seam_tac_waypoint_region = [](const waypoint_record* rec) { return rec->region_at(next_of(rec)); };
    seam_tac_waypoint_position = [](waypoint_record* rec, const dynamic* d) { return rec->position(d, next_of(rec)); };
    seam_tac_waypoint_wait_ms = [](const waypoint_record* rec) { return rec->next_wait_ms(); };
    seam_tac_waypoint_advance = [](waypoint_record* rec) { return rec->advance(); };
    seam_tac_waypoint_last_reached = [](const waypoint_record* rec) { return static_cast<int>(rec->last_reached); };
    // The expiry is kept in the record itself, so it lasts between the calls of a tactic.
    seam_tac_waypoint_ask_expiry = [](const waypoint_record* rec) { return rec->ask_expiry_minute; };
    seam_tac_waypoint_set_ask_expiry = [](waypoint_record* rec, int32_t minute) { rec->ask_expiry_minute = minute; };

    seam_tac_carried_cargo_tally = carried_cargo_tally;
    // The seats are the ones docking counts.
    seam_tac_nth_aboard = [](int craft_slot, int n) { return seam_nth_aboard(craft_slot, n); };
    seam_tac_space_force_marine = is_space_force_marine;
}
