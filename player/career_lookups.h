// Small lookups the career and the displays share: how each race regards
// each other race, the world's caste code of the player's caste, and the
// default stock of an item row.
#pragma once
#include <cstdint>

// The standing of race `row` (a base's owner) towards race `column` (the
// player), 0-200 with 100 neutral; -1 when either code is outside 0-21. A
// base of another race serves the player above 99.
int32_t race_standing(int row, int column);
// The player's caste is kept as an index into the caste code list (0
// EARTHCOM, 1 INSURGENT, 2 MILITARY, ...); the world's objects carry the
// code (4 EAR, 7 INS, 0 MIL, ...). The code of an index, -1 outside the
// list; the first index holding a code, -1 for none.
int caste_code_of_index(int index);
int caste_index_of_code(int code);
// The default inventory of an items.ini row; 0 before the table is loaded.
uint16_t item_default_stock(int row);
