// The first-person equipment of "ItemMgr.ini": one gear_item per WEAPON
// block, with its firing modes and sounds; and the ITM name table shared
// with "FPGear.ini".
#pragma once
#include <cstdint>
#include <vector>

#include "world/tables/parseable.h"

struct gear_mode {
    int32_t ammo_type;
    int32_t value_a;
    float value_b;
    float value_c;
    int32_t capacity;
    float value_d;
    int32_t value_e;
    float value_f;
    char name[32];
};

struct gear_item {
    char model[32];
    int32_t item_type;
    char suffix_a[32];
    char suffix_b[32];
    int32_t mode_count;
    gear_mode modes[4];
    char sounds[6][32];
};

// The records in file order; empty before the first load or without the file.
extern std::vector<gear_item> gear_items;

class ItemMgrParser final : public Parseable {
public:
    virtual int Parse(const char* text);
};

// -1 missing file, 1 bad signature (logged), 0 parsed.
int32_t itemmgr_ini_load(const char* file_name);
void gear_items_free();

// "-1" gives -1, a name of the table its item type (any case), any other 0.
int32_t itm_name_to_type(const char* name);
