// Kill scoring: the points, credits and awards the player's career earns when
// something is destroyed, towed in or captured on the player's watch.
#pragma once
#include <cstdint>

#include "world/session/restart.h"  // stations_captured, reset by the restart

struct dynamic;

void score_kill(dynamic* victim, dynamic* killer);
void score_tow_delivery(dynamic* towed);
void score_station_capture(dynamic* station);
bool pz_list_has_region(int region_index, const dynamic* d);
