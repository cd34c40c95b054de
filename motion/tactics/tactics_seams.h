// What the arrival actions need of parts built above movement (docking,
// retreats, cargo, mission scripts, the player's crew and waypoints). Each
// hook is installed by its owner at start-up; the defaults pretend nothing.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct region;

// `dynamic::dock_with` (host). Default: nothing.
extern void (*seam_tac_dock_with)(dynamic* d, dynamic* host);
// `dynamic::flee` with the object's order. Default: nothing.
extern void (*seam_tac_flee)(dynamic* d);
// `dynamic::pick_exit_body`: a random large body or link of the object's
// region to appear at, or none. Default: none.
extern dynamic* (*seam_tac_pick_exit_body)(dynamic* d);
// `dynamic::transfer_cargo` (from, first item, last item). Default: nothing.
extern void (*seam_tac_transfer_cargo)(dynamic* d, dynamic* from, int first_item, int last_item);
// `script_fire_collected` (what was collected, by whom). Default: nothing.
extern void (*seam_tac_script_fire_collected)(dynamic* collected, dynamic* collector);
// `score_tow_delivery` of the towed object. Default: nothing.
extern void (*seam_tac_score_tow_delivery)(dynamic* towed);
// `dynamic::tow_dock_check` (dock): false when the tower may not dock
// there with what it tows. Default: it may.
extern bool (*seam_tac_tow_dock_check)(dynamic* d, dynamic* dock);
// `dynamic::has_commander_aboard` of one of the player's craft. Default: no.
extern bool (*seam_tac_commander_aboard)(const dynamic* d);
// `dynamic::cancel_charge` of one of the player's craft. Default: nothing.
extern void (*seam_tac_cancel_charge)(dynamic* d);
// `tacops_callsign` of a craft slot. Default: an empty text.
extern const char* (*seam_tac_callsign)(int craft_slot);
// The position of the object's next waypoint when that waypoint lies in the
// region. Default: none.
extern bool (*seam_tac_waypoint_in)(dynamic* d, const region* r, vec3d* position);

// --- Waypoint routes ---------------------------------------------------------
// The AI's record of a route, opaque here. The record hooks read and move its
// next waypoint (the one after the last reached). Defaults: no record.
struct waypoint_record;
// `dynamic::waypoints`: the record the object follows, or null.
extern waypoint_record* (*seam_tac_waypoints)(dynamic* d);
// The next waypoint's action code, its object (null for a point), its region,
// the point the object heads for, and its stop time on a planet surface (ms).
extern int (*seam_tac_waypoint_code)(const waypoint_record* rec);
extern dynamic* (*seam_tac_waypoint_target)(const waypoint_record* rec);
extern region* (*seam_tac_waypoint_region)(const waypoint_record* rec);
extern vec3d (*seam_tac_waypoint_position)(waypoint_record* rec, const dynamic* d);
extern int32_t (*seam_tac_waypoint_wait_ms)(const waypoint_record* rec);
// Moves on past the next waypoint; false at the end of the list.
extern bool (*seam_tac_waypoint_advance)(waypoint_record* rec);
// The index of the waypoint reached last, -1 none.
extern int (*seam_tac_waypoint_last_reached)(const waypoint_record* rec);
// The game minute after which a craft waiting at a waypoint may ask for
// orders again.
extern int32_t (*seam_tac_waypoint_ask_expiry)(const waypoint_record* rec);
extern void (*seam_tac_waypoint_set_ask_expiry)(waypoint_record* rec, int32_t minute);
// `dynamic::retrieve_drone` (drone 0-15), `dynamic::retrieve_vehicle`
// (vehicle 0-15), `dynamic::deploy_drone`, `dynamic::deploy_vehicle` of one
// of the player's craft. Defaults: nothing.
extern void (*seam_tac_retrieve_drone)(dynamic* d, int drone);
extern void (*seam_tac_retrieve_vehicle)(dynamic* d, int vehicle);
extern void (*seam_tac_deploy_drone)(dynamic* d);
extern void (*seam_tac_deploy_vehicle)(dynamic* d);
// `dynamic::carried_cargo_tally`: the craft's hold is dropped beside it as a
// cargo container. Default: nothing.
extern void (*seam_tac_carried_cargo_tally)(dynamic* d);
// The crew index in seat n of the player's shuttle or ground vehicle in a
// craft slot; 255 when free. Default: 255.
extern int (*seam_tac_nth_aboard)(int craft_slot, int n);
// `is_space_force_marine` of a crew index. Default: no.
extern bool (*seam_tac_space_force_marine)(int crew_index);

// --- Person tactics ----------------------------------------------------------
// On-foot steering of a person toward `scratch_destination`: its gait and
// velocity (`dynamic::fp_steer`, dt in ms) and the turn of its body and
// weapon (`dynamic::fp_turn_to_target`, dt in s). Defaults: nothing.
extern void (*seam_tac_fp_steer)(dynamic* person, int32_t ms);
extern void (*seam_tac_fp_turn_to_target)(dynamic* person, float dt_s);
// The end of a person's line of sight (`dynamic::fp_aim_line`, then
// `dynamic.aim_line_point`); false when it has none. Default: none.
extern bool (*seam_tac_aim_line)(dynamic* person, vec3d* end);
// The item in a person's hand (`kvItemMgr::GetItemInHand`), -1 nothing. Default: -1.
extern int (*seam_tac_item_in_hand)(const dynamic* person);
// `dynamic::beam_to`: the person beams from a portal to a point. Default: nothing.
extern void (*seam_tac_beam_to)(dynamic* person, dynamic* portal, const vec3d& point);
// Starts or stops the particle burst of the object's dissolve effect
// (`kvModel::SpawnEntropyParticles`). Default: nothing.
extern void (*seam_tac_entropy_particles)(dynamic* d, bool on);

// --- Craft tactics: crew and views ----------------------------------------------
// Crew members a craft puts down or an escape pod carries: the compartment
// the member is in (-1 none); the member's duty (-1 none); the crew index of
// pilot 0-7 (-1 none); a member goes down to an away site with the team duty
// (a pod's pilot also leaves its team craft); dies; moves to a compartment;
// the script person type; the away site of a planet surface region.
// Defaults: -1, -1, -1, nothing, nothing, nothing, 0, 0.
extern int (*seam_tac_crew_compartment)(int crew_index);
extern int (*seam_tac_crew_duty)(int crew_index);
extern int (*seam_tac_pilot_crew_index)(int pilot);
extern void (*seam_tac_crew_go_down)(int crew_index, int away_site, bool team_craft_cleared);
extern void (*seam_tac_crew_kill)(int crew_index);
extern void (*seam_tac_crew_move)(int crew_index, int compartment);
extern int (*seam_tac_crew_person_type)(int crew_index);
extern int (*seam_tac_away_site)(const region* r);
// The crew member's model file. Default: "".
extern const char* (*seam_tac_crew_model)(int crew_index);
// `dyn_fire_mount` of a person beside the craft (mount kinds 10-12) with a
// crew member's model: the person, or null when none was made. Default: none.
extern dynamic* (*seam_tac_launch_person)(region* r, int mount_kind, dynamic* craft, const char* model,
                                          int crew_index);
// `dynamic::follow_waypoints`. Default: nothing.
extern void (*seam_tac_follow_waypoints)(dynamic* d);
// `fp_exit_craft`: the player steps out on foot. Default: nothing.
extern void (*seam_tac_player_on_foot)(region* r);
// `dynamic::select_best_weapon` of a person. Default: nothing.
extern void (*seam_tac_draw_best_weapon)(dynamic* person);
// `dynamic::engine_stop` of one of the player's craft. Default: nothing.
extern void (*seam_tac_engine_stop)(dynamic* d);
// The tactical screen watches the region and starts afresh (`tacops_reset`
// (1)); its camera position. Defaults: nothing.
extern void (*seam_tac_tactical_watch)(region* r);
extern void (*seam_tac_tactical_camera)(const vec3d& at);

// Puts every hook back to its default.
void tactics_seams_reset();
// Names of the hooks still at their defaults.
const char* const* tactics_seams_missing(int* count);
