// A scripted navigation on a second planet, as a server operator meets it: a
// `brellis -console` server on the demo tree with a second surface region,
// TERRA2, whose craft's orders send it to a zone of its own planet while the
// terrain holds Terra's site (Terra's lander stands on its ground).
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <regex>
#include <string>

#include "mission/script_ids.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/mission_writer.h"
#include "tests/support/writers/terrain_writers.h"

namespace {

constexpr const char* kSecondPlanet = "TERRA2";
constexpr int16_t kSecondPlanetRegion = 5;  // after the demo's five regions
constexpr int16_t kCraterText = 3;

// The demo's terrain with a zone "Crater" at cell (1, 1) of TERRA2's four,
// a name Terra has no zone of.
void write_second_planet_terrain(const std::filesystem::path& dir) {
    test_support::terrain_files terrain = test_support::demo_terrain_files();
    auto& defs = terrain.defs;
    const auto second = std::find(defs.begin(), defs.end(), std::string("name ") + kSecondPlanet);
    ASSERT_NE(second, defs.end());
    defs.insert(second + 1, "[mzone] Crater 1 1");
    test_support::write_file(dir / "ptedefs.ini", test_support::crlf_lines(defs));
}

// "Navigate on planet" to a point of the crater, 1,000 ft up, at speed 7,
// without landing.
void navigate_in_crater(test_support::ScriptAsm& script, float u, float v) {
    script.u8(16).i16(kIdSelf).i16(0).i16(kCraterText).f32(u).f32(v).i32(1000).i16(7).u8(0);
}

// Terra's Red lander on its landing zone's ground, which loads Terra's site;
// then a Red scout over TERRA2's crater, 3,000 ft up (which loads no site),
// whose one order navigates it to another point of the crater, and whose
// init trigger's action to a third.
void write_second_planet_scenario(const std::filesystem::path& dir) {
    using test_support::ScriptAsm;
    test_support::write_demo_regions(dir, {kSecondPlanet});
    ASSERT_NO_FATAL_FAILURE(write_second_planet_terrain(dir));
    test_support::MissionSpec mission;
    test_support::MissionCraft lander = test_support::demo_red_lander();
    ScriptAsm landing;
    test_support::start_on_terras_landing(landing);
    landing.u8(6);  // no navigation orders
    lander.script = landing.bytes();
    test_support::MissionCraft scout = lander;
    scout.own_id = 2311;
    scout.strings[2] = "Red Scout";
    ScriptAsm orders;
    orders.start_planet(kSecondPlanetRegion, kCraterText, 1000.0f, 2000.0f, 3000, 0);
    navigate_in_crater(orders, 30000.0f, 50000.0f);
    orders.u8(6);
    const size_t block = orders.block(0);
    const size_t init = orders.trigger(37);
    navigate_in_crater(orders, 40000.0f, 60000.0f);
    orders.end_trigger(init);
    orders.end_block(block);
    scout.script = orders.bytes();
    mission.craft[4] = {lander};
    mission.craft[kSecondPlanetRegion] = {scout};
    test_support::write_earth_mission(dir, test_support::kDemoScenario, std::move(mission),
                                      {"", "Hold both planets.", "Landing", "Crater"});
}

TEST(SecondPlanetNavigation, AScoutOnTheSecondPlanetNavigatesToItsZoneWhileTerrasSiteIsLoaded) {
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    ASSERT_NO_FATAL_FAILURE(write_second_planet_scenario(dir.path()));
    test_support::RunningProgram server(BRELLIS_PATH, {"-console", "-nms"}, dir.path(), "server_out.txt");
    const auto output = [&] { return dir.read("server_debug.log") + "\n--- server_out.txt\n" + dir.read("server_out.txt"); };
    // The scout's placement and its order come in one step of the start,
    // after the lander's.
    const std::string scout_placed = std::string(": on ") + kSecondPlanet + " at ";
    ASSERT_TRUE(server.wait_for_text("server_debug.log", scout_placed, 60000)) << output();
    ASSERT_TRUE(server.wait_for_text("server_debug.log", "Init Succeeded", 60000)) << output();
    const std::string log = dir.read("server_debug.log");
    const size_t lander_at = log.find(std::string(": on ") + test_support::kDemoPlanetRegion + " at ");
    ASSERT_NE(lander_at, std::string::npos) << output();
    EXPECT_NE(log.find("landed", lander_at), std::string::npos) << "Terra's lander stands on its ground\n" << output();
    EXPECT_LT(lander_at, log.find(scout_placed)) << output();

    // Cell (1, 1) of TERRA2's four has its corner at (204800, -204800): u
    // runs along y, v against x; the scout 3,000 ft up.
    std::smatch placed;
    ASSERT_TRUE(std::regex_search(log, placed, std::regex(": on TERRA2 at (-?[0-9]+) (-?[0-9]+) ([0-9.]+)\n")))
        << output();
    EXPECT_EQ(std::stod(placed[1]), 204800.0 - 2000.0);
    EXPECT_EQ(std::stod(placed[2]), -204800.0 + 1000.0);
    EXPECT_NEAR(std::stod(placed[3]), 3000 * 0.3048, 1.0);

    EXPECT_EQ(log.find("Cannot locate MZONE"), std::string::npos) << output();
    // The order, then the init trigger's action.
    for (const char* point : {"30000", "40000"})
        EXPECT_TRUE(std::regex_search(
            log, std::regex(std::string("NAVIGATE TO [^\n]* Crater \\(") + point + "\\.0+,[0-9]+\\.0+\\) 1000")))
            << point << "\n" << output();
    server.stop(SIGTERM);
}

}  // namespace
