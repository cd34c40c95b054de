// The first-person gear sets of "FPGear.ini": per career, the kit profiles
// that the commander carries on foot.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "world/tables/parseable.h"

struct fp_gear_item {
    std::string name;
    float value;
    int32_t count;
    int32_t extra;
    int32_t item_type;
};

struct fp_gear_set {
    std::string name;
    // standard, primary, secondary, auxiliary, ammo, armor
    std::vector<fp_gear_item> lists[6];
};

struct fp_gear_career {
    std::string career;
    std::vector<fp_gear_set> profiles;
};

extern std::vector<fp_gear_career> fp_gear_table;

class FPGearParser final : public Parseable {
public:
    virtual int Parse(const char* text);
    static void ReadItemList(const char* profile, const char* key, std::vector<fp_gear_item>& list);
};

// -1 missing file, 1 bad signature (logged), 0 parsed.
int32_t fpgear_ini_load(const char* file_name);

// The career's entry (any case), or null.
const fp_gear_career* fp_gear_find(const std::string& career);
// Profile i when below the profile count, else profile 0; null without profiles.
const fp_gear_set* fp_gear_profile(const fp_gear_career& career, int i);
// Empties the kit counts and sets kit[item_type] = count for every item of
// the six lists in order (a later item of a type replaces an earlier one).
void fp_gear_apply(const fp_gear_set& set, int16_t* kit, int kit_size);
