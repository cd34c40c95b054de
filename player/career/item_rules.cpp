/*
 * Looks up one item type in the loaded items table, giving zero or an empty name when the table or
 * type is missing.
 */
#include "player/career/item_rules.h"

#include "world/tables/items_table.h"

bool item_type_valid(int type) { return type >= 0 && type < kItemCount; }

int item_volume(int type) {
    return items_table && item_type_valid(type) ? items_table[type].cargo_size() : 0;
}

int item_bay_code(int type) { return items_table && item_type_valid(type) ? items_table[type].cargo_bay : 0; }

const char* item_name(int type) { return items_table && item_type_valid(type) ? items_table[type].name : ""; }
