// A craft's away team: the 64 crew_index places of its player_ship record,
// 255 an empty place.
#pragma once
#include <cstdint>

struct player_ship;

inline constexpr uint8_t kAwayTeamEmpty = 255;

bool away_team_has(const player_ship& craft, int id);
bool away_team_any(const player_ship& craft);
// True when present or stored in the first empty place; false when full.
bool away_team_add(player_ship& craft, int id);
// The first place holding id is emptied; false when absent.
bool away_team_clear(player_ship& craft, int id);
