// The real program under Xvfb, in the demo fighter: the throttle and gun keys
// sent as real X key events (xdotool) and held as a player holds them, and
// the HUD read back from the screen. The speed read-out left of the view's
// centre grows to four digits once "9" has the craft racing and shrinks
// again once "1" slowed it; the gun-charge icon at the right, green while the
// gun is charged, reddens while RETURN fires and drains it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/demo_game_window.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

int red(uint32_t c) { return int(c >> 16 & 0xff); }
int green(uint32_t c) { return int(c >> 8 & 0xff); }
int blue(uint32_t c) { return int(c & 0xff); }

// The HUD's text: a pale green, which neither the blue sky nor the white
// stars and dust are.
bool hud_text(uint32_t c) { return green(c) >= 180 && green(c) > red(c) + 8 && green(c) > blue(c) + 8; }

// The width in pixels of the HUD text in the rectangle (0 without any).
int text_width(const screen_image& s, const screen_rect& r) {
    int left = r.x + r.width, right = r.x - 1;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (hud_text(s.at(x, y))) left = std::min(left, x), right = std::max(right, x);
    return right >= left ? right - left + 1 : 0;
}

// The share of the rectangle in the charge ramp's red half.
double reddish_share(const screen_image& s, const screen_rect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) n += red(s.at(x, y)) > 90;
    return double(n) / (double(r.width) * r.height);
}

TEST(RealFlightKeys, ThrottleKeysChangeTheSpeedReadOutAndTheGunKeyDrainsTheCharge) {
    // The carrier's asset class by its name, so that the fighter flown from
    // its first bay is fitted with its gun.
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH, [](player_state& p) { std::strcpy(p.AssetModel, "Battlecruiser"); }))
        << run.failure;
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;
    display.key("r");

    // The HUD in the 640 x 480 layout: the speed read-out centred at (200,
    // 219), the gun-charge icon 128 pixels square ending 8 units from the
    // right edge at row 216.
    const auto sx = [&](int x) { return area.x + x * area.width / 640; };
    const auto sy = [&](int y) { return area.y + y * area.height / 480; };
    const screen_rect speed{sx(200) - 60, sy(219) - 14, 120, 28};
    const screen_rect charge{area.x + area.width - 8 * area.width / 640 - 128 + 16, sy(216) + 8, 96, 40};
    const auto flying = [&](const screen_image& s) {
        return text_width(s, speed) > 0 && reddish_share(s, charge) < 0.1;
    };
    const screen_image first = display.grab_until(flying, 90000);
    test_support::keep_screen(first, "flying.png");
    ASSERT_TRUE(flying(first)) << "no speed read-out and charged gun: " << run.output();

    // "9": full throttle, the read-out runs to four digits. The waits are
    // generous: on a busy machine a frame past half a second loses the rest
    // of its time, so the game's clock runs behind the wall clock.
    display.key_down("9");
    const auto racing = [&](const screen_image& s) { return text_width(s, speed) >= 34; };
    const screen_image fast = display.grab_until(racing, 150000);
    display.key_up("9");
    test_support::keep_screen(fast, "racing.png");
    EXPECT_TRUE(racing(fast)) << "the speed read-out is " << text_width(fast, speed) << " pixels wide";

    // "1": one percent of the top speed, the read-out falls back below four
    // digits (a digit is about 9 pixels wide).
    display.key_down("1");
    const auto slow = [&](const screen_image& s) { return text_width(s, speed) > 0 && text_width(s, speed) <= 30; };
    const screen_image crawling = display.grab_until(slow, 150000);
    display.key_up("1");
    test_support::keep_screen(crawling, "slow.png");
    EXPECT_TRUE(slow(crawling)) << "the speed read-out is " << text_width(crawling, speed) << " pixels wide";

    // RETURN held: every shot drains the gun's charge, and the icon's ramp
    // turns from green towards red until it has charged again.
    display.key_down("Return");
    const auto drained = [&](const screen_image& s) { return reddish_share(s, charge) > 0.3; };
    const screen_image firing = display.grab_until(drained, 150000);
    display.key_up("Return");
    test_support::keep_screen(firing, "firing.png");
    EXPECT_TRUE(drained(firing)) << "the charge icon stayed green: " << reddish_share(firing, charge);
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

}  // namespace
