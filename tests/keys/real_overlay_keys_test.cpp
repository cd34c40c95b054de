// The real program under Xvfb, in flight on the demo tree: Tab shows the
// priority target list at the top left for its four seconds, after which it
// leaves the screen by itself; Ctrl+V shows the frame statistics line at the
// top right, and a second Ctrl+V takes it away. The screen read back tells.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_screens.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

// The statistics line's white text (the sky is blue, the few stars small).
int white_pixels(const screen_image& s, const screen_rect& r) {
    return test_support::count_pixels(s, r, [](int red, int green, int blue) {
        return red > 220 && green > 220 && blue > 220;
    });
}

TEST(RealOverlayKeys, TabShowsThePriorityListForAWhileAndCtrlVTogglesTheFrameStatistics) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start_new_pilot(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;
    const auto sx = [&](int x) { return area.x + x * area.width / 640; };
    const auto sy = [&](int y) { return area.y + y * area.height / 480; };
    display.key("r");
    const screen_rect speed{sx(200 - 24), sy(219 - 8), 48 * area.width / 640, 16 * area.height / 480};
    const auto flying = [&](const screen_image& s) { return test_support::hud_pixels(s, speed) > 10; };
    ASSERT_TRUE(flying(display.grab_until(flying, 90000))) << "never in flight: " << run.output();

    // The list's box, outlined in the HUD's green, from 4 pixels in and 15
    // layout units down; one row for the one entry.
    const screen_rect list{area.x, sy(15) - 2, area.width / 3, 16};
    const auto list_shown = [&](const screen_image& s) { return test_support::hud_pixels(s, list) > 60; };
    const auto list_gone = [&](const screen_image& s) { return test_support::hud_pixels(s, list) < 10; };
    ASSERT_TRUE(list_gone(display.grab())) << "a list before Tab";

    // K picks the nearest enemy, P puts it on the priority list, Tab shows
    // the list. The demo battle goes on meanwhile: a target destroyed before
    // Tab leaves an empty list, which shows nothing, and a player then picks
    // the next one.
    screen_image shown = display.grab();
    for (int attempt = 0; attempt < 4 && !list_shown(shown); ++attempt) {
        display.key("k");
        display.key("p");
        ASSERT_TRUE(run.game->wait_for_text("save/player.log", "Priority target added."))
            << run.dir.read("save/player.log");
        display.key("Tab");
        shown = display.grab_until(list_shown, 15000);
    }
    test_support::keep_screen(shown, "priority_list.png");
    EXPECT_TRUE(list_shown(shown)) << "Tab showed no priority list: " << test_support::hud_pixels(shown, list);
    EXPECT_TRUE(list_gone(display.grab_until(list_gone, 60000))) << "the priority list stayed";

    // Ctrl+V: the statistics line at the top right, and off again.
    const screen_rect statistics{area.x + area.width - area.width / 3, area.y, area.width / 3, 14};
    const auto stats_shown = [&](const screen_image& s) { return white_pixels(s, statistics) > 40; };
    const auto stats_gone = [&](const screen_image& s) { return white_pixels(s, statistics) < 10; };
    ASSERT_TRUE(stats_gone(display.grab())) << "a statistics line before Ctrl+V";
    display.press("ctrl+v", 60);
    const screen_image stats = display.grab_until(stats_shown, 30000);
    test_support::keep_screen(stats, "frame_statistics.png");
    EXPECT_TRUE(stats_shown(stats)) << "Ctrl+V showed no statistics line: " << white_pixels(stats, statistics);
    display.press("ctrl+v", 60);
    EXPECT_TRUE(stats_gone(display.grab_until(stats_gone, 30000))) << "a second Ctrl+V left the line";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

}  // namespace
