// The real program under Xvfb: a saved game resumed into flight, keys sent
// as real X key events (xdotool) through the window, the target keys' effect
// read from the player's message log (nothing else of the craft shows outside
// the program before the HUD draws), and the quit key ending the program.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "player/base_dir.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "player/save/save_slot.h"
#include "shell/config/customized_config.h"
#include "shell/files/vfs.h"
#include "shell/seams.h"
#include "tests/support/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"

namespace {

// Profile 0's slot, written by the game's own save code: a new career in the
// demo scenario out of Earth's region.
void write_saved_slot() {
    test_support::installed_wiring wiring;
    base_dir_init();
    fs_init();
    std::filesystem::create_directories("save");
    g_config.BuildDefaults("game_configMP.ini");
    shell_seams.assets_ini_load("assets.ini");
    g_player_state = player_state_create();
    player_state& p = *g_player_state;
    career_setup(p, 0);
    std::strcpy(p.ScenarioFile, test_support::kDemoScenario);
    std::strcpy(p.AssetClass, "CARRIER");
    std::strcpy(p.AssetModel, "CARRIER");
    std::strcpy(p.StartRegion, "EARTHZ");
    p.saved_screen = 20;
    ASSERT_EQ(savegame_write(0), 0);
    player_state_delete();
    game_data_free();
    asset_manager.Clear();
    fs_shutdown();
}

TEST(RealKeys, TargetKeysActInFlightAndTheQuitKeyEndsTheProgram) {
    test_support::x_display display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    write_saved_slot();
    test_support::RunningProgram game(BRELLIS_PATH, {"-w", "-nms"}, dir.path());
    const std::string window = display.wait_for_window("brellis");
    ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
    display.focus(window);
    const test_support::screen_rect area = display.window_rect(window);
    const test_support::screen_rect version{area.x + area.width - 120, area.y + area.height - 30, 120, 30};
    const auto start_screen = [&](const test_support::screen_image& s) { return s.lit_pixels(version) > 0; };
    ASSERT_TRUE(start_screen(display.grab_until(start_screen))) << "the start screen never showed";

    display.key("r");
    ASSERT_TRUE(game.wait_for_text("save/player.log", "SCRIPT_LOG_HQ")) << dir.read("program_output.txt");

    // The nearest enemy becomes the target (K); P puts it on the priority
    // list, which the crew announces once it has one.
    display.key("k");
    display.key("p");
    EXPECT_TRUE(game.wait_for_text("save/player.log", "SYS_PRIORITY_TARGET_ADDED"))
        << dir.read("save/player.log");

    // Alt+Q asks, Y answers: back to the start screen, whose Esc quits.
    display.key("alt+q");
    display.key("y");
    ASSERT_TRUE(start_screen(display.grab_until(start_screen))) << "not back at the start screen";
    display.key("Escape");
    EXPECT_EQ(game.wait(60000), 0) << dir.read("program_output.txt");
}

}  // namespace
