// The cockpit hot zones: once a frame the HUD drawing (and the tactical map)
// picks the zone table of the player's station, finds the enabled zone under
// the mouse, hands mouse presses to an open menu chain, and on a press with no
// menu open carries out the zone's action. Tool tips and hover previews are in
// zone_tips.h. Window thread only.
#pragma once
#include <cstdint>

#include "menus/ingame/ingame_state.h"
#include "display/seams.h"
#include "menus/zones/zone_tables.h"

struct dynamic;
struct player_ship;

// The zone under the mouse this frame, and the one whose tool tip is due.
extern const cockpit_zone* zone_hovered;
extern const cockpit_zone* zone_tool_tip;
// Milliseconds the mouse must still rest before a tool tip shows.
extern int32_t zone_rest_ms;
inline constexpr int kZoneRestMs = 500;

void hot_zones_update();
// The presses of the last update that reached no zone and no menu, with the
// place the first went down; cleared by the call. The tactical map under the
// zones takes them: a click made whole between two slow frames is the map's.
unsigned hot_zones_unclaimed_presses(int* x, int* y);
// The rectangle test (edges included) in screen pixels.
bool hot_zone_hit(const cockpit_zone& z, int x, int y);
// The mask's conditions, the HUD style's exclusions and the kind's own
// condition all hold (the rectangle aside).
bool hot_zone_enabled(const cockpit_zone& z);
// The zone table of the player craft's station; null with no craft or station.
cockpit_zone* hot_zone_station_table();
// The enabled zone of the table under (x, y), or null.
const cockpit_zone* hot_zone_at(const cockpit_zone* table, int x, int y);
// Runs the zone's click action (the menu position already set).
void hot_zone_action(const cockpit_zone& z);

// The next radar contact after `previous` (-1 to start) within 2 pixels of
// the mouse; -1 when none.
int radar_contact_at_mouse(int previous);
// Makes the contact at the mouse listed before the present target the
// craft's target; whether any contact was at the mouse.
bool radar_pick_at_mouse();

// The craft buttons' craft: the player craft of slot id - 31 (31 the carrier).
player_ship* zone_craft_of(int id);
// The carrier's craft counts (its asset class's).
int zone_fighter_count();
int zone_shuttle_count();
int zone_vehicle_count();

// Forgets the mouse, the hover, the station and every preview (tests, a new session).
void cockpit_zones_reset();
