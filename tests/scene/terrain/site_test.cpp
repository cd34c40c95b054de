#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "scene/terrain/clock_weather.h"
#include "scene/terrain/pte_files.h"
#include "scene/terrain/site_load.h"
#include "scene/terrain/viewer.h"
#include "shell/run_mode.h"
#include "tests/scene/terrain/terrain_fixture.h"

namespace {

using test_support::basic_site_height;
using test_support::basic_terrain_files;
using test_support::terrain_files;

using SiteLoad = TerrainTest;

constexpr double kTerraCentre = 8 * 204800 / 2;

TEST_F(SiteLoad, LoadingPutsTheViewerAtTheCentreUnderFairWeather) {
    load();
    pte_state.time_of_day = 300;
    pte2LoadSite("Terra", 1);
    ASSERT_NE(pte_state.current_planet, nullptr);
    EXPECT_STREQ(pte_state.site_name, "TERRA");
    EXPECT_EQ(pte_state.planet_width, 8 * 204800);
    EXPECT_EQ(pte_state.day_length, 1000);
    EXPECT_EQ(pte_state.weather, 128);
    EXPECT_EQ(pte_state.time_of_day, 0);
    EXPECT_TRUE(pte_state.site_loaded);
    EXPECT_EQ(pte_state.origin_x, kTerraCentre);
    EXPECT_EQ(pte_state.origin_z, kTerraCentre);
    EXPECT_EQ(pte_state.tile_x, 4);
    EXPECT_EQ(pte_state.viewer_cell_x, 0);
    // Placed at height 10 below the ground at the centre (the site byte times
    // 50): half a unit above that ground.
    const float ground = basic_site_height(0, 0) * 50.0f;
    EXPECT_FLOAT_EQ(pte_state.ground_height, ground);
    EXPECT_FLOAT_EQ(pte_state.viewer_y, ground + 0.5f);
    EXPECT_EQ(pte_state.site_heights[3 * 1024 + 7], basic_site_height(7, 3));
    EXPECT_EQ(pte_state.ground_textures[0].heights[5], 0x10);
    EXPECT_STREQ(pte_state.ground_textures[2].name, "rock2");
    EXPECT_TRUE(boxes.empty());

    // Without the load mode the clock keeps its time.
    pte_state.time_of_day = 300;
    pte2LoadSite("TERRA", 0);
    EXPECT_EQ(pte_state.time_of_day, 300);
    EXPECT_EQ(pte_state.weather, 128);
}

TEST_F(SiteLoad, NamesMatchWholeWithoutRegardToCase) {
    load();
    pte2LoadSite("terra2", 1);
    EXPECT_EQ(pte_state.current_planet_index, 1);
    pte2LoadSite("TERRA2X", 1);  // contains TERRA2 but is not it: the first planet
    EXPECT_EQ(pte_state.current_planet_index, 0);
}

TEST_F(SiteLoad, AGasGiantHasNoGround) {
    load();
    pte2LoadSite("TERRA", 1);
    pte2LoadSite("JOVE", 1);  // JOVE has no site file to read
    EXPECT_STREQ(pte_state.site_name, "JOVE");
    EXPECT_TRUE(std::all_of(std::begin(pte_state.site_heights), std::end(pte_state.site_heights),
                            [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(pte2GroundHeight(1000.0f, 5000.0f), 0.0f);
    EXPECT_EQ(pte2GroundHeightAtWorld(300000.0, 400000.0), 0.0f);
}

TEST_F(SiteLoad, NegatedMapsAndPlanetHeights) {
    terrain_files f = basic_terrain_files();
    f.defs.insert(f.defs.end(), {"[planet]", "name DEEP", "type ROCKY", "size 4", "heightmap -terrain1",
                                 "gheightmap -world1", "[endplanet]"});
    f.raw["world1.ghm"] = test_support::planet_height_map([](int x, int z) { return static_cast<uint8_t>(x + z); });
    load(f);
    pte2LoadSite("DEEP", 1);
    EXPECT_EQ(pte_state.site_heights[0], static_cast<uint8_t>(256 - basic_site_height(0, 0)));
    EXPECT_EQ(pte2PlanetHeightByte(3, 2), static_cast<uint8_t>(256 - 5));
    EXPECT_EQ(pte2PlanetHeightByte(512 + 3, 256 + 2), pte2PlanetHeightByte(3, 2));
    // Interpolated between the bytes of the map (negated 0 stays 0).
    const double column = pte_state.planet_width / 512.0;
    EXPECT_FLOAT_EQ(pte2PlanetHeight(10.5 * column, 20 * pte_state.planet_width / 256.0),
                    (static_cast<uint8_t>(256 - 30) + static_cast<uint8_t>(256 - 31)) / 2.0f);
}

// A damaged climate scale: the ground it builds keeps finite heights (an
// infinite scale made them infinite, or no number where a site byte met the
// water level, and their integer terms undefined).
TEST_F(SiteLoad, AClimateScalePastItsRangeBuildsFiniteGround) {
    for (const char* scale : {"1e68", "-1e68", "inf", "nan"}) {
        SCOPED_TRACE(scale);
        terrain_files f = basic_terrain_files();
        const auto line = std::find(f.types.begin(), f.types.end(), std::string("scale 1.0"));
        ASSERT_NE(line, f.types.end());
        *line = std::string("scale ") + scale;
        load(f);
        pte2LoadSite("TERRA", 1);
        ASSERT_TRUE(pte_state.site_loaded);
        int infinite = 0;
        for (const auto& column : pte_state.cells)
            for (const pte_cell& cell : column) infinite += std::isfinite(cell.height) ? 0 : 1;
        EXPECT_EQ(infinite, 0);
    }
}

// A damaged water level floods (or drains) the site as the deepest level the
// ground's integer terms hold does: past it, the depth doubled and scaled left
// an int (and the level's own subtraction overflowed at the lowest).
TEST_F(SiteLoad, AWaterLevelPastItsRangeBuildsTheGroundOfTheHeldLevel) {
    const auto cells_at = [this](const char* level) {
        terrain_files f = basic_terrain_files();
        *std::find(f.defs.begin(), f.defs.end(), std::string("waterlevel 0")) = std::string("waterlevel ") + level;
        load(f);
        pte2LoadSite("TERRA", 1);
        std::vector<float> heights;
        for (const auto& column : pte_state.cells)
            for (const pte_cell& cell : column) heights.push_back(cell.height);
        return heights;
    };
    for (const auto& [level, held] : {std::pair{"2147483647", "3500"}, std::pair{"99999999999", "3500"},
                                      std::pair{"-2147483648", "-3500"}}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(cells_at(level), cells_at(held));
    }
}

TEST_F(SiteLoad, AMissingGroundTableIsReportedAndLoadingGoesOn) {
    terrain_files f = basic_terrain_files();
    f.raw.erase("grass_fm.raw");
    load(f);
    pte2LoadSite("TERRA", 1);
    EXPECT_TRUE(pte_state.site_loaded);
    EXPECT_EQ(boxes, std::vector<std::string>{"PTE2 Error: 1 Cannot find file grass_fm.raw"});
}

TEST_F(SiteLoad, DestroyingFindsThePlanetByItsWholeName) {
    terrain_files f = basic_terrain_files();
    f.types.insert(f.types.end(), {"[planettype]", "type DESTROYED", "[endplanettype]"});
    load(f);
    pte2LoadSite("TERRA", 1);
    pte2SetViewer(kTerraCentre + 5000, 10, kTerraCentre);

    // TERRA2 is not current: its definition changes, TERRA (whose name it contains) does not.
    pte2DestroyPlanet("terra2");
    EXPECT_EQ(pte_state.planet_defs[1].destroyed, 1);
    EXPECT_STREQ(pte_state.planet_defs[1].type->name, "DESTROYED");
    EXPECT_STREQ(pte_state.planet_defs[1].planet_bitmap, "ptype18");
    EXPECT_EQ(pte_state.planet_defs[0].destroyed, 0);
    EXPECT_STREQ(pte_state.current_type->name, "ROCKY");
    pte2DestroyPlanet("TERR");  // no planet of that name
    EXPECT_EQ(pte_state.planet_defs[0].destroyed, 0);

    // The current planet reloads in place.
    pte2DestroyPlanet("TERRA");
    EXPECT_STREQ(pte_state.current_type->name, "DESTROYED");
    EXPECT_EQ(pte_state.origin_x, kTerraCentre + 5000);
    pte2LoadSite("TERRA2", 1);
    EXPECT_STREQ(pte_state.current_type->name, "DESTROYED");
}

using SiteLoadDeathTest = TerrainTest;

TEST_F(SiteLoadDeathTest, AMissingSiteFileEndsTheProgram) {
    terrain_files f = basic_terrain_files();
    f.defs.insert(f.defs.end(), {"[planet]", "name LOST", "type ROCKY", "size 4", "heightmap nowhere", "[endplanet]"});
    load(f);
    console_device = true;
    EXPECT_EXIT(pte2LoadSite("LOST", 1), ::testing::ExitedWithCode(kPteLoadFailedExit),
                "PTE2 Error: Cannot find file nowhere.pte");
    console_device = false;
    EXPECT_NE(kPteLoadFailedExit, 0) << "a failure, not a success";
    std::ifstream log("FatalError.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Cannot find file nowhere.pte"), std::string::npos) << "the message stays in the log";
}

}  // namespace
