// What region moves, gate jumps, hazards, relocation and the power budget
// need of subsystems built above movement (the player object, the mission
// scripts, the tactical screen and the displays). Each hook is installed by
// its owner at start-up; until then the defaults below stand.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct player_ship;
struct region;

// --- Player object -------------------------------------------------------------
// `player_state.career` (0, 2 and 9 may leave a planet on their own). Default: -1.
extern int (*seam_transit_player_career)();
// The commander's crew record is killed (the player's person on foot dies). Default: nothing.
extern void (*seam_transit_kill_commander)();
// The carrier's region name kept in the player state (`player_store_region`). Default: nothing.
extern void (*seam_transit_store_region)(const char* region_name);
// `race_standing` (a base's race, the player's race): 0-200, -1 when a code
// is out of range. Default: -1.
extern int32_t (*seam_transit_race_standing)(int base_race, int player_race);
// A relocation's base: `player_state.dock_name` and the start region name. Default: nothing.
extern void (*seam_transit_dock_at)(const char* base_name, const char* region_name);
// The craft the player is aboard (`player_state.aboard_group` and `aboard_index`). Default: nothing.
extern void (*seam_transit_aboard)(int group, int index);
// Condition 0-100 of one system of a player craft (the carrier's 65, a bay
// craft's own list). Default: 100.
extern int (*seam_transit_craft_system)(const player_ship* craft, int system);
// Skill byte of the pilot (or copilot) aboard an interceptor while that
// person's health is above 30; -1 otherwise. Default: -1.
extern int (*seam_transit_aboard_skill)(const player_ship* craft, bool copilot);
// The bay record's fuel display of a shuttle or ground vehicle (whole units). Default: nothing.
extern void (*seam_transit_fuel_display)(const player_ship* craft, int32_t units);

// --- Transit sequences ---------------------------------------------------------------
// `transit_start_orbit_climb` of the player's craft. Default: nothing.
extern void (*seam_transit_start_orbit_climb)();

// --- Mission scripts and tactical screen -------------------------------------------
// `script_fire_region_event` (object, new region's index). Default: nothing.
extern void (*seam_transit_script_region_event)(dynamic* d, int region_index);
// The tactical screen follows an object that changed region (`tacops_reset`). Default: nothing.
extern void (*seam_transit_tacops_follow)(dynamic* d, region* old_region, region* new_region);

// --- AI and multiplayer --------------------------------------------------------------
// `dynamic::report_contacts` of an object that arrived. Default: nothing.
extern void (*seam_transit_report_contacts)(dynamic* d);
// `mp_timestamp` of a dedicated server's log lines. Default: none.
extern const char* (*seam_transit_time_stamp)();

// --- Displays and planets ----------------------------------------------------------
// `radar_cycle_target` (mode). Default: nothing.
extern void (*seam_transit_radar_cycle_target)(int mode);
// `probe_relay_message` (kind 4 left, 5 entered; region; text). Default: nothing.
extern void (*seam_transit_probe_relay)(int kind, region* r, const char* text);
// `screen_flash` (kind 1 jump gate, 2 flux field, 3 wormhole). Default: nothing.
extern void (*seam_transit_screen_flash)(int kind);
// `hud_sync_list_index` of a carrier on a route. Default: nothing.
extern void (*seam_transit_hud_sync)();
// `sun_direction` of the region on view; false when none. Default: none.
extern bool (*seam_transit_sun_direction)(vec3d* out);
// `probe_detection_bonus` of a region (the player's probes there). Default: 0.
extern int32_t (*seam_transit_probe_bonus)(region* r);

// Puts every hook back to its default.
void transit_moves_seams_reset();
// Names of the hooks still at their defaults.
const char* const* transit_moves_seams_missing(int* count);
