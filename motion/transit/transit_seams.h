// What the transit sequences, launches and docking need of subsystems built
// above movement: the view and radar (display), the effects, the player
// object's bay and crew records, scripts and scoring. Each hook is installed
// by its owner at start-up; until then the defaults below stand and do
// nothing that pretends to be the real thing.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct player_ship;
struct region;
struct view_globals;

// --- View, radar and effects ------------------------------------------------------
// The camera and view values the world display draws from. Default: movement's own set.
extern view_globals* (*seam_view_globals)();
// `radar_cycle_target` (direction 0: pick again). Default: nothing.
extern void (*seam_radar_cycle_target)(int direction);
// Closes the tactical screen's watched region (`tactical_region` = none). Default: nothing.
extern void (*seam_tactical_region_clear)();
// The craft's shield bubble flares along a direction (created first when
// `create` and it has none). Default: nothing.
extern void (*seam_shield_flare)(dynamic* d, const vec3d& direction, bool create);
// The hyperspace tunnel effect's frame counter: 0 restarts it, -1 stops it. Default: nothing.
extern void (*seam_tunnel_effect)(int frame_counter);
// Starts or stops the smoke trail at the model's /COCKPIT node. Default: nothing.
extern void (*seam_cockpit_contrail)(dynamic* d, bool on);

// --- Region moves ------------------------------------------------------------------
// `transit_move_to_region`: the object moved to a point of a region, facing
// a point, from its old region (null: none). Default: nothing.
extern void (*seam_move_to_region)(dynamic* d, const vec3d& at, const vec3d& look_at, region* old_region,
                                   region* new_region);

// --- The player object's bays and crew --------------------------------------------
// Slots: fighters 1-16, shuttles 17-32, ground vehicles 33-48.
// The bay state of a craft slot (6 ready, 10 out). Default: 0.
extern int (*seam_bay_state)(int slot);
// The class name of the craft a bay holds. Default: none.
extern const char* (*seam_bay_asset_name)(int slot);
// The craft's cockpit station is manned. Default: no.
extern bool (*seam_station_manned)(int slot);
// `launch_fc` / `launch_sc`: a refusal text, or null when the bay lets it go. Default: null.
extern const char* (*seam_bay_launch)(int slot);
// `deploy_oc`: the shuttle gives up the ground vehicle it carries. Default: nothing.
extern void (*seam_deploy_vehicle)(int shuttle, int link_index);
// The shuttle's carried ground vehicle (0-15), 99 none. Default: none.
extern int (*seam_shuttle_vehicle)(int shuttle);
// The crew aboard a fighter at launch: pilot slot (253 the commander, 255 none),
// health, skill and level of the pilot and copilot.
struct launch_crew {
    int pilot_slot = 255;
    int pilot_health = 0;
    int pilot_skill = 0;
    int pilot_level = 0;
    bool copilot = false;
    int copilot_health = 0;
    int copilot_level = 0;
};
// Default: nobody aboard.
extern launch_crew (*seam_launch_crew)(int slot);
// The pilot of the crew who flies a fighter (0-15), 255 none. Default: none.
extern int (*seam_fc_pilot_slot)(int fighter);
// Writes the craft's fuel (in millions) into its bay record. Default: nothing.
extern void (*seam_bay_fuel_set)(int slot, int fuel_millions);
// `bay_fc` / `dock_sc`: a refusal text, or null when the bay takes the craft. Default: null.
extern const char* (*seam_bay_dock)(int slot);
// `can_load_oc` (vehicle 0-15, shuttle 0-15): 0 when the shuttle takes it. Default: 1.
extern int (*seam_can_load_vehicle)(int vehicle, int shuttle);
// `fc_crew_recovered`: the ejected crew of a fighter are back aboard. Default: nothing.
extern void (*seam_fc_crew_recovered)(int fighter);
// Writes a craft off in its bay (`lose_fc`, `lose_sc`). Default: nothing.
extern void (*seam_bay_write_off)(int slot);
// `lose_carrier_contents`. Default: nothing.
extern void (*seam_lose_carrier_contents)();
// The compartment the commander is in. Default: 0 (none).
extern int (*seam_commander_compartment)();
// A crew member moves to a compartment and takes a duty; false when the
// compartment cannot take the person. Default: false.
extern bool (*seam_crew_enter)(int crew_index, int compartment, int duty);
// The crew member's model file, "" when none. Default: "".
extern const char* (*seam_crew_model_file)(int crew_index);
// Up to `max` crew indexes of the persons in a compartment; their count. Default: none.
extern int (*seam_crew_in_compartment)(int compartment, uint8_t* out, int max);
// A crew member of the craft leaves it on a planet surface: no record, a
// space force marine or a compartment that cannot take the person refuse
// (false); else the crew map entry takes the mark, the away site and the
// duty are set. Default: refused.
extern bool (*seam_crew_put_down)(int crew_index, int mark, int away_site);
// A person object for a crew member fired from the craft (`dyn_fire_mount`
// kind 9 with the member's model): no craft slot, halted, at rest, its
// script id from the member's type. Default: none made.
extern dynamic* (*seam_spawn_crew_person)(dynamic* craft, int crew_index);
// The player leaves the craft on foot (`fp_exit_craft`). Default: nothing.
extern void (*seam_fp_exit_craft)();
// The world model's take-over of a foreign craft by the player on foot. Default: nothing.
extern void (*seam_take_over_craft)(dynamic* craft);
// Integrity (0-100) of a carrier system record, -1 when the carrier has none. Default: -1.
extern int (*seam_carrier_system_integrity)(int record);
// The dock location text (`player_state.dock_name`). Default: nothing kept.
extern void (*seam_dock_name_set)(const char* name);

// --- Docking's partners ---------------------------------------------------------------
// `transit_return_guests`'s removal of visitors, prisoners and intruders at a dock. Default: nothing.
extern void (*seam_return_guests)();
// `score_station_capture` and `dynamic::capture`. Default: nothing.
extern void (*seam_capture)(dynamic* target, dynamic* captor);
// `dynamic::can_deliver_tow` and the delivery (`score_tow_delivery`, then
// the towed object vanishes). Defaults: no, nothing.
extern bool (*seam_can_deliver_tow)(dynamic* craft, dynamic* towed, dynamic* target);
extern void (*seam_deliver_tow)(dynamic* towed);
// `script_fire_docked` of the craft at the host. Default: nothing.
extern void (*seam_script_fire_docked)(dynamic* craft, dynamic* host);
// `dynamic::break_off`: the craft is ordered back. Default: nothing.
extern void (*seam_order_back)(dynamic* d);
// `dynamic::order_tow` with nothing: the tow is released. Default: nothing.
extern void (*seam_order_tow_none)(dynamic* d);

// --- Stations on foot and the shuttle's vehicle ------------------------------------------
// A menu panel showing the text, whose choices come back to
// `transit_station_menu`: 1 shown, 0 when the panel could not be made.
// Default: -1, no menus to show it.
extern int (*seam_station_menu_open)(const char* text);
// Closes every menu with the mouse released and recentred (`menus_close_all`). Default: nothing.
extern void (*seam_station_menu_close)();
// `dynamic::fp_pick_up`: health (0), ammunition (1) or armour (2) at a station. Default: nothing.
extern void (*seam_fp_pick_up)(dynamic* person, int kind);
// `open_portal_menu`: the portal's destination menu. Default: nothing.
extern void (*seam_portal_menu_open)();
// `player_state::board_oc` (board) and `leave_oc`: a crew member moves
// between the shuttle and the ground vehicle it carries. Default: nothing.
extern void (*seam_board_vehicle)(int crew_index, bool board);
// The 10 cargo lots (item type, count) of the drone a shuttle carries; null
// pointers when it carries none. Default: none.
struct drone_cargo {
    int16_t* items = nullptr;
    int16_t* counts = nullptr;
};
extern drone_cargo (*seam_shuttle_drone_cargo)(int shuttle);
// `player_state::sc_free_capacity` of a shuttle's hold. Default: 0.
extern int (*seam_shuttle_free_capacity)(int shuttle);
// One unit of an item into a shuttle's hold. Default: nothing.
extern void (*seam_shuttle_hold_add)(int shuttle, int item);

// Puts every hook back to its default.
void transit_seams_reset();
// Names of the hooks still at their defaults.
const char* const* transit_seams_missing(int* count);
