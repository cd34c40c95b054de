/*
 * Ties the waypoint routes and visitor lists to the rest of the game. Two hooks are chained, so an
 * object that is forgotten or deactivated is also dropped from the routes after the earlier
 * handlers have run. The visitor hooks work on the player object's crew and report kNoCrew or do
 * nothing without one.
 */
#include "builds/wiring/travel/waypoints_wiring.h"

#include "ai/seams.h"
#include "ai/waypoints/visitors.h"
#include "ai/waypoints/waypoint_record.h"
#include "builds/hook_chain.h"
#include "motion/seams.h"
#include "player/hostiles.h"
#include "player/player_state.h"
#include "player/texts/crew_identity.h"
#include "player/texts/info_texts.h"
#include "behaviours/orders/orders_seams.h"
#include "world/combat/combat_seams.h"
#include "world/seams.h"

namespace {

// The world's forget hooks gather what every subsystem holds of an object;
// the routes add theirs to whatever was installed before them.
void (*forget_before)(dynamic*, bool) = nullptr;
// Holds the earlier handler, which deactivate_in_routes calls without a test, so it must be set
// before the hook fires.
void (*deactivate_before)(dynamic*) = nullptr;

void forget_in_routes(dynamic* d, bool forget) {
    forget_before(d, forget);
    // An object only moving to another region stays a target.
    if (forget) waypoint_forget_object(d);
}

// Deactivation has no flag for a mere region move, so the object is dropped from the routes every
// time.
void deactivate_in_routes(dynamic* d) {
    deactivate_before(d);
    waypoint_forget_object(d);
}

// The visitors are persons of the player object's crew.
int add_guest(const char* name, int16_t compartment) {
    return g_player_state ? g_player_state->add_guest(name, compartment) : kNoCrew;
}
int add_prisoner(int16_t compartment) { return g_player_state ? g_player_state->add_prisoner(compartment) : kNoCrew; }
int add_intruder(int16_t compartment) { return g_player_state ? g_player_state->add_intruder(compartment) : kNoCrew; }

// Guards the hooks below that take a crew index from outside, covering both a missing player
// object and an index out of range.
bool crew_index_valid(int i) { return g_player_state && i >= 0 && i < kCrewIndexCount; }

const char* guest_name_of(int crew_index) {
    if (!crew_index_valid(crew_index)) return "";
    // The cast gives null for a crew member who is not a guest, and also for an empty place, so
    // both end in an empty name.
    const auto* guest = dynamic_cast<const GUEST_CLASS*>(g_player_state->crew_member(crew_index));
    return guest ? guest_name(*guest) : "";
}

}  // namespace

void install_waypoints() {
    add_to(seam_forget_object, forget_before, forget_in_routes);
    add_to(seam_deactivate_forget, deactivate_before, deactivate_in_routes);
    seam_waypoints_clear = waypoint_clear_all;
    seam_waypoint_labels_build = waypoint_build_code_lists;
    seam_visitors_free = visitor_free_all;
    seam_waypoint_order_text = waypoint_order_text;
    seam_add_guest = add_guest;
    seam_add_prisoner = add_prisoner;
    seam_add_intruder = add_intruder;
    seam_release_guest = [](int i) {
        if (crew_index_valid(i)) g_player_state->release_guest(i);
    };
    seam_clear_person_a = [](int i) {
        if (crew_index_valid(i)) g_player_state->clear_person_a(i);
    };
    seam_clear_person_b = [](int i) {
        if (crew_index_valid(i)) g_player_state->clear_person_b(i);
    };
    seam_guest_name = guest_name_of;

    seam_has_waypoints = [](dynamic* d) { return waypoint_record_of(d) != nullptr; };
    // Reports the point after the last one reached, as the tactics' hooks do: with last_reached 0
    // that is point 1. Without a record it returns false and leaves both outputs as they were.
    seam_next_waypoint = [](dynamic* d, dynamic** target, region** where) {
        const waypoint_record* rec = waypoint_record_of(d);
        if (!rec) return false;
        const int next = rec->last_reached + 1;
        *target = rec->target(next);
        *where = rec->region_at(next);
        return true;
    };
    seam_clear_slot_waypoints = [](dynamic* d) { waypoint_clear_own(d); };
    // Resets the crew member's entry in the map to -1; an index outside the map is ignored.
    seam_crew_waypoint_clear = [](int crew_index) {
        if (crew_index >= 0 && crew_index < kWaypointCrewMapSize) waypoint_crew_map[crew_index] = -1;
    };
}
