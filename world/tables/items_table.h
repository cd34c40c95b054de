// The items table: one row per item type 0-461, read from "items.ini".
#pragma once
#include <cstdint>

inline constexpr int kItemCount = 462;

struct item_record {
    char name[21];
    char category[10];
    uint32_t price;
    uint8_t cargo_bay;
    char item_type[3];
    char sys_component[11];
    uint16_t component_disp;
    uint8_t index_number;
    int16_t default_inventory;
    int16_t maximum_inventory;

    uint16_t cargo_size() const { return component_disp; }
};

// Null until loaded; indexed by item type.
extern item_record* items_table;

// 0 loaded or already loaded, 1 failed (one line in "FatalError.log").
int16_t items_ini_load();
void items_table_free();
uint32_t item_price(int type);
