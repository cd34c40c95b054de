// Docking: the player's request to dock the craft he flies with the selected
// object, the completion at headquarters and at stations, the stowing of the
// player's craft (and person) into their hosts, and the holding pattern of
// fighters returning to a busy flight deck.
#pragma once

struct dynamic;
struct player_ship;

// What `transit_dock_kind` finds an object to be.
inline constexpr int kDockNone = 0;
inline constexpr int kDockHeadquarters = 1;
inline constexpr int kDockStation = 2;
inline constexpr int kDockCarrier = 4;
inline constexpr int kDockBody = 5;
inline constexpr int kDockShuttle = 6;
inline constexpr int kDockVehicle = 7;
inline constexpr int kDockFighter = 8;

int transit_dock_kind(dynamic* d);
// The dock text of a station-like object's class (tag 24), null when none.
const char* transit_dock_label(const dynamic* d);

void transit_request_dock();
bool transit_check_dock_range();
bool transit_check_dock_cloak();
bool transit_check_capture();
bool transit_ask_deliver();
void transit_answer_deliver(bool yes);
void transit_answer_capture(bool yes);
void transit_dock_hq();
void transit_dock_station();
void transit_return_guests();
// Stows the craft into its host; true when done.
bool transit_dock(dynamic* host, player_ship* craft);

void transit_tick_hold_timers();
void transit_hold_pattern(int slot);
void transit_recover_craft(int slot, dynamic* host);
void transit_recover_towed();
void transit_dock_selected();

// Stations and portals on foot: the station's sound and menu, a menu choice
// (1 leave, 2 health, 3 ammunition, 4 armour), and the two on-foot keys.
void transit_open_station();
void transit_station_menu(void* panel, int choice);
void transit_station_key();
void transit_portal_key();

// A crew member moves from the shuttle into the ground vehicle it carries, and back.
void shuttle_board_vehicle(int crew_index);
void shuttle_leave_vehicle(int crew_index);
// The cargo of the drone a shuttle (0-15) carries: moved into the shuttle's
// hold unit by unit while it has room; whether any is left to move.
void shuttle_unload_drone_cargo(int shuttle);
bool shuttle_drone_has_cargo(int shuttle);
