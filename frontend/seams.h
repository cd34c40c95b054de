// What the front end needs of the ship computers, the pilot and multiplayer
// screens and the mission console, built above it. Each is installed by its
// owner; until then a screen shows an empty page with a back button and the
// other hooks do nothing.
#pragma once
#include <cstdint>

struct HotZone;

// A front-end screen: runs modally and returns the next screen id.
using fe_screen_fn = int (*)();

// The ship computers' screens (LOGISTIX 18, TACTICAL 19, NAVITRON 8, TRADCOM 9,
// COMMLINK 17), the pilot screens (profiles 26/27 and 11 without a player,
// the roster 11 with one, the profile store 25), the mission console (10) and
// the multiplayer screen (29).
extern fe_screen_fn seam_screen_logistix;
extern fe_screen_fn seam_screen_tactical;
extern fe_screen_fn seam_screen_navitron;
extern fe_screen_fn seam_screen_tradcom;
extern fe_screen_fn seam_screen_commlink;
extern fe_screen_fn seam_screen_mission_console;
extern fe_screen_fn seam_screen_multiplayer;
extern fe_screen_fn seam_screen_roster;
extern fe_screen_fn seam_screen_profile_store;
// The profile screen: new-pilot mode (1) or restore mode (0).
extern int (*seam_screen_profiles)(int new_pilot);

// `ui_highlight_zone` (zone, or none to reset). Default: nothing.
extern void (*seam_ui_highlight_zone)(const HotZone* zone);
// `ui_refresh_tick`, run at the start of every event-loop pass. Default: nothing.
extern void (*seam_ui_refresh_tick)();
// `logistix_draw_condition` at (y, x). Default: nothing.
extern void (*seam_logistix_draw_condition)(int y, int x);
// `logistix_select_player_craft`. Default: nothing.
extern void (*seam_logistix_select_player_craft)();
// `crew_commit_assignments` at a launch. Default: nothing.
extern void (*seam_crew_commit_assignments)();
// `at_headquarters`: 0 not docked, 1 headquarters, 2 star station, 3 star base. Default: 0.
extern int (*seam_at_headquarters)();
// The scenario-ended flag of the player object. Default: not ended.
extern bool (*seam_scenario_ended)();
// The mission console's pending flag is cleared when the dispatcher returns. Default: nothing.
extern void (*seam_mission_console_pending_clear)();

// The texture id of the virtual back buffer the front end draws into; -1 none. Default: none.
extern int (*seam_virtual_back_buffer)();
// Moves the player's craft into the region of the player's location (its
// name upper-cased with "Z"), its targets cleared. Default: nothing.
extern void (*seam_player_craft_to_location)();
// The save games: `world_save`, `savegame_save_current`, the current save
// slot (-1 none) and its clearing. Defaults: nothing, -1.
extern void (*seam_world_save)();
extern void (*seam_savegame_save_current)();
extern int (*seam_save_slot)();
extern void (*seam_save_slot_clear)();
// The way back to flight: the tactical map's view saved when it is shown,
// the probe slots and the weapon display lists of the player's craft rebuilt. Default: nothing.
extern void (*seam_flight_views_rebuild)();
// The display settings applied at once after the options: hyperspace
// effects, shader level, water reflection, cloud quality. Default: nothing.
extern void (*seam_apply_display_settings)();
// Records whether HDR lighting is off before the device is reset. Default: nothing.
extern void (*seam_hdr_off)(bool off);

void frontend_seams_reset();
// Names of the hooks still at their defaults.
const char* const* frontend_seams_missing(int* count);
