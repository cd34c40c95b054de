// A window resized in flight, as a player drags its frame: the device is
// reset at the new size, its render targets (the world's HDR chain, the
// cockpit's displays, the front end's work targets) are made again, and the
// flight goes on drawing at the new size.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_saved_slot.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::hud_pixels;
using test_support::screen_image;
using test_support::screen_rect;

TEST(ResizeScreen, AWindowResizedInFlightGoesOnDrawingTheFlightAtItsNewSize) {
    test_support::x_display display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_demo_saved_slot();
    test_support::RunningProgram game(BRELLIS_PATH, std::vector<std::string>{"-w", "-nms"}, dir.path());
    const std::string window = display.wait_for_window("brellis");
    ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
    ASSERT_TRUE(test_support::focus_until_start_screen(display, window)) << "the start screen never showed";
    const screen_rect before = display.window_rect(window);

    // The saved career resumed into flight: the HUD's speed read-out shows.
    const auto flying_in = [&](const screen_rect& area) {
        return [&, area](const screen_image& s) { return hud_pixels(s, test_support::hud_speed_read_out(area)) > 10; };
    };
    display.key("r");
    ASSERT_TRUE(flying_in(before)(display.grab_until(flying_in(before), 90000))) << "never in flight";

    display.resize(window, 800, 600);
    const screen_rect after = display.window_rect(window);
    ASSERT_EQ(after.width, 800);
    ASSERT_EQ(after.height, 600);
    // The cockpit's two status displays (drawn into targets the reset made
    // again) show their blue lights below the view. The cockpit sways with
    // the craft's motion, so the area takes in where they stand either way.
    // The first frames after the reset may show them dimmed while the view's
    // exposure settles: wait for the frame that shows them, as a player sees.
    const screen_rect status{after.x + after.width * 30 / 100, after.y + after.height * 55 / 100, after.width * 38 / 100,
                             after.height * 30 / 100};
    const auto lights = [&](const screen_image& s) {
        return test_support::count_pixels(s, status, [](int red, int green, int blue) {
            return blue > 180 && red < 140 && green < 140;
        });
    };
    const int enough = status.width * status.height / 10;
    // The read-out where the new size puts it (well apart from where the
    // old size did), and the view lit round it.
    const screen_image s = display.grab_until(
        [&](const screen_image& shot) { return flying_in(after)(shot) && lights(shot) > enough; }, 90000);
    test_support::keep_screen(s, "resized_flight.png");
    EXPECT_TRUE(flying_in(after)(s)) << "no HUD at the new size";
    EXPECT_GT(s.lit_share({after.x, after.y, after.width, after.height}), 0.2) << "the view went dark";
    EXPECT_GT(lights(s), enough) << "the status displays are blank";
    EXPECT_EQ(game.stop(SIGTERM), 0) << dir.read("program_output.txt");
}

}  // namespace
