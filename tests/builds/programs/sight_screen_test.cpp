// The carrier's gun sight as a new commander meets it: on the bridge Ctrl+T
// switches the sight on, and the flight director shows its icon where the
// carrier aims, straight ahead in the view's middle; a second Ctrl+T takes
// it away.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/new_commander.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

TEST(SightScreen, CtrlTOnTheBridgeShowsTheCarriersGunSightAndASecondTakesItAway) {
    test_support::new_commander_window run;
    ASSERT_TRUE(run.start(TALVOR_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;
    // The icon is a white cell of the demo's icon sheet, 51 pixels square at
    // 768 lines, light grey (204) after the scene's tone mapping; a star in
    // the square covers under two hundred pixels, and the object ahead of the
    // carrier there is a darker grey (about 150).
    const screen_rect middle{area.x + area.width / 2 - 64, area.y + area.height / 2 - 64, 128, 128};
    const auto sight = [&](const screen_image& s) {
        return test_support::count_pixels(s, middle, [](int red, int green, int blue) {
                   const int lo = std::min({red, green, blue}), hi = std::max({red, green, blue});
                   return lo >= 185 && hi - lo < 20;
               }) > 1500;
    };
    ASSERT_FALSE(sight(run.bridge)) << "a sight before Ctrl+T";

    // The key is a switch: struck again only when the screen never showed
    // the sight after a long wait (a slow frame missed it).
    screen_image on = display.grab();
    for (int i = 0; i < 3 && !sight(on); ++i) {
        display.press("ctrl+t", 60);
        on = display.grab_until(sight, 20000);
    }
    test_support::keep_screen(on, "sight_on.png");
    ASSERT_TRUE(sight(on)) << "Ctrl+T showed no gun sight on the bridge: " << run.output();

    const auto no_sight = [&](const screen_image& s) { return !sight(s); };
    screen_image off = on;
    for (int i = 0; i < 3 && sight(off); ++i) {
        display.press("ctrl+t", 60);
        off = display.grab_until(no_sight, 20000);
    }
    test_support::keep_screen(off, "sight_off.png");
    EXPECT_FALSE(sight(off)) << "a second Ctrl+T left the gun sight: " << run.output();
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
