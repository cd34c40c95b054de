// First-person weapons ("ItemMgr.ini") and gear sets ("FPGear.ini").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/tables_fixture.h"
#include "world/tables/fp_gear_table.h"
#include "world/tables/fp_weapons_table.h"

namespace {

using namespace test_support;

// Names match in either case. "-1" maps to -1, while an unknown or empty name gives 0, so callers
// can tell the two apart.
TEST(ItmNames, MapToItemTypes) {
    const struct {
        const char* name;
        int type;
    } cases[] = {{"-1", -1},
                 {"ITM_MEDPAK", 25},
                 {"itm_nutripak", 26},
                 {"ITM_ARMOR_REPAIR_UNIT", 96},
                 {"ITM_FPI_ARMOR_KEV", 290},
                 {"ITM_FPW_AMMO_T1CLIP", 309},
                 {"ITM_FPW_XN32_RIFLE", 344},
                 {"ITM_UNKNOWN", 0},
                 {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(itm_name_to_type(c.name), c.type) << c.name;
}

// Covers the order of the records, the fields of each fire mode and the mapping of ammo names to
// item types.
TEST_F(TablesTest, WeaponBlocksBecomeRecordsInFileOrder) {
    weapon_entry rifle{"ZS10", "ITM_FPW_ZS10_RIFLE", "rifle", "zs10", {}, {"s0", "s1", "s2", "s3", "s4", "s5"}};
    rifle.modes.push_back({"ITM_FPW_AMMO_T1CLIP", 1, 0.5f, 2.0f, 30, 1.5f, 3, 0.25f, "AUTO"});
    rifle.modes.push_back({"-1", 2, 0.75f, 1.0f, 10, 1.0f, 1, 0.5f, "SINGLE"});
    weapon_entry other{"GRENADE", "ITM_FPW_GRENADES_F", "a", "b", {}, {"x", "x", "x", "x", "x", "x"}};
    // The ammo name is no known item, so its type must load as 0, unlike the rifle's second mode,
    // where "-1" stays -1.
    other.modes.push_back({"NOT_AN_ITM", 0, 0, 0, 1, 0, 0, 0, "THROW"});
    // A WEAPON key nested in another block is no record of its own.
    std::string nested = "HOLDER\n{\n" + itemmgr_block(other) + "}\n";
    // The file holds three weapon blocks, one of them inside HOLDER. Only the two at the top level
    // may count, hence the size of 2 below.
    write("ItemMgr.ini", "; weapons\n" + itemmgr_block(rifle) + nested + itemmgr_block(other));
    mount();
    // The file was written as "ItemMgr.ini" and is opened here in small letters, so the lookup
    // must ignore case.
    ASSERT_EQ(itemmgr_ini_load("itemmgr.ini"), 0);
    ASSERT_EQ(gear_items.size(), 2u);
    const gear_item& r = gear_items[0];
    EXPECT_STREQ(r.model, "ZS10");
    EXPECT_EQ(r.item_type, 321);
    EXPECT_STREQ(r.suffix_a, "rifle");
    EXPECT_EQ(r.mode_count, 2);
    EXPECT_EQ(r.modes[0].ammo_type, 309);
    EXPECT_EQ(r.modes[0].capacity, 30);
    EXPECT_FLOAT_EQ(r.modes[0].value_f, 0.25f);
    EXPECT_STREQ(r.modes[0].name, "AUTO");
    EXPECT_EQ(r.modes[1].ammo_type, -1);
    EXPECT_STREQ(r.modes[1].name, "SINGLE");
    EXPECT_STREQ(r.modes[2].name, "");  // modes 2 and 3 not in use
    EXPECT_STREQ(r.sounds[5], "s5");
    EXPECT_EQ(gear_items[1].modes[0].ammo_type, 0);
}

// Feeds a model name of 100 characters, a sound name of 40 and six modes into fields that keep 31
// characters and four modes. The excess must be dropped without touching the neighbouring fields,
// which is why the item type between them is checked as well.
TEST_F(TablesTest, OverlongWeaponTokensAndExtraModesStayInTheirFields) {
    weapon_entry w{std::string(100, 'M'), "ITM_MEDPAK", "a", "b", {}, {std::string(40, 'S'), "", "", "", "", ""}};
    for (int i = 0; i < 6; ++i) w.modes.push_back({"-1", i, 0, 0, i, 0, 0, 0, "MODE" + std::to_string(i)});
    write("ItemMgr.ini", itemmgr_block(w));
    mount();
    ASSERT_EQ(itemmgr_ini_load("ItemMgr.ini"), 0);
    ASSERT_EQ(gear_items.size(), 1u);
    // Building a std::string reads up to the terminator, so a length of exactly 31 also shows that
    // the cut text was terminated.
    EXPECT_EQ(std::string(gear_items[0].model), std::string(31, 'M'));
    EXPECT_EQ(gear_items[0].item_type, 25);
    EXPECT_EQ(std::string(gear_items[0].sounds[0]), std::string(31, 'S'));
    EXPECT_EQ(gear_items[0].mode_count, 4);
    // The first four modes are kept, so the last one is MODE3, and MODE4 and MODE5 are dropped.
    EXPECT_STREQ(gear_items[0].modes[3].name, "MODE3");
}

// Follows a gear file from loading through the search for a career to filling a kit from one of
// its profiles. List 4 holds the AMMO block and list 5 the ARMOR block.
TEST_F(TablesTest, GearProfilesListsAndTheirUse) {
    gear_profile_entry first{"FIRST", {}};
    first.lists[0] = {{"MEDPAK", 1.5f, 2, 7, "ITM_MEDPAK"}};
    // Two items share one type with counts 6 and 9, to show which of them reaches the kit.
    first.lists[4] = {{"CLIP", 1, 6, 0, "ITM_FPW_AMMO_T1CLIP"}, {"CLIP AGAIN", 1, 9, 0, "ITM_FPW_AMMO_T1CLIP"}};
    first.absent[5] = true;  // no ARMOR block
    gear_profile_entry second{"SECOND", {}};
    second.lists[5] = {{"VEST", 1, 1, 0, "ITM_FPI_ARMOR_KEV"}};
    write("FPGear.ini", fpgear_block("Commander", {first, second}) + fpgear_block("Marine", {second}));
    mount();
    ASSERT_EQ(fpgear_ini_load("FPGear.ini"), 0);
    ASSERT_EQ(fp_gear_table.size(), 2u);
    // The file says "Commander", so finding it in capitals shows that careers are matched without
    // regard to case.
    const fp_gear_career* career = fp_gear_find("COMMANDER");
    ASSERT_NE(career, nullptr);
    ASSERT_EQ(career->profiles.size(), 2u);
    const fp_gear_set& set = career->profiles[0];
    EXPECT_EQ(set.name, "FIRST");
    ASSERT_EQ(set.lists[0].size(), 1u);
    EXPECT_EQ(set.lists[0][0].name, "MEDPAK");
    EXPECT_FLOAT_EQ(set.lists[0][0].value, 1.5f);
    EXPECT_EQ(set.lists[0][0].extra, 7);
    EXPECT_EQ(set.lists[0][0].item_type, 25);
    // A block missing from the file must load as an empty list and must not shift the lists around
    // it.
    EXPECT_TRUE(set.lists[5].empty());
    EXPECT_EQ(career->profiles[1].lists[5][0].item_type, 290);

    // The kit is indexed by item type and holds counts. Only the entries that the checks read
    // matter, so the rest is left unset.
    int16_t kit[462];
    // No item of the profile has type 100, so this count must be cleared when the profile is
    // applied.
    kit[100] = 5;
    fp_gear_apply(*fp_gear_profile(*career, 0), kit, 462);
    EXPECT_EQ(kit[100], 0);
    // The medpack has type 25 and count 2; its value of 1.5 and its extra of 7 play no part in the
    // kit.
    EXPECT_EQ(kit[25], 2);
    EXPECT_EQ(kit[309], 9);  // the later item of a type wins
    // The career has two profiles, so index 5 falls back to the first one and the result can be
    // used without a null check.
    EXPECT_EQ(fp_gear_profile(*career, 5)->name, "FIRST");  // beyond the count: profile 0
    EXPECT_EQ(fp_gear_find("nobody"), nullptr);
}

TEST_F(TablesTest, GearWithoutCareerOrProfileNameReadsEmptyTexts) {
    // A GEAR block without CAREER and a PROFILE without NAME.
    write("FPGear.ini",
          "GEAR\n{\n  PROFILE\n  {\n    AMMO\n    {\n      ITEM {CLIP, 1, 6, 0, ITM_FPW_AMMO_T1CLIP}\n    }\n  }\n}\n"
          "GEAR\n{\n  CAREER {Marine}\n  PROFILE\n  {\n  }\n}\n");
    mount();
    ASSERT_EQ(fpgear_ini_load("FPGear.ini"), 0);
    // The block without a career keeps its row, so the row numbers still follow the file.
    ASSERT_EQ(fp_gear_table.size(), 2u);
    EXPECT_EQ(fp_gear_table[0].career, "");
    ASSERT_EQ(fp_gear_table[0].profiles.size(), 1u);
    EXPECT_EQ(fp_gear_table[0].profiles[0].name, "");
    ASSERT_EQ(fp_gear_table[0].profiles[0].lists[4].size(), 1u);
    // The fields of an ITEM are name, value, count, extra and type, so the 6 in the third place is
    // the count.
    EXPECT_EQ(fp_gear_table[0].profiles[0].lists[4][0].count, 6);
    EXPECT_EQ(fp_gear_table[1].career, "Marine");
    ASSERT_EQ(fp_gear_table[1].profiles.size(), 1u);
    EXPECT_EQ(fp_gear_table[1].profiles[0].name, "");
}

}  // namespace
