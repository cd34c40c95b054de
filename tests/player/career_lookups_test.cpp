// Race standings, caste codes, default stocks and the profile keys of the configuration.
#include <gtest/gtest.h>

#include <string>

#include "player/career_lookups.h"
#include "player/profile_keys.h"
#include "shell/config/customized_config.h"
#include "tests/support/scratch_dir.h"
#include "world/tables/items_table.h"

// Row and column are not interchangeable: (1, 2) gives 174 but (2, 1) gives 180. Indexes run from
// 0 to 21 on both sides. Outside that range the answer is -1, which callers must tell apart from
// 0, a valid standing.
TEST(CareerLookups, RaceStandings) {
    const struct {
        int row, column, standing;
    } rows[] = {{1, 1, 200},  {1, 10, 0},  {2, 1, 180}, {1, 2, 174}, {12, 11, 165}, {13, 5, 100},
                {13, 12, 100}, {13, 13, 0}, {14, 3, 0},  {0, 21, 0},  {21, 21, 0},   {22, 0, -1},
                {0, 22, -1},  {-1, 0, -1}};
    for (const auto& r : rows) EXPECT_EQ(race_standing(r.row, r.column), r.standing) << r.row << "," << r.column;
}

// The profile's caste (an index: 0 EARTHCOM, 1 INSURGENT, 2 MILITARY, 6
// POLICE) and the world's code of it (4 EAR, 7 INS, 0 MIL, 5 POL).
TEST(CareerLookups, CasteCodes) {
    const struct {
        int index, code;
    } rows[] = {{0, 4}, {1, 7}, {2, 0}, {3, 1}, {6, 5}, {7, 6}, {22, 22}};
    // Each pair is checked in both directions, so the two tables must stay inverses of each other.
    // Index 0 gives code 4, and code 4 must lead back to index 0. A change to one table needs the
    // same change in the other.
    for (const auto& r : rows) {
        EXPECT_EQ(caste_code_of_index(r.index), r.code) << r.index;
        EXPECT_EQ(caste_index_of_code(r.code), r.index) << r.code;
    }
    // 22 is the last valid value, so 23 and -1 probe just past each end.
    EXPECT_EQ(caste_code_of_index(23), -1);
    EXPECT_EQ(caste_code_of_index(-1), -1);
    EXPECT_EQ(caste_index_of_code(23), -1);
}

TEST(CareerLookups, ItemDefaultStock) {
    // This relies on items_table being null when the test starts, so it has to come before the
    // table is set below.
    EXPECT_EQ(item_default_stock(26), 0);  // no table loaded
    item_record rows[kItemCount] = {};
    rows[26].default_inventory = 300;
    items_table = rows;
    EXPECT_EQ(item_default_stock(26), 300);
    // kItemCount is one past the last row, so the lookup must refuse it before reading the array.
    EXPECT_EQ(item_default_stock(kItemCount), 0);
    // The rows are local to this test. Without the reset, the global pointer would dangle after it
    // returns.
    items_table = nullptr;
}

TEST(CareerLookups, ProfileKeysReachTheConfiguration) {
    test_support::ScratchDir dir;
    g_config.BuildDefaults("game_config.ini");
    // Each setter has to write under the exact key that is read back below. The sex is passed and
    // read as text, although it looks like a number, while the age is an integer.
    profile_set_age(41);
    profile_set_name("Vance");
    profile_set_sex("1");
    profile_set_asset_model("CARRIER");
    profile_set_primary_launch_scene("SCENE2");
    profile_set_sethsdnavpoint("ALPHA");
    EXPECT_EQ(g_config.GetInt("Age"), 41);
    EXPECT_STREQ(g_config.GetString("Name"), "Vance");
    EXPECT_STREQ(g_config.GetString("Sex"), "1");
    EXPECT_STREQ(g_config.GetString("AssetModel"), "CARRIER");
    EXPECT_STREQ(g_config.GetString("PrimaryLaunchScene"), "SCENE2");
    EXPECT_STREQ(g_config.GetString("Sethsdnavpoint"), "ALPHA");
}
