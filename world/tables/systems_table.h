// The ship systems table: for each of the 107 repairable systems of the
// carrier and its craft, the parts it is built from and its repair factor.
#pragma once
#include <cstdint>

inline constexpr int kSystemRowCount = 107;
inline constexpr int kSystemPartSlots = 20;
inline constexpr int16_t kNoPart = 999;

struct system_def {
    char name[30];
    int16_t part_count;
    int16_t parts[kSystemPartSlots];
    int16_t repair_factor;
};

// Null until loaded; indexed by systems row.
extern system_def* systems_table;

// Rows 0-64 the carrier, 65-80 a fighter, 81-92 a shuttle, 93-106 a ground vehicle.
extern const char* const kSystemNames[kSystemRowCount];

// 0 loaded or already loaded, 1 failed (one line in "FatalError.log").
int16_t systems_ini_load();
void systems_table_free();
