// Loading and freeing the game data tables as one set: the signed line
// tables, the first-person weapons and gear, and the markets.
#pragma once
#include <cstdint>

// 0, or the result of the first line table that failed (the tables loaded
// before it stay). A second call reads only the loadouts, the first-person
// weapons and gear, and the markets anew.
int16_t game_data_load();
// Frees the line tables and the first-person weapons; the gear sets, asset
// classes and markets stay.
void game_data_free();
