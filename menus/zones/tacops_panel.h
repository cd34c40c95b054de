// The tactical operations screen's side of its hot zones and option menus:
// which panel page its menu bar shows, the craft slot it works on, its display
// options, and what a zone press asks of it. The screen reads and resets these;
// the zones and menus write them.
#pragma once
#include <cstdint>

#include "menus/ingame/ingame_state.h"

// 0 the bar only, 1 the menu page, 2 the waypoint page (3 and 4 unused).
extern int32_t tacops_panel_page;
// The player craft slot the screen works on: 0 the carrier, 1-16 fighters,
// 17-32 shuttles, 33-48 ATVs.
extern int32_t tacops_selected_slot;
// Display options (the filter word is tacops_radar_filter): 0x1 HIDE_TTD,
// 0x2 HIDE_OBJ, 0x4 planet map, 0x8 grid lines, 0x10 waypoints, 0x20 radar
// scan, 0x40 target camera, 0x80 opaque TTD, 0x100 hide waypoint altitude,
// 0x200 hide waypoint range.
extern int32_t tacops_display_flags;
// What the next click on the map does: 0 select, 4 pick a waypoint target,
// 5 place a waypoint.
extern int32_t tacops_click_mode;
// The exit zone asks the screen to close.
extern bool tacops_close_requested;

void tacops_panel_reset();
