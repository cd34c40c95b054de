// The windowed game resumes a saved game from its start screen: the player's
// key on the start screen brings the slot's pilot back into flight.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "tests/support/demo_data.h"
#include "tests/support/demo_saved_slot.h"
#include "tests/support/demo_scenery.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;

TEST(Resume, TheStartScreensResumeKeyFliesTheSavedGame) {
    test_support::x_display display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_demo_saved_slot();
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
    // hull grey under the ambient light, against the region's sky box (the
    // loading screen between is black, the start screen has no sky).
    const auto grey_centre = [&](const screen_image& s) {
        const uint32_t c = s.at(area.x + area.width / 2, area.y + area.height / 2);
        const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
        return r > 24 && std::abs(r - g) < 8 && std::abs(g - b) < 8;
    };
    const auto in_flight = [&](const screen_image& s) { return test_support::demo_sky_share(s, area) > 0.25; };
    const auto world_drawn = [&](const screen_image& s) { return in_flight(s) && grey_centre(s); };
    const screen_image flying = display.grab_until(world_drawn, 60000);
    EXPECT_TRUE(in_flight(flying));
    EXPECT_TRUE(grey_centre(flying)) << "no object of the region drawn";
    // The restart put the slot's pilot into the scenario: its first phase
    // gives its orders in the player's log.
    ASSERT_TRUE(game.wait_for_text("save/player.log", "SCRIPT_LOG_HQ")) << dir.read("program_output.txt");
    const std::string log = dir.read("save/player.log");
    EXPECT_NE(log.find("Resume Profile... 0"), std::string::npos);
    EXPECT_EQ(game.stop(SIGTERM), 0) << "still running: " << dir.read("program_output.txt");
}

}  // namespace
