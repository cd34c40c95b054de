// The scenario's two files: the mission file "%s.MIS" (AG wings and debris
// fields of the regions, timed signals, mission phases, each region's
// scripted craft) and the text table "%s.DAT". Every count, length and offset
// is checked against the file before it is used: a section that does not hold
// what it says is read up to the damage, logged and left there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct region;

// The scenario the files are named after: the player's in a local game, the
// session's on a server or client.
std::string mission_scenario_name();

void mission_load_craft(region* r);
void mission_load_world();
void mission_load_acm();
// The world section's heap lists (AG records, debris) of every region.
void mission_world_free();

// Mission text n; "" for a negative n, one past the table, or an empty slot.
const char* mission_text(int n);
void mission_text_load();
void mission_text_free();

// The loaders on a file already in memory (tests and fuzzing).
void mission_craft_from(region* r, const uint8_t* data, size_t size);
void mission_world_from(const uint8_t* data, size_t size);
void mission_acm_from(const uint8_t* data, size_t size);
void mission_text_from(const uint8_t* data, size_t size);
