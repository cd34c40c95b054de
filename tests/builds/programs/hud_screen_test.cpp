// The windowed game draws the fighter's standard HUD over the cockpit:
// resumed into flight in the forward view of the demo carrier's fighter, the
// speed read-out and the compass heading stand where the layout puts them, no
// target read-out shows until the player picks the nearest enemy with its
// key, and then the target's read-out appears; the fighter's system row runs
// across the bottom. The view key steps the HUD off and on again.
// The read-out's range line shows in the palette's red or yellow.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_screens.h"

namespace {

using test_support::hud_pixels;

using test_support::screen_image;
using test_support::screen_rect;

TEST(HudScreen, TheFightersStandardLayoutShowsItsInstrumentsAndTheTargetItsKeyPicks) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const test_support::screen_rect area = run.area;

    // The layout's places in its 640 x 480 units, scaled to the window.
    const auto at = [&](int x, int y, int w, int h) {
        return screen_rect{area.x + x * area.width / 640, area.y + y * area.height / 480, w * area.width / 640,
                           h * area.height / 480};
    };
    const screen_rect speed = at(200 - 24, 219 - 8, 48, 16);           // centred on (200, 219)
    const screen_rect compass = at(320 - 24, 123 - 4, 48, 16);         // the heading under (W/2, 123)
    const screen_rect target_info = at(400, 170 - 16, 60, 16 + 32);    // right-aligned at 460, from row 170

    display.key("r");
    // The HUD shows in the forward view only (the arrival's outside view has
    // captions instead).
    const auto flying = [&](const screen_image& s) { return hud_pixels(s, speed) > 10 && hud_pixels(s, compass) > 10; };
    const screen_image before = display.grab_until(flying, 90000);
    ASSERT_TRUE(flying(before)) << "no speed read-out at " << speed.x << ", " << speed.y << " or compass at "
                                << compass.x << ", " << compass.y << ": " << hud_pixels(before, speed) << ", "
                                << hud_pixels(before, compass);
    EXPECT_EQ(hud_pixels(before, target_info), 0) << "a target read-out without a target";

    // The fighter's system row across the bottom: fourteen icons 34 pixels
    // apart (screen pixels) from the centre less seven steps, each in its
    // system's colour (the demo fighter's are whole: red), gaps between.
    const int row_x = area.x + area.width / 2 - 7 * 34, row_y = area.y + (435 + 523) * area.height / 960 - 16;
    const auto red = [](uint32_t c) {
        return int(c >> 16 & 0xff) > 100 && int(c >> 8 & 0xff) < 40 && int(c & 0xff) < 40;
    };
    for (int i = 0; i < 14; ++i) {
        EXPECT_TRUE(red(before.at(row_x + i * 34 + 16, row_y))) << "icon " << i << std::hex << " "
                                                                << before.at(row_x + i * 34 + 16, row_y);
        EXPECT_FALSE(red(before.at(row_x + i * 34 + 33, row_y))) << "the gap after icon " << i;
    }

    // K picks the nearest enemy: its read-out shows.
    display.key("k");
    const auto targeted = [&](const screen_image& s) { return hud_pixels(s, target_info) > 100; };
    const screen_image after = display.grab_until(targeted, 30000);
    EXPECT_TRUE(targeted(after)) << "no target read-out: " << hud_pixels(after, target_info);
    // Its range line is in the HUD's full red (252, 0, 0) when the target is
    // near, else full yellow (252, 252, 0), both drawn at the HUD texts' four
    // fifths over space: neither is the dimmer red (168, 0, 0) the closing
    // line may take, nor any other colour of the read-out.
    const auto range_colour = [](uint32_t c) {
        const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
        return r > 180 && b < 60 && (g < 40 || g > 180);
    };
    const auto range_line = [&](const screen_image& s) {
        int n = 0;
        for (int y = target_info.y; y < target_info.y + target_info.height; ++y)
            for (int x = target_info.x; x < target_info.x + target_info.width; ++x) n += range_colour(s.at(x, y));
        return n;
    };
    EXPECT_GT(range_line(after), 10) << "the range line is not in the HUD's red or yellow";
    EXPECT_GT(hud_pixels(after, speed), 10) << "the speed read-out went";

    // F1 in the forward view steps the HUD style: without the debug log past
    // the alternate layout to none, which draws nothing; again, and the
    // standard layout is back.
    const auto hud_gone = [&](const screen_image& s) {
        return hud_pixels(s, speed) + hud_pixels(s, compass) + hud_pixels(s, target_info) == 0;
    };
    display.key("F1");
    EXPECT_TRUE(hud_gone(display.grab_until(hud_gone, 20000))) << "the HUD stayed";
    display.key("F1");
    const screen_image back = display.grab_until(targeted, 20000);
    EXPECT_TRUE(targeted(back) && flying(back)) << "the standard layout did not come back";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
