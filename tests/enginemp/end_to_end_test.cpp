// A dedicated console server and a client as processes on 127.0.0.1: the
// client logs on and flies its craft, which the server holds under an id of
// the client's range; killed, the client leaves its slot free and the server
// runs on. The server's console (debug level 5) names every message it
// takes, and the lines are stamped as they appear.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/enginemp/line_follower.h"
#include "tests/enginemp/mp_test_fixture.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

using mp_test::clock_type;
using mp_test::LineFollower;
using mp_test::stamped_line;

int count_matching(const std::vector<stamped_line>& lines, const std::string& text) {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const stamped_line& l) { return l.text.find(text) != std::string::npos; }));
}

// The middle gap in ms between lines holding the text.
int median_gap_ms(const std::vector<stamped_line>& lines, const std::string& text) {
    std::vector<int> gaps;
    const stamped_line* last = nullptr;
    for (const stamped_line& l : lines) {
        if (l.text.find(text) == std::string::npos) continue;
        if (last) gaps.push_back(int(std::chrono::duration_cast<std::chrono::milliseconds>(l.at - last->at).count()));
        last = &l;
    }
    if (gaps.empty()) return -1;
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return gaps[gaps.size() / 2];
}

TEST(EndToEnd, AClientLogsOnFliesItsCraftAndItsSlotIsFreedWhenItIsKilled) {
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    const std::filesystem::path client_dir = dir.path() / "client";
    test_support::write_demo_data(client_dir);

    test_support::RunningProgram server(BRELLIS_PATH, {"-console", "-nms", "-l5"}, dir.path(), "server_out.txt");
    LineFollower log(dir.path() / "server_debug.log");
    std::smatch started;
    ASSERT_TRUE(log.wait_for(std::regex("Server \\([0-9.]+ : ([0-9]+)\\) MP0001 Init Succeeded"), 60000, &started))
        << dir.read("server_out.txt");
    const std::string port = started[1];

    LineFollower console(dir.path() / "server_out.txt");
    test_support::RunningProgram client(MP_TEST_CLIENT_PATH, {"-c", "+connect", "127.0.0.1:" + port}, client_dir,
                                        "client_out.txt");
    ASSERT_TRUE(console.wait_for(std::regex("<logon_ok from xpid1"), 60000)) << dir.read("server_out.txt");
    std::smatch created;
    ASSERT_TRUE(console.wait_for(std::regex("<create_object ([0-9]+) from xpid1"), 60000, &created));
    const int craft_id = std::stoi(created[1]);
    EXPECT_GE(craft_id, 8448);
    EXPECT_LT(craft_id, 8704);

    // The craft's own reports: after the launch wait (at most 15 s), a position every 50-199 ms.
    const std::string position = "<object_position " + std::to_string(craft_id) + " at (";
    const auto until = clock_type::now() + std::chrono::seconds(40);
    while (count_matching(console.lines(), position) < 40 && clock_type::now() < until) {
        console.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(count_matching(console.lines(), position), 40) << dir.read("server_out.txt").substr(0, 4000);
    const int gap = median_gap_ms(console.lines(), position);
    RecordProperty("own_craft_median_gap_ms", gap);
    std::printf("own craft positions: median gap %d ms\n", gap);
    EXPECT_GE(gap, 40) << "positions come at most every 50 ms, less a little jitter";
    EXPECT_LE(gap, 220) << "and at least every 199 ms, plus a little jitter";

    // The debug log names each message sent on a line of its own, so that
    // the next entry (a player's logon, say) starts its own line.
    std::istringstream debug_lines(dir.read("server_debug.log"));
    int sent = 0;
    std::string glued;
    for (std::string line; std::getline(debug_lines, line);) {
        if (line.find("sending ") == std::string::npos) continue;
        ++sent;
        if (glued.empty() && (line.rfind("sending ", 0) != 0 || line.find("sending ", 1) != std::string::npos ||
                              !std::regex_match(line, std::regex("sending [0-9]+ to player [0-9]+ xps [0-9]+"))))
            glued = line.substr(0, 300);
    }
    EXPECT_GT(sent, 0) << "the server logged no message it sent";
    EXPECT_EQ(glued, "") << "a line of the debug log holds more than one entry";

    EXPECT_EQ(client.stop(SIGKILL), -1);
    // A killed client answers nothing: the server gives it up once the
    // transport's patience runs out, later on a busy machine.
    ASSERT_TRUE(console.wait_for(std::regex("remove: Remove xps1"), 120000)) << "the slot is freed";
    EXPECT_EQ(count_matching(console.lines(), "remove: Remove xps1"), 1);
    // The operator's log says who left by the player's race and caste codes.
    std::smatch left;
    const std::string debug_log = dir.read("server_debug.log");
    EXPECT_TRUE(std::regex_search(debug_log, left, std::regex("[0-9]+:[0-9]+:[0-9]+: ([^ ]+) [^\n]* disconnected\n")))
        << debug_log.substr(debug_log.size() > 2000 ? debug_log.size() - 2000 : 0);
    if (!left.empty()) {
        EXPECT_TRUE(std::regex_match(left[1].str(), std::regex("[A-Z]{3}/[A-Z]{3}"))) << left[0];
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(server.stop(SIGTERM), 0) << "the server ran on and shuts down cleanly";
}

// Idle, the server waits on the network up to its next step: a joiner after
// a stretch with nobody there is still taken in and sent its logon at once.
TEST(EndToEnd, AnIdleServerStillAnswersAJoiner) {
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    test_support::RunningProgram server(BRELLIS_PATH, {"-console", "-nms"}, dir.path(), "server_out.txt");
    LineFollower log(dir.path() / "server_debug.log");
    std::smatch started;
    ASSERT_TRUE(log.wait_for(std::regex("Server \\([0-9.]+ : ([0-9]+)\\) MP0001 Init Succeeded"), 60000, &started))
        << dir.read("server_out.txt");
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the idle stretch itself

    mp_test::RawClient c(static_cast<uint16_t>(std::stoi(started[1])));
    const auto until = clock_type::now() + std::chrono::seconds(10);
    while (!c.last_logon() && clock_type::now() < until) {
        c.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_NE(c.last_logon(), nullptr) << dir.read("server_out.txt");
}

}  // namespace
