// Kill scoring: the points, credits and awards the player's career earns when
// something is destroyed, towed in or captured on the player's watch.
#pragma once
#include <cstdint>

struct dynamic;

// Stations captured in the current game (reset by the restart).
extern int32_t stations_captured;

void score_kill(dynamic* victim, dynamic* killer);
void score_tow_delivery(dynamic* towed);
void score_station_capture(dynamic* station);
bool pz_list_has_region(int region_index, const dynamic* d);
