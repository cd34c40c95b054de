// Small lookups the career and the displays share: how each race regards
// each other race, and the default stock of an item row.
#pragma once
#include <cstdint>

// The standing of race `row` (a base's owner) towards race `column` (the
// player), 0-200 with 100 neutral; -1 when either code is outside 0-21. A
// base of another race serves the player above 99.
int32_t race_standing(int row, int column);
// The default inventory of an items.ini row; 0 before the table is loaded.
uint16_t item_default_stock(int row);
