/*
 * Feeds class blocks in INI form to the asset loader and checks the records it builds. Each test
 * writes its text, mounts it, calls assets_ini_load and reads the classes from asset_manager by
 * their place in the file. Name lookups go through seams, which must be set before the load.
 */
#include "world/tables/asset_classes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/world/tables_fixture.h"

namespace {

using test_support::assets_class_block;

TEST_F(TablesTest, AssetClassBlocksFillTheirFields) {
    // Each stub knows one name and answers -1 for others, so NOWHERE stands for a location that
    // cannot be found.
    tables_seams::location_name_index = [](const char* name) { return std::strcmp(name, "BRIG") == 0 ? 12 : -1; };
    tables_seams::system_name_index = [](const char* name) { return std::strcmp(name, "CLOAK") == 0 ? 20 : -1; };
    std::string text = assets_class_block(
        "carrier", "terran", "BCV", "Battlecruiser",
        {"CARGOBAY {2, 5000}", "FUEL {REACTOR, 100, 50}", "FUEL {cloak, 7, 8}", "FUEL {plasma, 1, 2}",
         "POWER {engine, 50, 10}", "POWER {shield control, 30, 5}", "CREW {Officer, 3, 1, CE, XO, TO}",
         "CREW {pilot, 1, 0, Lace}", "CREW {Marine, 40, 2, 1, 2, 3, 4, 5, 6, 7}", "CREW {Cook, 1, 1}",
         "LEXCLUDE {BRIG, NOWHERE}", "SEXCLUDE {CLOAK}", "IEXCLUDE {435, 436}", "LOADOUT {1, 2, 3}",
         "RUPGRADE {5, 6}", "CRAFTS {fighter, terran, Falcon, 0, 4}", "CRAFTS {close air, terran, Ghost, 0, 1}",
         "CRAFTS {probe, terran, Eye, 0, 3}"});
    text += assets_class_block("fighter", "terran", "FC", "Falcon", {});
    write("assets.ini", text);
    mount();
    // The file was written in lower case, so this also shows that the lookup ignores case.
    ASSERT_EQ(assets_ini_load("ASSETS.INI"), 0);
    ASSERT_EQ(asset_manager.Count(), 2);
    const AssetClass& c = *asset_manager.GetClass(0);
    EXPECT_STREQ(c.kind, "carrier");
    EXPECT_STREQ(c.name, "Battlecruiser");
    EXPECT_EQ(c.flag, 0);
    EXPECT_EQ(c.cargo_bays, 2);
    EXPECT_EQ(c.cargo_capacity, 5000);
    EXPECT_EQ(c.weapon_bays, 0);  // no WEAPONBAY block
    // The fuel's name picks the slot, not its order in the file: REACTOR fills 1, cloak 2, and
    // plasma 0 although it comes last. Slot 3 is not named and keeps -1.
    EXPECT_EQ(c.fuel_a[1], 100);
    EXPECT_EQ(c.fuel_b[1], 50);
    EXPECT_EQ(c.fuel_a[2], 7);
    EXPECT_EQ(c.fuel_a[0], 1);
    EXPECT_EQ(c.fuel_a[3], -1);
    EXPECT_EQ(c.FindPower(3).minimum, 10);
    EXPECT_EQ(c.FindPower(3).maximum, 50);
    // FindPower takes a power code, while PowerIndex gives the place in the list: shield control,
    // code 8, is the second POWER line, so 1. Code 0 matches no line and gives 19, and FindPower
    // then returns an entry with an empty name.
    EXPECT_EQ(c.PowerIndex(8), 1);
    EXPECT_EQ(c.PowerIndex(0), 19);
    EXPECT_EQ(c.FindPower(0).name, "");
    EXPECT_EQ(c.crew[0].count, 3);
    // XO has no number here, yet it keeps its place as -1, so TO stays third.
    EXPECT_EQ(c.officers, (std::vector<int32_t>{0, -1, 7}));
    EXPECT_EQ(c.pilots, (std::vector<int32_t>{4}));
    EXPECT_EQ(c.marines, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    // Crew slots go by kind: Marine is the third CREW line but lands in slot 5.
    EXPECT_EQ(c.crew[5].count, 40);
    // Three values are padded with zeros to ten. A class with no LOADOUT line gets an empty list
    // instead, as the fighter below shows.
    EXPECT_EQ(c.loadout, (std::vector<int32_t>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.upgrades[0], (std::vector<int32_t>{5, 6}));
    EXPECT_TRUE(c.upgrades[1].empty());
    EXPECT_EQ(c.excluded_items, (std::vector<int32_t>{435, 436}));
    // Only the front is checked, because the numbers of missing bays are in the same list.
    EXPECT_EQ(c.excluded_locations.front(), 12);
    EXPECT_EQ(c.excluded_systems.front(), 20);
    // Four fighter bays of the matched class and one of a class that is not there.
    ASSERT_EQ(c.GetFighterCount(), 5);
    // The Falcon block comes after the carrier's, so the name has to be matched once later classes
    // are known.
    EXPECT_EQ(c.fighter_classes[0], asset_manager.GetClass(1));
    EXPECT_EQ(c.fighter_classes[3], asset_manager.GetClass(1));
    EXPECT_EQ(c.fighter_classes[4], nullptr);
    EXPECT_EQ(c.GetShuttleCount(), 0);
    EXPECT_TRUE(c.fighter_rows.empty());
    EXPECT_EQ(asset_manager.GetClass(2), nullptr);

    const AssetClass& f = *asset_manager.GetClass(1);
    EXPECT_TRUE(f.loadout.empty());
    EXPECT_EQ(f.marines, std::vector<int32_t>(7, 0));
    EXPECT_EQ(f.fuel_a[1], -1);
}

TEST_F(TablesTest, BayCountsExcludeTheMissingBays) {
    write("assets.ini", assets_class_block("carrier", "t", "C", "Carrier",
                                           {"CRAFTS {fighter, t, Falcon, 0, 4}", "CRAFTS {gv, t, Rover, 0, 16}"}) +
                            assets_class_block("fighter", "t", "F", "Falcon", {}));
    mount();
    ASSERT_EQ(assets_ini_load("assets.ini"), 0);
    const AssetClass& c = *asset_manager.GetClass(0);
    std::vector<int32_t> locations, systems;
    for (int i = 4; i < 16; ++i) {
        locations.push_back(59 + i);
        locations.push_back(33 + i);
        systems.push_back(34 + i);
    }
    // Fighter bays 4-15 and every shuttle bay are missing; all 16 vehicle bays exist.
    std::vector<int32_t> expected_locations;
    for (int i = 0; i < 16; ++i) {
        if (i >= 4) {
            // Each missing fighter bay excludes two locations, and a missing shuttle bay one. The
            // list runs by bay number: bay 0 adds only 75, while bay 4 adds 63, 37 and 79.
            expected_locations.push_back(59 + i);
            expected_locations.push_back(33 + i);
        }
        expected_locations.push_back(75 + i);
    }
    EXPECT_EQ(c.excluded_locations, expected_locations);
    // Only the fighter bays add systems: 38 for bay 4 up to 49 for bay 15.
    EXPECT_EQ(c.excluded_systems, systems);
    EXPECT_EQ(c.GetVehicleCount(), 16);
    EXPECT_EQ(c.vehicle_classes[0], nullptr);  // no "Rover" class
}

// Bad input is cut down or skipped, and the load still returns 0. Overlong text keeps room for its
// terminator, so kind ends at 31 characters and name at 255.
TEST_F(TablesTest, DamagedAssetTokensStayInTheirFields) {
    write("assets.ini", assets_class_block(std::string(50, 'k'), "t", "C", std::string(300, 'n'),
                                           {"NOSUCHKEY {1, 2}", "CRAFTS {fighter, t, X, 0, 2000000000}", "CREW {Officer, 99999, 0, CE}",
                                            "LOADOUT {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}"}) +
                            "CLASS\n{\n  ASSET {cut, short");
    mount();
    ASSERT_EQ(assets_ini_load("assets.ini"), 0);
    ASSERT_EQ(asset_manager.Count(), 2);
    const AssetClass& c = *asset_manager.GetClass(0);
    EXPECT_EQ(std::string(c.kind), std::string(31, 'k'));
    EXPECT_EQ(std::string(c.name), std::string(255, 'n'));
    // A count of two billion is limited to the 16 bays there are.
    EXPECT_EQ(c.GetFighterCount(), 16);
    EXPECT_EQ(c.officers, (std::vector<int32_t>{0}));
    EXPECT_EQ(c.loadout.size(), 10u);
    // The last block ends in the middle of a line with no closing brace, yet it still becomes a
    // class with the fields read so far.
    EXPECT_STREQ(asset_manager.GetClass(1)->kind, "cut");
}

}  // namespace
