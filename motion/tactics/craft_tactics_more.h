// The craft tactics of waypoints, orbits, planet exits, landings, stops with
// their dust-off countdown, team drops, beaming and the simple walking cycle:
// the branches of the craft tactics step that the dispatch hands on by code.
#pragma once
#include <cstdint>

struct dynamic;

// Runs tactic t (3, 4, 6, 9, 10, 12-15, 18-25) for one world step; other codes do nothing.
void dyn_tac_craft_more(dynamic* d, int tactic, int32_t step_ms);

// The walking cycle, tactics 18-24 (persons walk it too).
void walk_tactic_step(dynamic* d, int tactic, int32_t step_ms);
// An object whose beam-up has run leaves the region (the player's probes
// there report it); the commander is back aboard the carrier.
void beam_up_finished(dynamic* d);

// The dust-off messages of a stopped craft.
inline constexpr const char* kDustOffSeconds = "%s, DUST-OFF IN %d SECONDS";
inline constexpr const char* kDustOffMinutes = "%s, DUST-OFF IN %d MINUTES";
inline constexpr const char* kDustOffCount = "%s, DUST-OFF IN %d...";
