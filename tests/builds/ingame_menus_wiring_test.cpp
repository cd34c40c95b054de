// The order and station menus as the programs wire them: a windowed local
// game on the demo tree restarts into flight with the player's carrier, and
// its menus, opened by name through the registry as the hot zones and keys
// open them, act on that world.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_state.h"
#include "menus/menu_functions.h"
#include "menus/menu_panel.h"
#include "menus/orders/order_state.h"
#include "menus/orders/recent_lists.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "player/career/new_career.h"
#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/station_tally.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/msgtree.h"
#include "shell/program_entry.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/demo_career.h"
#include "tests/support/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/tables/asset_classes.h"

namespace {

// Frames still to run before the session ends. This and the two pointers below sit at file scope
// because the hooks installed in SetUp are lambdas without captures and can reach neither locals
// nor the fixture.
int frames_left = 0;
platform::ManualClock* frame_clock = nullptr;
void (*programs_upkeep)(int) = nullptr;

class IngameMenusWiring : public testing::Test {
protected:
    // Builds the game from the outside in: data files and settings, window, wiring, init, career,
    // then a short real session that leaves a loaded world behind. A failed ASSERT returns from
    // here at once and skips the test body, but TearDown still runs.
    void SetUp() override {
        test_support::write_demo_data(dir.path());
        test_support::write_server_setup(dir.path(), 0);
        program_configure("-w");
        std::string reason;
        ASSERT_TRUE(platform::window_create("menus", 640, 480, false, true, &reason)) << reason;
        message_pump_reset();
        window_ready = true;
        frame_clock = &clock;
        wiring.emplace();
        msgtree_reset();
        msgtree_init();
        init();
        ASSERT_NE(g_player_state, nullptr);
        player_state& p = *g_player_state;
        test_support::set_demo_carrier_career(p);
        // Commanded from the battlecruiser's bridge: its asset class gives
        // the carrier four fighters, two shuttles and a ground vehicle.
        std::strcpy(p.AssetModel, "Battlecruiser");
        std::strcpy(p.AssetClass, "BATTLECRUISER");
        career_setup(p, 0);
        std::strcpy(p.ScenarioFile, test_support::kDemoScenario);
        std::strcpy(p.StartRegion, "EARTHZ");
        p.vessel_kind = 0;
        p.capital_ship = 1;
        screen_id = kScreenInFlight;
        frames_left = 10;
        // Saved before the hook is replaced, since the replacement calls it. Read afterwards, it
        // would hold the replacement itself, which would then call itself without end.
        programs_upkeep = shell_seams.frame_upkeep;
        shell_seams.frame_upkeep = [](int frame_ms) {
            // The manual clock moves only when told to, so each upkeep adds 50 before the
            // programs' own upkeep runs: ten calls take it from 1000 to 1500.
            frame_clock->advance(50);
            if (programs_upkeep) programs_upkeep(frame_ms);
        };
        shell_seams.key_commands = [] {
            // Ends the session from inside: starting from 10, the tenth call reaches 0 and sets
            // the result that session_loop is expected to return below.
            if (--frames_left <= 0) session_result = 1;
        };
        ASSERT_EQ(session_loop(), 1);
        ASSERT_NE(player_craft, nullptr);
        flight_region = player_craft->region;
        ASSERT_NE(flight_region, nullptr);
    }
    // The order matters: menus, world and game are shut down while the wiring is still installed,
    // because world_reset is itself called through a seam. The window outlives the wiring, and the
    // clock pointer is cleared before the fixture's clock goes away.
    void TearDown() override {
        menus_close_all();
        shell_seams.world_reset();
        game_shutdown();
        window_cleanup();
        wiring.reset();
        platform::window_destroy();
        game_shutdown_reset_for_tests();
        game_clocks_reset();
        msgtree_reset();
        frame_clock = nullptr;
    }
    region* flight_region = nullptr;
    test_support::ScratchDir dir;
    platform::ManualClock clock{1000};
    // Optional so that SetUp can install the wiring after the window exists and TearDown can
    // remove it before the window is destroyed.
    std::optional<test_support::installed_wiring> wiring;
};

TEST_F(IngameMenusWiring, Explore) {
    std::printf("player slot %d\n", player_craft->craft_slot);
    for (int s = 0; s < 5; ++s) std::printf("slot %d flight %d region %p\n", s, player_ships[s].flight_state, (void*)player_ships[s].region);
    for (int i = 0; i < 4; ++i) std::printf("fc %d manned %d\n", i, fc_station_manned(i));
    const AssetClass* a = current_asset_class();
    // Without a current asset class, the three counts print as -1.
    std::printf("fighters %d shuttles %d vehicles %d\n", a ? a->GetFighterCount() : -1, a ? a->GetShuttleCount() : -1, a ? a->GetVehicleCount() : -1);
}

}  // namespace
