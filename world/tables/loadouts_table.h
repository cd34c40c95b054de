// Default fighter loadouts by mission code, read from "loadouts.ini".
#pragma once
#include <cstdint>
#include <vector>

struct loadout_row {
    int32_t items[10];
};

// Row n is the default loadout of fighter mission code n.
extern std::vector<loadout_row> loadouts_table;

// Reads the table anew on every call; 0 read, 1 failed.
int16_t loadouts_ini_load();
void loadouts_table_free();
