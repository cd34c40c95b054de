// The carrier's cached jump route for its WRS page.
#pragma once
#include <cstdint>

struct region_route;
struct player_ship;

extern region_route* nav_route;  // null when none
extern const player_ship* nav_route_craft;
extern int nav_route_start, nav_route_end;  // region indexes; -1 none
extern int nav_route_hops;
extern int8_t nav_route_shown;  // the hop shown

// Frees the route and forgets both ends and the craft.
void hud_route_release();
// The same, for the world's reset and the navigation menus.
void hud_route_reset();
// The carrier record is a carrier and a hop of the route starts from its region.
bool nav_route_has_carrier();
// The hop shown becomes the first starting from the carrier's region (the
// jump sequence calls it after each jump).
void hud_sync_list_index();
