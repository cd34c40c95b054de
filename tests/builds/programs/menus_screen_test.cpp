// The windowed game opens an order menu from the menu key: resumed into
// flight on the demo carrier career, a right click (the menu key) over the
// flight view opens the target menu of the active centre display, drawn as
// green-outlined lines over the left half of the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_screens.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

// The longest run of menu-outline green (0, 255, 0) on any row of the rectangle.
int longest_green_run(const screen_image& s, const screen_rect& r) {
    int best = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
        int run = 0;
        for (int x = r.x; x < r.x + r.width; ++x) {
            const uint32_t c = s.at(x, y);
            const bool green = (c >> 8 & 0xff) > 230 && (c >> 16 & 0xff) < 40 && (c & 0xff) < 40;
            run = green ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

TEST(MenusScreen, TheMenuKeyOpensTheTargetMenuOverTheFlightView) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const test_support::screen_rect area = run.area;
    display.key("r");
    // In flight once the view's upper half is drawn.
    const screen_rect sky{area.x, area.y + area.height / 8, area.width, area.height / 8};
    const auto flying = [&](const screen_image& s) { return s.lit_share(sky) > 0.5; };
    ASSERT_TRUE(flying(display.grab_until(flying, 60000))) << "no flight view";

    // The menu opens at (140, 320) of the 640 x 480 screen and extends right
    // of it and upward.
    const screen_rect menu_area{area.x + area.width * 140 / 640, area.y + area.height / 40, area.width * 300 / 640,
                                area.height * 320 / 480 - area.height / 40 + 4};
    const screen_image before = display.grab();
    ASSERT_LT(longest_green_run(before, menu_area), 60) << "a menu before the key";
    display.mouse_move(area.x + area.width / 2, area.y + area.height / 3);
    // Held for a few frames, as a player's click lasts; the menu stays after
    // it. The launch's arrival holds the controls for its first seconds,
    // which a loaded machine draws out: the click is repeated until it shows,
    // for up to two minutes.
    const auto menu_shown = [&](const screen_image& s) { return longest_green_run(s, menu_area) >= 60; };
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < until) {
        display.mouse_down(3);
        const bool shown = menu_shown(display.grab_until(menu_shown, 5000));
        display.mouse_up(3);
        if (shown) break;
    }
    const screen_image after = display.grab_until(menu_shown, 20000);
    EXPECT_GE(longest_green_run(after, menu_area), 60) << "no menu lines after the menu key";
    EXPECT_GT(after.green_text_pixels(menu_area), before.green_text_pixels(menu_area) + 200)
        << "no menu texts after the menu key";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
