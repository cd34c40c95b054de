// What the mission scripts need of parts not built yet: the script actions
// that give orders, move and spawn objects, change object and world state,
// and speak to the player and the career. Installed by their owners.
#pragma once

#include <cstddef>
#include <cstdint>

struct dynamic;

// Performs one action record for self (the orders, spawning, object, world,
// player and campaign actions); first_navigation is the run's flag that the
// first navigation action clears. Default: logs that it is not built.
extern void (*seam_script_action)(dynamic* self, const uint8_t* record, bool* first_navigation);
// `asset_prefix_name` (front end): the carrier's name in place with the class
// prefix of its caste and race. Default: the name stays.
extern void (*seam_asset_prefix_name)(char* name, size_t size, int caste, int race);
// Hides the weather's falling effect while the tactical map covers the view.
// Default: nothing (no weather is drawn).
extern void (*seam_hide_weather)();

// Puts every hook back to its default.
void mission_seams_reset();
// Names of the hooks still at their defaults.
const char* const* mission_seams_missing(int* count);
