// The windowed game on a display of the test's own, its screen read back as a
// player sees it.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

using test_support::screen_image;

TEST(Screen, TheWindowedGameOpensItsWindowAtTheConfiguredSizeAndDrawsIntoIt) {
    test_support::x_display display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    const screen_image before = display.grab();
    ASSERT_EQ(before.width(), 1024);
    ASSERT_EQ(before.height(), 768);
    EXPECT_EQ(before.lit_pixels({0, 0, 1024, 768}), 0);

    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    dir.write("game_configMP.ini", "[config]\nResolution=800x600\n");
    test_support::RunningProgram game(BRELLIS_PATH, {"-w", "-nms"}, dir.path());
    const std::string window = display.wait_for_window("brellis");
    ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
    const test_support::screen_rect area = display.window_rect(window);
    EXPECT_EQ(area.width, 800);
    EXPECT_EQ(area.height, 600);

    // Whatever the start screen shows, something of it reaches the screen.
    const screen_image shown = display.grab_until([&](const screen_image& s) { return s.lit_pixels(area) > 0; });
    EXPECT_GT(shown.lit_pixels(area), 0);
    EXPECT_EQ(game.stop(SIGTERM), 0);
}
