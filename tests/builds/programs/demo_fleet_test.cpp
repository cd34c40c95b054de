// The demo tree's battle as an operator sees it: `brellis -console` on the
// tree make_demo_data writes, with no player connected. The server's
// tactical view keeps Earth live; Red's station launches its fighters at the
// Blue raiders, both sides lose craft, and a Red fighter comes home and docks
// in its bay. The server's own debug log tells the story. Each seed (the
// settings' "random_seed") runs its own server, all at once.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr const char* kLog = "server_debug.log";
// The docking comes last, once the fight is over; four servers on a busy
// machine take well over two minutes to reach it.
constexpr int kBattleLimitMs = 240000;

struct Battle {
    uint32_t seed;
    test_support::ScratchDir dir;
    std::unique_ptr<test_support::RunningProgram> server;
};

// Waits until one of the battles' logs holds one of the texts.
bool any_battle_shows(const std::vector<std::unique_ptr<Battle>>& battles, const std::vector<std::string>& texts) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBattleLimitMs);
    do {
        for (const auto& b : battles)
            for (const std::string& text : texts)
                if (b->dir.read(kLog).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// Each battle's course as its log tells it: launches, losses and dockings,
// and the log's last lines, for a failure to show where the fights stood.
std::string battle_stories(const std::vector<std::unique_ptr<Battle>>& battles) {
    std::string out;
    for (const auto& b : battles) {
        out += "--- seed " + std::to_string(b->seed) + "\n";
        std::vector<std::string> tail;
        std::istringstream log(b->dir.read(kLog));
        for (std::string line; std::getline(log, line);) {
            if (line.find("object_position") != std::string::npos) continue;
            if (line.find(" launched") != std::string::npos || line.find(" destroyed by ") != std::string::npos ||
                line.find(" docked ") != std::string::npos)
                out += line + "\n";
            tail.push_back(line);
            if (tail.size() > 12) tail.erase(tail.begin());
        }
        out += "  last lines:\n";
        for (const std::string& line : tail) out += "  " + line + "\n";
    }
    return out;
}

TEST(DemoFleet, TheStationsFightersAndTheRaidersTradeKillsAndASurvivorDocksAmongTheSeeds) {
    std::vector<std::unique_ptr<Battle>> battles;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        auto b = std::make_unique<Battle>();
        b->seed = seed;
        test_support::write_demo_data(b->dir.path());
        test_support::write_server_setup(b->dir.path(), 0, seed);  // any free port
        b->server = std::make_unique<test_support::RunningProgram>(
            BRELLIS_PATH, std::vector<std::string>{"-console", "-nms"}, b->dir.path(), "server_out.txt");
        battles.push_back(std::move(b));
    }
    for (auto& b : battles) {
        SCOPED_TRACE("seed " + std::to_string(b->seed));
        // Every server's station, under the name the mission gives it,
        // launches at the raiders and the fight takes a craft.
        for (const char* event : {"MUL/JOU Red Base craft 0 launched", " destroyed by "})
            EXPECT_TRUE(b->server->wait_for_text(kLog, event, kBattleLimitMs))
                << event << "\n" << b->dir.read(kLog) << b->dir.read("server_out.txt");
    }
    // The seed picks the start, not the outcome (the server's steps follow the
    // wall clock): one battle ends with the raiders gone before the station
    // loses a fighter, another with the station's last fighters still
    // fighting. Among the seeds' battles each side kills and a fighter comes
    // home to its bay.
    // The raiders go by their mission's names ("Blue 1" to "Blue 4"), the
    // fighters the station launches by their class's.
    const std::vector<std::vector<std::string>> events = {
        {"Blue 1 destroyed by ", "Blue 2 destroyed by ", "Blue 3 destroyed by ", "Blue 4 destroyed by "},
        {" Fighter destroyed by "},
        {" docked (ready in "}};
    for (const std::vector<std::string>& event : events)
        EXPECT_TRUE(any_battle_shows(battles, event)) << "no seed's battle shows" << event[0] << "\n"
                                                      << battle_stories(battles);
    for (auto& b : battles) EXPECT_EQ(b->server->stop(SIGTERM), 0);
    // Each scratch directory gives the working directory back to the one before it.
    while (!battles.empty()) battles.pop_back();
}

}  // namespace
