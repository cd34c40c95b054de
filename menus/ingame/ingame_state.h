// What the station and order menus hand to one another: which craft a
// station menu is about, which items an orders menu offers, the ticks of the
// tick lists and the indexes of the probe, drone and weapon menus. Set by the
// opener (a hot zone, a key, another menu) before the menu is built.
#pragma once
#include <cstdint>

struct dynamic;
struct player_ship;

// The station kind of the menus (0 carrier, 1 fighter, 2 shuttle, 3 ATV,
// 4 further craft), its craft and the craft's bay index (0-15).
extern int menu_station_kind;
extern player_ship* menu_station_craft;
extern int menu_craft_index;
// Item groups of an orders menu: 1 jump, 2 escort, defend and attack (for a
// shuttle: cargo and escort), 4 waypoints and area orders.
extern int menu_order_caps;
// The orders menu offers the ship systems menu.
extern bool menu_orders_system_item;
// The probe slot (0-9) of the probe menu and the drone (0-15) of the drone
// cargo list.
extern int menu_probe_index;
extern int menu_drone_index;
// What the generic orders menu of an object offered, kept to its choice:
// 0 collect cargo, 2 observe a body, 3 a region link, 4 another object.
extern int menu_orders_for_mode;
// Which objects the recently observed list shows: 1 region entries, 2 full
// objects, otherwise all.
extern int menu_observed_filter;
// Bulk priority menus: 1 add, 2 remove.
extern int menu_priority_scope;

// Crew tick lists: the persons ticked by crew_index, the destinations the
// transfer menu offers (1 shuttle, 2 ATV, 4 away team), and the person of
// the last ticked row.
inline constexpr int kCrewSelectionSize = 237;
extern uint8_t menu_crew_selection[kCrewSelectionSize];
extern int menu_transfer_targets;
extern bool crew_menu_person_mode;
extern int menu_person_index;
void crew_selection_clear();

// Cargo tick lists: the quantities ticked by item type, the destinations the
// transfer menu offers (1 shuttle, 2 ATV, 4 cargo pod) and the source hold
// (0 the shuttle's, 1 the ATV's).
inline constexpr int kCargoItemTypes = 462;
extern int16_t cargo_selection[kCargoItemTypes];
extern int cargo_transfer_targets;
extern int cargo_transfer_source;
void cargo_selection_clear();

// Set when a portal or destination menu closes: the tactical map ignores the
// press that chose the item until both buttons are up.
extern bool tacops_click_latch;

// Everything above back to its start (a new session, tests).
void ingame_menu_state_reset();
