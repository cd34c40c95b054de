// Who sits at the cockpit of each of the carrier's craft, counted once per
// frame in flight: entry k (1-48) is the station of craft slot k (fighters
// 1-16, shuttles 17-32, ground vehicles 33-48); entry 0 takes everyone
// counted at no matching station.
#pragma once
#include <cstdint>

inline constexpr int kStationEntries = 49;
extern int32_t station_table[kStationEntries];

void crew_station_tally();
bool station_manned(int k);
bool fc_station_manned(int fighter);
bool sc_station_manned(int shuttle);
bool oc_station_manned(int vehicle);
