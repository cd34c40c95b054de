/*
 * Exercises craters from the record to the ground: pte2AddCrater files one under a planet and asks
 * for a rebuild, pte2SelectCraters picks those that reach into the window round the viewer, and
 * pte2SetViewer carries out the rebuild that lowers the cells. The fixture loads a site first,
 * because window positions are counted from the viewer's cell. State passes between the calls
 * through pte_state.
 */
#include "scene/terrain/craters.h"
#include "scene/terrain/site_load.h"
#include "scene/terrain/viewer.h"
#include "tests/scene/terrain/terrain_fixture.h"

namespace {

using test_support::basic_site_height;

// Half the width of a planet of size 8: 819200 units, which at 800 units a cell is cell 1024.
constexpr double kCentre = 8 * 204800 / 2;

class Craters : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        load();
        pte2LoadSite("TERRA", 1);  // the viewer in world cell 1024, 1024
    }
    planet_def& terra() { return pte_state.planet_defs[0]; }
};

TEST_F(Craters, RecordsGoToThePlanetOfThatName) {
    // Positions become cells through division by 800: -500 gives 0, where rounding down would give
    // -1, and 2500 gives 3.
    pte2AddCrater("TERRA", -500, 0, 3);
    pte2AddCrater("TERRA", 1700, 2500, 3);
    ASSERT_EQ(terra().craters.size(), 2u);
    EXPECT_EQ(terra().craters[0].cell_x, 0);  // the division truncates towards zero
    EXPECT_EQ(terra().craters[0].id, 0);
    EXPECT_EQ(terra().craters[1].id, 1);
    EXPECT_EQ(terra().craters[1].cell_z, 3);
    EXPECT_TRUE(pte_state.rebuild_request);

    pte2AddCrater("terra2", 0, 0, 3);  // TERRA2 contains TERRA, but the name is TERRA2's
    EXPECT_EQ(pte_state.planet_defs[1].craters.size(), 1u);
    EXPECT_EQ(terra().craters.size(), 2u);
    pte2AddCrater("TERR", 0, 0, 3);
    EXPECT_EQ(terra().craters.size(), 2u);
}

TEST_F(Craters, OnlyCratersReachingIntoTheWindowAreActive) {
    constexpr int r = 3;
    // low_x = cell - 1024 - r: 128 is just outside, 127 just inside.
    pte2AddCrater("TERRA", (1024 + 128 + r) * 800.0 + 1, kCentre, r);
    pte2SelectCraters();
    EXPECT_EQ(pte_state.active_crater_count, 0);
    EXPECT_FLOAT_EQ(terra().craters[0].low_x, 128.0f);
    pte2AddCrater("TERRA", (1024 + 127 + r) * 800.0 + 1, kCentre, r);
    pte2SelectCraters();
    EXPECT_EQ(pte_state.active_crater_count, 1);

    // One crater is active already, so 40 more, a cell apart and starting at the viewer, overfill
    // the active list; the count stops at its limit.
    for (int i = 0; i < 40; ++i) pte2AddCrater("TERRA", kCentre + i * 800, kCentre, r);
    pte2SelectCraters();
    EXPECT_EQ(pte_state.active_crater_count, kMaxActiveCraters);
}

TEST_F(Craters, ACraterSinksTheGroundAndBaresRock) {
    const float before = pte2CellHeight(0, 0);
    EXPECT_FLOAT_EQ(before, basic_site_height(0, 0) * 50.0f);
    // The extra 400 puts the crater in the middle of the viewer's cell, which is window cell 0, 0.
    pte2AddCrater("TERRA", kCentre + 400, kCentre + 400, 10);
    pte2SetViewer(kCentre, 10, kCentre);  // the new crater forces a rebuild
    // The bowl's middle byte is 68: (68 - 128) * 10 / 128 truncates to -4, times 50.
    EXPECT_FLOAT_EQ(pte2CellHeight(0, 0), before - 200.0f);
    EXPECT_EQ(pte_state.cells[0][0].texture, pte_state.ground_texture_count);  // "rock2"
    // Outside the radius the ground is untouched.
    EXPECT_FLOAT_EQ(pte2CellHeight(20, 0), basic_site_height(20, 0) * 50.0f);
}

TEST_F(Craters, ZeroRadiusAndNoProfilesChangeNothing) {
    pte2AddCrater("TERRA", kCentre, kCentre, 0);
    pte2SetViewer(kCentre, 10, kCentre);
    EXPECT_FLOAT_EQ(pte2CellHeight(0, 0), basic_site_height(0, 0) * 50.0f);
}

}  // namespace
