// The windowed game's weapons as a new pilot meets them: the HUD's lock
// read-out says NAV while the weapons are safe; J arms them, and the read-out
// says TAC with the seeker's SCAN below it, where the armed bit the key sets
// is the one the HUD and the seeker read.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_screens.h"

namespace {

using test_support::hud_pixels;
using test_support::screen_image;
using test_support::screen_rect;

TEST(WeaponsScreen, JArmsTheWeaponsAndTheLockReadOutTurnsFromNavToTacAndScan) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start_new_pilot(BRELLIS_PATH)) << run.failure;
    ASSERT_TRUE(run.resume_into_forward_view()) << "no flight: " << run.output();
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;
    // The read-out stands left of the sight, its texts' bottoms at rows 285
    // (the mode word) and 315 (the lock) of the layout's 640 x 480.
    const auto at = [&](int x, int y, int w, int h) {
        return screen_rect{area.x + x * area.width / 640, area.y + y * area.height / 480, w * area.width / 640,
                           h * area.height / 480};
    };
    const screen_rect mode_word = at(178, 285 - 12, 40, 14);
    const screen_rect lock_word = at(178, 315 - 12, 40, 14);

    const auto safe = [&](const screen_image& s) {
        return hud_pixels(s, mode_word) > 15 && hud_pixels(s, lock_word) == 0;
    };
    const screen_image before = display.grab_until(safe, 20000);
    ASSERT_TRUE(safe(before)) << "no NAV alone: mode " << hud_pixels(before, mode_word) << ", lock "
                              << hud_pixels(before, lock_word);

    // J, repeated should a busy frame miss it (a second stroke would safe
    // them again, so only while nothing changed).
    const auto armed = [&](const screen_image& s) {
        return hud_pixels(s, mode_word) > 15 && hud_pixels(s, lock_word) > 15;
    };
    screen_image after = display.grab();
    for (int i = 0; i < 3 && !armed(after); ++i) {
        if (i > 0 && !safe(after)) break;
        display.key("j");
        after = display.grab_until(armed, 10000);
    }
    ASSERT_TRUE(armed(after)) << "J did not arm the weapons: mode " << hud_pixels(after, mode_word) << ", lock "
                              << hud_pixels(after, lock_word);
    // TAC is not NAV: the mode word's ink changed.
    EXPECT_GT(after.differing_pixels(before, mode_word), 10) << "the mode word still reads NAV";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
