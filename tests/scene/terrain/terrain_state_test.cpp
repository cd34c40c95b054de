// The terrain state's large tables: untouched until used, cleared by a reset.
#include <gtest/gtest.h>

#include <cstdlib>

#include "scene/terrain/pte_state.h"
#include "tests/support/resident_pages.h"

using test_support::resident_pages;

TEST(TerrainState, ItsTablesAreNotTouchedBeforeTheProgramUsesThem) {
    // A fresh process, as the program starts: static construction is all
    // that has run (the check runs in a child that runs this test alone).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const pte_tables& tables = pte_state;
            const size_t pages = resident_pages(&tables, sizeof tables);
            std::_Exit(pages < 16 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, "fast");
}

TEST(TerrainState, AResetClearsTheTablesAndRestoresTheStart) {
    pte_state.site_heights[100] = 7;
    pte_state.cells[3][4].height = 12.5f;
    pte_state.cells[3][4].texture = 9;
    pte_state.ground_textures[2].heights[5] = 3;
    pte_state.crater_slots[1].data[40] = 1;
    pte_state.terrain_map[17] = 0xabcd;
    pte_state.land_mask[kGridCells * kGridCells - 1] = 1;
    pte_state.view_radius = 3;
    pte2InitState();
    EXPECT_EQ(pte_state.site_heights[100], 0);
    EXPECT_EQ(pte_state.cells[3][4].height, 0.0f);
    EXPECT_EQ(pte_state.cells[3][4].texture, 0);
    EXPECT_EQ(pte_state.ground_textures[2].heights[5], 0);
    EXPECT_EQ(pte_state.crater_slots[1].data[40], 0);
    EXPECT_EQ(pte_state.terrain_map[17], 0u);
    EXPECT_EQ(pte_state.land_mask[kGridCells * kGridCells - 1], 0u);
    EXPECT_EQ(pte_state.view_radius, 12);
    EXPECT_EQ(pte_state.special_textures[0], 255);
    EXPECT_FLOAT_EQ(pte_state.viewer_x, 100.0f);
}
