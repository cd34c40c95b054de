// The demo tree's scripted craft as the console server places them: Vega's
// two surveyors start in orbit round the gate and in formation on it, and
// each one's init trigger finds itself within reach of the gate and logs its
// flag; Terra's lander starts on the ground of its landing zone, by the lake
// round the zone's middle where players land, although the server views no
// planet.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

TEST(DemoMission, TheConsoleServerPlacesTheOrbitFormationAndPlanetStarts) {
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    test_support::RunningProgram server(BRELLIS_PATH, {"-console", "-nms"}, dir.path(), "server_out.txt");
    // The surveyors' init triggers set their flags only within reach of the gate.
    for (const char* line : {"flag1 2300 SET\n", "flag1 2301 SET\n"})
        EXPECT_TRUE(server.wait_for_text("server_debug.log", line, 60000))
            << line << dir.read("server_debug.log") << dir.read("server_out.txt");
    const std::string landed = std::string(": on ") + test_support::kDemoPlanetRegion + " at ";
    ASSERT_TRUE(server.wait_for_text("server_debug.log", landed, 60000)) << dir.read("server_debug.log");
    const std::string log = dir.read("server_debug.log");
    EXPECT_EQ(log.find("seam_script_action"), std::string::npos) << log;
    EXPECT_EQ(log.find("anchor 20 not found"), std::string::npos) << log;

    // Zone (4, 4) of Terra's eight has its corner at the origin: u runs along
    // y, v against x. The demo's site rises above the sea there.
    const std::string line = log.substr(log.find(landed) + landed.size());
    double x = 0, y = 0, z = 0;
    char state[16] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %15s", &x, &y, &z, state), 4) << line;
    EXPECT_DOUBLE_EQ(x, -test_support::kDemoLandingV);
    EXPECT_DOUBLE_EQ(y, test_support::kDemoLandingU);
    EXPECT_GT(z, 1.0) << "on the ground, not at sea level";
    // By the ring of lake (out to 4800 units) round the zone's middle, where
    // players land, on its far shore.
    EXPECT_LT(std::hypot(x + 102400.0, y - 102400.0), 6000.0) << x << " " << y;
    EXPECT_STREQ(state, "landed");
    server.stop(SIGTERM);
}
