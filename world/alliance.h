// Who fights whom: the race alliance matrix (partly random per game), the
// fixed caste relations and the category engagement table.
#pragma once
#include <cstdint>

inline constexpr int kRaceCount = 15;
inline constexpr int kCasteCount = 20;
inline constexpr int kCategoryCount = 43;

// How race a regards race b: 200 same, above 165 allied, 66-165 neutral, below 66 hostile, 0 at war.
extern uint8_t race_alliance[kRaceCount][kRaceCount];
// How caste c regards caste d: 0 none, 1 decided by the races, 2-4 friendly, 5-10 hostile.
extern uint8_t caste_relation[kCasteCount][kCasteCount];

// Builds the three tables (start-up and every restart).
void alliance_init();
void race_alliance_build();
void caste_relation_build();
void engage_table_build();

uint8_t category_can_engage(int attacker_category, int target_category);

// Race and caste codes above the real ranges ask for a random member of a group.
int race_pick(int race_code);
int caste_pick(int caste_code);
bool race_code_matches(int race_code, int race);
bool caste_code_matches(int caste_code, int caste);
bool codes_hostile(int race_a, int caste_b, int race_c, int caste_d);
// The hostility and friendship rules between an object's codes and another's.
bool codes_hostile_to(int own_race, int own_caste, int race, int caste);
bool codes_friendly_to(int own_race, int own_caste, int race, int caste);

// Race names and three-letter codes for "race_alliance.log"; the player
// subsystem installs them with its name tables.
extern const char* (*seam_race_name)(int race);
extern const char* (*seam_race_code)(int race);
// Loads the race and caste names and officer titles. Default: nothing.
extern void (*seam_load_race_names)();
