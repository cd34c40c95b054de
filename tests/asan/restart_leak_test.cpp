// The shell's restart path end to end on the demo tree, run with the address
// checker's runtime: a console server and a windowed local game build their
// world twice from the data tree, reset it and shut down, and the leak check
// at the end of the process finds nothing lost.
#include <gtest/gtest.h>

#include <string>

#include "motion/seams.h"
#include "player/player_state.h"
#include "platform/window.h"
#include "shell/clock_text.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/palette.h"
#include "shell/program_entry.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/session/restart.h"

namespace {

// Two restarts from the data tree, each building the whole world again,
// then the reset between sessions.
void restart_twice_and_reset() {
    ASSERT_TRUE(shell_seams.restart_due());
    for (int pass = 0; pass < 2; ++pass) {
        shell_seams.restart();
        EXPECT_STREQ(format_minutes_datetime(game_minute_count), "04/04/3035 21:00");
        int loaded = 0;
        for (region* r = loaded_regions; r; r = r->next_loaded) ++loaded;
        EXPECT_EQ(loaded, region_count);
        EXPECT_TRUE(shell_seams.world_started());
    }
    shell_seams.world_reset();
    EXPECT_EQ(loaded_regions, nullptr);
}

void reset_program_state() {
    game_shutdown_reset_for_tests();
    game_clocks_reset();
}

TEST(RestartLeaks, AConsoleServerRestartsFromTheDataTreeWithoutALeak) {
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    server_mode = true;
    console_device = true;
    local_player = false;
    std::snprintf(scenario_name, sizeof scenario_name, "%s", test_support::kDemoScenario);  // the session's
    g_config.BuildDefaults("game_configMP.ini");
    test_support::installed_wiring wiring;
    init();
    restart_twice_and_reset();
    game_shutdown();
    window_cleanup();
    reset_program_state();
}

TEST(RestartLeaks, AWindowedLocalGameRestartsFromTheDataTreeWithoutALeak) {
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    program_configure("-w");
    int w = 0, h = 0;
    program_window_size(&w, &h);
    std::string reason;
    ASSERT_TRUE(platform::window_create("restart", w, h, full_screen, true, &reason)) << reason;
    platform::window_client_size(&client_width, &client_height);
    message_pump_reset();
    window_ready = true;
    test_support::installed_wiring wiring;
    init();
    ASSERT_TRUE(local_player);
    ASSERT_NE(g_player_state, nullptr);
    g_player_state->game_minute = 18544140;  // a local game's clock is the player's
    std::snprintf(g_player_state->ScenarioFile, sizeof g_player_state->ScenarioFile, "%s", test_support::kDemoPatrolScenario);
    palette_live[1] = palette_rgb{1, 2, 3};
    restart_twice_and_reset();
    EXPECT_EQ(palette_live[1], palette_base[1]) << "a local restart loads the base palette";
    EXPECT_EQ(palette_live[255], (palette_rgb{63, 63, 63}));
    game_shutdown();
    window_cleanup();
    platform::window_destroy();
    reset_program_state();
}

}  // namespace
