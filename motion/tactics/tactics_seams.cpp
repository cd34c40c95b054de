/*
 * Pairs each hook of the tactics with a default function and passes the list to SEAM_TABLE. The
 * defaults do no work: they return nothing, null, zero, false, empty text or a fixed number. With
 * them the tactics can still run their decisions, because the answers lead into branches the
 * callers already have, such as the one for a craft without a waypoint record.
 */
#include "motion/tactics/tactics_seams.h"

#include "shell/seam_table.h"

namespace {
void no_dock(dynamic*, dynamic*) {}
void no_flee(dynamic*) {}
dynamic* no_exit(dynamic*) { return nullptr; }
void no_transfer(dynamic*, dynamic*, int, int) {}
void no_collected(dynamic*, dynamic*) {}
void no_score(dynamic*) {}
// The one yes-or-no default that answers yes, so the dock check does not refuse a tow by itself.
bool may_dock(dynamic*, dynamic*) { return true; }
bool no_commander(const dynamic*) { return false; }
void no_charge(dynamic*) {}
// Empty text instead of null, so the result can be used as a string without a check.
const char* no_callsign(int) { return ""; }
// On false the out vector is left alone, and dyn_tac_enter_planet keeps looking at the target
// below or the region's origin.
bool no_waypoint(dynamic*, const region*, vec3d*) { return false; }
// Null sends objects outside the player's side to target search in open_waypoint_follow; those on
// the player's side go on without a route.
waypoint_record* no_route(dynamic*) { return nullptr; }
int no_code(const waypoint_record*) { return 0; }
dynamic* no_route_target(const waypoint_record*) { return nullptr; }
region* no_route_region(const waypoint_record*) { return nullptr; }
vec3d no_route_position(waypoint_record*, const dynamic*) { return {}; }
// Zero means no stop, so a waypoint within reach goes on to its action without a landing.
int32_t no_stop(const waypoint_record*) { return 0; }
bool no_advance(waypoint_record*) { return false; }
// The same -1 that the waypoint followers use as their start when there is no record.
int none_reached(const waypoint_record*) { return -1; }
int32_t no_ask_expiry(const waypoint_record*) { return 0; }
void no_ask_expiry_set(waypoint_record*, int32_t) {}
void no_retrieve(dynamic*, int) {}
void no_deploy(dynamic*) {}
void no_cargo_drop(dynamic*) {}
int seat_free(int, int) { return 255; }
bool no_marine(int) { return false; }
// With this and no_turn the person tactics still choose points and change ai_tactic, but the
// steering calls have no effect.
void no_steer(dynamic*, int32_t) {}
void no_turn(dynamic*, float) {}
bool no_aim_line(dynamic*, vec3d*) { return false; }
// dyn_tac_copy_leader_stance reads -1 as an empty hand, so the follower draws no weapon.
int empty_hand(const dynamic*) { return -1; }
void no_beam(dynamic*, dynamic*, const vec3d&) {}
void no_particles(dynamic*, bool) {}
// Serves three hooks in the list: crew compartment, crew duty and pilot crew index. Changing its
// answer changes all three.
int no_index(int) { return -1; }
void no_go_down(int, int, bool) {}
void no_crew_change(int) {}
void no_crew_move(int, int) {}
int no_person_type(int) { return 0; }
int no_site(const region*) { return 0; }
const char* no_model(int) { return ""; }
dynamic* no_person(region*, int, dynamic*, const char*, int) { return nullptr; }
void no_follow(dynamic*) {}
void no_on_foot(region*) {}
void no_weapon(dynamic*) {}
void no_engine_stop(dynamic*) {}
void no_watch(region*) {}
void no_camera(const vec3d&) {}
}  // namespace

// Each row names a hook and its default, whose signature has to suit that hook. A new hook needs a
// row here, and every row but the last must end in a backslash or the list is cut short.
#define TACTICS_SEAMS(X)                                   \
    X(seam_tac_dock_with, no_dock)                         \
    X(seam_tac_flee, no_flee)                              \
    X(seam_tac_pick_exit_body, no_exit)                    \
    X(seam_tac_transfer_cargo, no_transfer)                \
    X(seam_tac_script_fire_collected, no_collected)        \
    X(seam_tac_score_tow_delivery, no_score)               \
    X(seam_tac_tow_dock_check, may_dock)                   \
    X(seam_tac_commander_aboard, no_commander)             \
    X(seam_tac_cancel_charge, no_charge)                   \
    X(seam_tac_callsign, no_callsign)                      \
    X(seam_tac_waypoint_in, no_waypoint)                   \
    X(seam_tac_waypoints, no_route)                        \
    X(seam_tac_waypoint_code, no_code)                     \
    X(seam_tac_waypoint_target, no_route_target)           \
    X(seam_tac_waypoint_region, no_route_region)           \
    X(seam_tac_waypoint_position, no_route_position)       \
    X(seam_tac_waypoint_wait_ms, no_stop)                  \
    X(seam_tac_waypoint_advance, no_advance)               \
    X(seam_tac_waypoint_last_reached, none_reached)        \
    X(seam_tac_waypoint_ask_expiry, no_ask_expiry)         \
    X(seam_tac_waypoint_set_ask_expiry, no_ask_expiry_set) \
    X(seam_tac_retrieve_drone, no_retrieve)                \
    X(seam_tac_retrieve_vehicle, no_retrieve)              \
    X(seam_tac_deploy_drone, no_deploy)                    \
    X(seam_tac_deploy_vehicle, no_deploy)                  \
    X(seam_tac_carried_cargo_tally, no_cargo_drop)         \
    X(seam_tac_nth_aboard, seat_free)                      \
    X(seam_tac_space_force_marine, no_marine)          \
    X(seam_tac_fp_steer, no_steer)                         \
    X(seam_tac_fp_turn_to_target, no_turn)                 \
    X(seam_tac_aim_line, no_aim_line)                      \
    X(seam_tac_item_in_hand, empty_hand)                   \
    X(seam_tac_beam_to, no_beam)                           \
    X(seam_tac_entropy_particles, no_particles)                \
    X(seam_tac_crew_compartment, no_index)                 \
    X(seam_tac_crew_duty, no_index)                        \
    X(seam_tac_pilot_crew_index, no_index)                 \
    X(seam_tac_crew_go_down, no_go_down)                   \
    X(seam_tac_crew_kill, no_crew_change)                  \
    X(seam_tac_crew_move, no_crew_move)                    \
    X(seam_tac_crew_person_type, no_person_type)           \
    X(seam_tac_away_site, no_site)                         \
    X(seam_tac_crew_model, no_model)                       \
    X(seam_tac_launch_person, no_person)                   \
    X(seam_tac_follow_waypoints, no_follow)                \
    X(seam_tac_player_on_foot, no_on_foot)                 \
    X(seam_tac_draw_best_weapon, no_weapon)                \
    X(seam_tac_engine_stop, no_engine_stop)                \
    X(seam_tac_tactical_watch, no_watch)                   \
    X(seam_tac_tactical_camera, no_camera)

// The list has no effect until it is used here; the two names after it are those of the table's
// reset and missing functions.
SEAM_TABLE(TACTICS_SEAMS, tactics_seams_reset, tactics_seams_missing)
