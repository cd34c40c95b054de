// The windowed game resumes a saved game from its start screen: the player's
// key on the start screen brings the slot's pilot back into flight.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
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

using test_support::screen_image;

// Profile 0's slot in the working directory, written by the game's own save
// code: a new career in the demo scenario, flying the demo tree's "CARRIER"
// class out of Earth's region, with no world saved yet (the restart builds it).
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

TEST(Resume, TheStartScreensResumeKeyFliesTheSavedGame) {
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
    // The start screen's version text in its bottom right corner.
    const test_support::screen_rect version{area.x + area.width - 120, area.y + area.height - 30, 120, 30};
    const auto start_screen = [&](const screen_image& s) { return s.lit_pixels(version) > 0; };
    ASSERT_TRUE(start_screen(display.grab_until(start_screen))) << "the start screen never showed";

    display.key("r");
    // In flight the frame draws the region's objects: the carrier that the
    // arrival camera watches fills the middle of the view, its untextured
    // hull grey under the ambient light, against the black of space (the
    // loading screen between is black).
    const auto grey_centre = [&](const screen_image& s) {
        const uint32_t c = s.at(area.x + area.width / 2, area.y + area.height / 2);
        const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
        return r > 24 && std::abs(r - g) < 8 && std::abs(g - b) < 8;
    };
    const auto world_drawn = [&](const screen_image& s) { return !start_screen(s) && grey_centre(s); };
    const screen_image flying = display.grab_until(world_drawn, 60000);
    EXPECT_FALSE(start_screen(flying));
    EXPECT_TRUE(grey_centre(flying)) << "no object of the region drawn";
    // The restart put the slot's pilot into the scenario: its first phase
    // gives its orders in the player's log.
    ASSERT_TRUE(game.wait_for_text("save/player.log", "SCRIPT_LOG_HQ")) << dir.read("program_output.txt");
    const std::string log = dir.read("save/player.log");
    EXPECT_NE(log.find("Resume Profile... 0"), std::string::npos);
    EXPECT_EQ(game.stop(SIGTERM), 0) << "still running: " << dir.read("program_output.txt");
}

}  // namespace
