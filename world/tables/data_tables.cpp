/*
 * Loads the line tables in array order and stops at the first result of 1 or more, so weapons,
 * gear and markets are reached only when all seven line tables succeeded.
 */
#include "world/tables/data_tables.h"

#include "world/tables/bases_table.h"
#include "world/tables/fp_gear_table.h"
#include "world/tables/fp_weapons_table.h"
#include "world/tables/items_table.h"
#include "world/tables/loadouts_table.h"
#include "world/tables/location_names_table.h"
#include "world/tables/market.h"
#include "world/tables/soundfx_table.h"
#include "world/tables/starchart_table.h"
#include "world/tables/systems_table.h"

int16_t game_data_load() {
    int16_t (*const line_tables[])() = {systems_ini_load,  items_ini_load,     navchart_ini_load, navdata_ini_load,
                                        soundfx_ini_load, lbasesmp_ini_load, loadouts_ini_load};
    for (auto load : line_tables)
        if (const int16_t result = load(); result >= 1) return result;
    // Emptied first, so a load without a weapons file does not keep weapons from an earlier load.
    // The gear table has no such reset here and keeps its earlier sets.
    gear_items_free();
    // A missing or wrongly signed weapons or gear file leaves its table as
    // it is and does not stop the load.
    itemmgr_ini_load("ItemMgr.ini");
    fpgear_ini_load("FPGear.ini");
    markets_init();
    return 0;
}

void game_data_free() {
    soundfx_table_free();
    navdata_map_free();
    navchart_free();
    items_table_free();
    systems_table_free();
    lbasesmp_free();
    loadouts_table_free();
    gear_items_free();
}
