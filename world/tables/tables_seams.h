// What the data tables need of subsystems that are built later. Each owner
// installs its function at start-up; until then the tables behave as stated.
#pragma once
#include <cstdint>

class LOCATION;
struct market;

namespace tables_seams {

// Player object: crew member 1's repair skill (0-100) while on station
// (duty 744), else -1. Not installed: -1 (no skill bonus).
extern int (*repair_crew_skill)();
// Player object: service the system again (kind 0) or repair/install it.
// Not installed: nothing happens.
extern void (*service_system)(int16_t component, int16_t kind);
// Compartments: the id of a compartment. Not installed: -1.
extern int16_t (*location_id)(const LOCATION* compartment);

// Player object: the current game minute, and a date as minutes from
// 01/01/3000 00:00. Not installed: the special devices never come into stock.
extern int32_t (*game_minutes)();
extern int32_t (*game_date_to_minutes)(int day, int month, int year, int hour, int minute);
// Player object: its current market. Not installed: none (stock and price 0).
extern market* (*current_market)();

// Ship compartments and systems: the index of a compartment key name (0-58)
// and of a system key name (the carrier, ground-vehicle, shuttle and fighter
// lists in that order); -1 for an unknown name. Not installed: -1, so asset
// classes list no excluded compartments or systems by name.
extern int (*location_name_index)(const char* name);
extern int (*system_name_index)(const char* name);

}  // namespace tables_seams

// Puts every function back to its default.
void tables_seams_reset();

// Names of the functions still at their defaults, in declaration order.
const char* const* tables_seams_missing(int* count);
