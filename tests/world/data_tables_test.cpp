/*
 * Writes a small, complete set of table files, damages or removes some of them, and checks which
 * tables game_data_load fills, what it returns and what lands in FatalError.log. Files must be
 * written before mount, and mount must come before a load. The tables are globals, and a later
 * load keeps some of them as they are, so a test that loads several sets has to free them in
 * between. Failures fall into two groups: those of line tables stop the load, while those of gear
 * and asset files leave it running.
 */
#include "world/tables/data_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/writers/item_names.h"
#include "tests/world/tables_fixture.h"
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

namespace {

using test_support::write_table_set;

// Covers the tables whose failure stops the load. Gear and markets are left out and have to be
// checked separately.
bool line_tables_loaded() {
    return items_table && systems_table && !star_systems.empty() && location_names && !soundfx_table.empty() &&
           lbasesmp_loaded && !loadouts_table.empty();
}

TEST_F(TablesTest, TheSmallSetLoadsEveryTable) {
    write_table_set(dir_.path());
    mount();
    ASSERT_EQ(game_data_load(), 0);
    EXPECT_TRUE(line_tables_loaded());
    EXPECT_STREQ(items_table[25].name, "MEDICAL PACK");
    EXPECT_STREQ(items_table[461].name, "ITEM 461");
    EXPECT_STREQ(systems_table[106].name, "HULL/ARMOR");
    EXPECT_EQ(systems_table[106].repair_factor, 10);
    EXPECT_EQ(planet_row_count, test_support::kTableSetPlaces);
    EXPECT_EQ(lbasesmp_table.size(), size_t(test_support::kTableSetPlaces));
    EXPECT_EQ(markets.size(), size_t(test_support::kTableSetPlaces));
    EXPECT_EQ(gear_items.size(), 2u);
    ASSERT_EQ(fp_gear_table.size(), 1u);
    EXPECT_EQ(fp_gear_table[0].profiles.size(), 2u);
    EXPECT_EQ(fp_gear_table[0].profiles[0].lists[1].size(), 1u);
    // Loaded by a call of its own, as game_data_load does not read this file.
    EXPECT_EQ(assets_ini_load("assets.ini"), 0);
    EXPECT_EQ(asset_manager.Count(), 5);  // the carrier, its three craft and the pilots' craft
    EXPECT_EQ(fatal_log(), "");
}

// Every item type the computers list (categories 0-7 hold types 0-460) reads
// back with a name of its own, where an unnamed one showed "ITEM nnn".
TEST_F(TablesTest, TheSmallSetNamesEveryListedItem) {
    write_table_set(dir_.path());
    mount();
    ASSERT_EQ(game_data_load(), 0);
    std::set<std::string> names;
    // 460 is the last listed type; 461 still shows the placeholder "ITEM 461" in the test above.
    for (int type = 0; type <= 460; ++type) {
        const std::string name = items_table[type].name;
        EXPECT_FALSE(name.empty()) << "item " << type;
        EXPECT_NE(name.rfind("ITEM ", 0), 0u) << "item " << type << " is unnamed";
        // insert reports false in second when the name is already in the set, which catches two
        // types sharing a name.
        EXPECT_TRUE(names.insert(name).second) << "item " << type << " shares its name " << name;
        EXPECT_EQ(name, test_support::table_set_item_name(type)) << "a name cut to the table's 20 characters";
    }
    EXPECT_STREQ(items_table[25].name, "MEDICAL PACK");
    EXPECT_STREQ(items_table[30].name, "REPAIR KIT");
    EXPECT_STREQ(items_table[454].name, "PILOT");
    EXPECT_STREQ(items_table[460].name, "PRISONER");
}

// Each line table's failure stops the load right there with its own line,
// and the tables before it stay loaded.
TEST_F(TablesTest, AFailingLineTableStopsTheLoadWithItsLine) {
    const struct {
        const char* file;
        bool missing;  // else its signature is broken
        const char* line;
    } cases[] = {
        {"navchart.ini", false, "File NAVCHART.INI authenticity verification failed\n"},
        {"systems.ini", true, "unable to access SYSTEMS.INI\n"},
        {"items.ini", false, "File ITEMS.INI authenticity verification failed\n"},
        {"soundfx.ini", true, "unable to access SOUNDFX.INI\n"},
        {"loadouts.ini", false, "File LOADOUTS.INI authenticity verification failed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case has its own directory instead of the fixture's, which is why fs_init and
        // fs_shutdown are called by hand here.
        test_support::ScratchDir dir;
        write_table_set(dir.path());
        // The added line changes the contents while the signature stays the same, so verification
        // fails although the original rows are intact.
        const std::string bytes = dir.read(c.file);
        if (c.missing)
            std::filesystem::remove(dir.path() / c.file);
        else
            dir.write(c.file, bytes + "tampered\n");
        fs_init();
        EXPECT_EQ(game_data_load(), 1);
        fs_shutdown();
        // Compares the whole log, so a second message from a table further on would fail the case.
        EXPECT_EQ(dir.read("FatalError.log"), c.line);
        // Tables loaded before the failure stay in memory and would not be read again, so the next
        // case needs them freed.
        game_data_free();
    }
}

TEST_F(TablesTest, BadStarChartLeavesItemsAndSystemsButNothingAfter) {
    write_table_set(dir_.path());
    write_raw("NAVCHART.INI", "0123456789ABCDEF0123456789ABCDEF\n:SOL,HUMAN,X,Y,1,0,0,IMG,0,0\n$\n");
    // The two names differ in case and are separate files on Linux; removing the signed one leaves
    // the bad one to be found.
    std::filesystem::remove(dir_.path() / "navchart.ini");
    mount();
    EXPECT_EQ(game_data_load(), 1);
    EXPECT_EQ(fatal_log(), "File NAVCHART.INI authenticity verification failed\n");
    // Items and systems are read before the star chart and survive its failure; the tables checked
    // below come after it and are never reached.
    EXPECT_NE(items_table, nullptr);
    EXPECT_NE(systems_table, nullptr);
    EXPECT_TRUE(star_systems.empty());
    EXPECT_EQ(location_names, nullptr);
    EXPECT_TRUE(soundfx_table.empty());
    EXPECT_FALSE(lbasesmp_loaded);
    EXPECT_TRUE(loadouts_table.empty());
    EXPECT_TRUE(markets.empty());
}

TEST_F(TablesTest, MissingOrBadBlockFilesDoNotStopTheLoad) {
    write_table_set(dir_.path());
    std::filesystem::remove(dir_.path() / "ItemMgr.ini");
    write_raw("FPGear.ini", "not signed\nGEAR {x}\n");
    write_raw("assets.ini", "not signed\n");
    mount();
    EXPECT_EQ(game_data_load(), 0);
    EXPECT_TRUE(gear_items.empty());
    EXPECT_TRUE(fp_gear_table.empty());
    EXPECT_EQ(markets.size(), size_t(test_support::kTableSetPlaces));
    // A missing file gives -1 and adds nothing to the log, while the failed signature on the next
    // line gives 1 and a message.
    EXPECT_EQ(itemmgr_ini_load("ItemMgr.ini"), -1);
    EXPECT_EQ(assets_ini_load("assets.ini"), 1);
    EXPECT_EQ(fatal_log(),
              "File FPGear.INI authenticity verification failed\n"
              "File ASSETS.INI authenticity verification failed\n");
}

TEST_F(TablesTest, SecondLoadRereadsOnlyLoadoutsGearAndMarkets) {
    write_table_set(dir_.path());
    mount();
    ASSERT_EQ(game_data_load(), 0);
    // Comparing addresses after the second load shows that these two tables were kept, which
    // comparing contents could not tell.
    const item_record* items = items_table;
    const system_def* systems = systems_table;
    const size_t loadouts = loadouts_table.size();
    // Emptied by hand, so finding them full again proves that the second load read them.
    loadouts_table.clear();
    gear_items.clear();
    markets.clear();
    ASSERT_EQ(game_data_load(), 0);
    EXPECT_EQ(items_table, items);
    EXPECT_EQ(systems_table, systems);
    EXPECT_EQ(loadouts_table.size(), loadouts);
    EXPECT_EQ(gear_items.size(), 2u);
    EXPECT_EQ(markets.size(), size_t(test_support::kTableSetPlaces));
}

TEST_F(TablesTest, ErrorLogStartsAfreshOncePast16KiB) {
    write_raw("FatalError.log", std::string(16384, 'x'));
    mount();
    EXPECT_EQ(systems_ini_load(), 1);
    // The message "unable to access SYSTEMS.INI" with its line end is 29 bytes. A log of exactly
    // 16384 bytes is still added to, as the size is compared before writing.
    EXPECT_EQ(fatal_log().size(), 16384u + 29u);  // appended: not over the limit yet
    // The log now has 16413 bytes, over the limit, so this message replaces the old contents.
    EXPECT_EQ(items_ini_load(), 1);
    EXPECT_EQ(fatal_log(), "unable to access ITEMS.INI\n");
}

}  // namespace
