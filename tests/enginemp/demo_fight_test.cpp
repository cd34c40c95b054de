// The demo scenario over Earth, as processes: a console server and a client
// joined to it. The station and the raiders come from the mission file's
// craft and start beside Earth's gate; the server's debug log shows the
// targets they pick, the manoeuvres they choose and their gunfire (the shots
// take the bolt's model: a missing one would end the server).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(DemoFight, TheScenarioWingsPickTargetsManoeuvreAndFire) {
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    const std::filesystem::path client_dir = dir.path() / "client";
    test_support::write_demo_data(client_dir);

    test_support::RunningProgram server(BRELLIS_PATH, {"-console", "-nms", "-l3"}, dir.path(), "server_out.txt");
    ASSERT_TRUE(server.wait_for_text("server_debug.log", "Init Succeeded", 60000)) << dir.read("server_out.txt");
    const std::string started = read_file(dir.path() / "server_debug.log");
    const size_t at = started.find("Server (");
    const size_t colon = started.find(" : ", at);
    ASSERT_NE(colon, std::string::npos);
    const std::string port = started.substr(colon + 3, started.find(')', colon) - colon - 3);
    test_support::RunningProgram client(MP_TEST_CLIENT_PATH, {"-c", "+connect", "127.0.0.1:" + port}, client_dir,
                                        "client_out.txt");

    // The mission's five craft are made when the server builds its world.
    EXPECT_NE(started.find("mp_id 5 assigned"), std::string::npos) << started;
    std::string log;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < until) {
        log = read_file(dir.path() / "server_debug.log");
        if (log.find(" targetting ") != std::string::npos && log.find(" tactic PURSUE") != std::string::npos &&
            log.find(" gunfire\n") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_NE(log.find(" targetting "), std::string::npos) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    EXPECT_NE(log.find(" tactic PURSUE"), std::string::npos);
    EXPECT_NE(log.find(" gunfire\n"), std::string::npos) << "the wings fire their guns";
    EXPECT_EQ(client.stop(SIGKILL), -1);
    EXPECT_EQ(server.stop(SIGTERM), 0);
}
