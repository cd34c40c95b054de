// The demo tree's battle as an operator sees it: `brellis -console` on the
// tree make_demo_data writes, with no player connected. The server's
// tactical view keeps Earth live; Red's station launches its fighters at the
// Blue raiders, both sides lose craft, and a Red fighter comes home and docks
// in its bay. The server's own debug log tells the story. Each seed (the
// settings' "random_seed") runs its own server, all at once.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr const char* kLog = "server_debug.log";
constexpr int kBattleLimitMs = 150000;

struct Battle {
    uint32_t seed;
    test_support::ScratchDir dir;
    std::unique_ptr<test_support::RunningProgram> server;
};

TEST(DemoFleet, TheStationsFightersAndTheRaidersTradeKillsAndASurvivorDocksForEachSeed) {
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
        // The station's launch, a raider destroyed by its fighters, a fighter back in its bay.
        for (const char* event : {"Station craft 0 launched", " Raider destroyed by ", " docked (ready in "})
            EXPECT_TRUE(b->server->wait_for_text(kLog, event, kBattleLimitMs))
                << event << "\n" << b->dir.read(kLog) << b->dir.read("server_out.txt");
    }
    // The raiders shoot back: the seed picks the start, not the outcome (the
    // server's steps follow the wall clock), so a battle may end before the
    // station loses a fighter; among the seeds' battles some do.
    bool fighter_lost = false;
    for (auto& b : battles)
        if (b->dir.read(kLog).find(" Fighter destroyed by ") != std::string::npos) fighter_lost = true;
    for (size_t i = 0; !fighter_lost && i < battles.size(); ++i)
        fighter_lost = battles[i]->server->wait_for_text(kLog, " Fighter destroyed by ", 20000);
    EXPECT_TRUE(fighter_lost) << "no seed's battle cost the station a fighter";
    for (auto& b : battles) EXPECT_EQ(b->server->stop(SIGTERM), 0);
    // Each scratch directory gives the working directory back to the one before it.
    while (!battles.empty()) battles.pop_back();
}

}  // namespace
