/*
 * Keeps a craft's away team as a set of ids in the crew_ids array: adding looks the id up first,
 * so a second add changes nothing.
 */
#include "menus/ingame/away_team.h"

#include "world/player_ship.h"

bool away_team_has(const player_ship& craft, int id) {
    for (uint8_t place : craft.crew_ids)
        if (place == id) return true;
    return false;
}

bool away_team_any(const player_ship& craft) {
    for (uint8_t place : craft.crew_ids)
        if (place != kAwayTeamEmpty) return true;
    return false;
}

bool away_team_add(player_ship& craft, int id) {
    if (away_team_has(craft, id)) return true;
    for (uint8_t& place : craft.crew_ids)
        if (place == kAwayTeamEmpty) {
            // The cast keeps eight bits, so an id must be 0 to 254 to read back unchanged.
            place = uint8_t(id);
            return true;
        }
    return false;
}

bool away_team_clear(player_ship& craft, int id) {
    for (uint8_t& place : craft.crew_ids)
        if (place == id) {
            place = kAwayTeamEmpty;
            return true;
        }
    return false;
}
