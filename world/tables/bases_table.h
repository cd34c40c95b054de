// The bases and stations the player can dock at, from "lbasesmp.ini"; record
// i belongs to star-chart place i, and its name keys that place's market in
// save games.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct lbasesmp_record {
    std::string name;
    std::string region;  // names ending in "Z" are planet surfaces
    std::string race;
    std::string caste;
    std::string text_1;
    std::string text_2;
    std::string text_3;
};

// The records in file order (the empty end record of the file form is not kept).
extern std::vector<lbasesmp_record> lbasesmp_table;
extern bool lbasesmp_loaded;

// 0 loaded or already loaded, 1 failed.
int16_t lbasesmp_ini_load();
void lbasesmp_free();
// Index of the first base, among as many records as there are star-chart
// places, whose name equals the text in any case; -1 when none.
int lbasesmp_index_by_name(const std::string& name);
// Index of the first base (of all records) that the name of the place a
// player is docked at names, kept cut to 11 characters
// (world/tables/dock_names.h); -1 when none.
int lbasesmp_index_by_dock(const std::string& dock);
