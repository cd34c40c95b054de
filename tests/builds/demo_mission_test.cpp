// The demo tree's scripted craft as the console server places them: Vega's
// two surveyors start in orbit round the gate and in formation on it, and
// each one's init trigger finds itself within reach of the gate and logs its
// flag.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

TEST(DemoMission, TheConsoleServerPlacesTheOrbitAndFormationStarts) {
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    test_support::RunningProgram server(BRELLIS_PATH, {"-console", "-nms"}, dir.path(), "server_out.txt");
    // The surveyors' init triggers set their flags only within reach of the gate.
    for (const char* line : {"flag1 2300 SET\n", "flag1 2301 SET\n"})
        EXPECT_TRUE(server.wait_for_text("server_debug.log", line, 60000))
            << line << dir.read("server_debug.log") << dir.read("server_out.txt");
    const std::string log = dir.read("server_debug.log");
    EXPECT_EQ(log.find("seam_script_action"), std::string::npos) << log;
    EXPECT_EQ(log.find("anchor 20 not found"), std::string::npos) << log;
    server.stop(SIGTERM);
}
