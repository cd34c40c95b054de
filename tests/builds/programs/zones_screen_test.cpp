// The windowed game answers the mouse on a cockpit zone: resumed into flight
// on the demo tree in the fighter's cockpit, the comms button at the right
// screen edge shows its tool tip once the mouse rests on it, a click opens its
// menu beside the zone, and a second click closes it again.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_screens.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

TEST(ZonesScreen, AClickOnACockpitZoneOpensItsMenuAndASecondClickClosesIt) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const test_support::screen_rect area = run.area;
    display.key("r");
    const screen_rect dashboard{area.x, area.y + area.height * 665 / 1000, area.width, area.height * 15 / 1000};
    const auto brown = [&](const screen_image& s) {
        int n = 0;
        for (int y = dashboard.y; y < dashboard.y + dashboard.height; ++y)
            for (int x = dashboard.x; x < dashboard.x + dashboard.width; ++x) {
                const uint32_t c = s.at(x, y);
                const int red = int(c >> 16 & 0xff), blue = int(c & 0xff);
                n += red > 40 && red > blue + 10;
            }
        return n > dashboard.width * dashboard.height / 2;
    };
    ASSERT_TRUE(brown(display.grab_until(brown, 60000))) << "the fighter's cockpit never showed";

    // The fighter's comms button at the right screen edge: 70 pixels wide,
    // 12 high, from 187 layout units down.
    const int right = area.x + (639 * area.width) / 640, top = area.y + (187 * area.height) / 480;
    const int zone_x = right - 35, zone_y = top + 6;
    display.mouse_move(zone_x, zone_y);
    // Its tool tip shows once the mouse rests: a white box left of the pointer.
    const screen_rect tip{zone_x - 240, zone_y - 24, 240, 24};
    const auto tip_shown = [&](const screen_image& s) { return s.pixels_near(tip, 0xFCFCFC, 8) > 300; };
    const screen_image resting = display.grab_until(tip_shown, 20000);
    EXPECT_TRUE(tip_shown(resting)) << "no tool tip";

    // The menu opens left of the zone, its text in the menus' green.
    // (Clear of the HUD's green clock and rank lines at the right edge.)
    const screen_rect menu_area{area.x + area.width / 2, top - area.height / 5, right - 95 - area.width / 2 - area.x,
                                area.height / 5 + area.height / 20};
    const int green_before = resting.green_text_pixels(menu_area);
    const auto press = [&] {
        // Held for a few frames, as a player's click lasts: the game reads
        // the button as a frame leaves it, and a loaded machine's frames
        // are slow.
        display.mouse_down();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        display.grab();
        display.mouse_up();
    };
    press();
    const auto menu_shown = [&](const screen_image& s) { return s.green_text_pixels(menu_area) > green_before + 300; };
    const screen_image opened = display.grab_until(menu_shown, 20000);
    EXPECT_TRUE(menu_shown(opened)) << "no menu beside the comms zone";

    // A second click on the zone, outside the menu, closes it.
    // (Repeated while the menu stays: a loaded machine's slow frame may miss a click.)
    const auto menu_gone = [&](const screen_image& s) { return s.green_text_pixels(menu_area) < green_before + 100; };
    screen_image closed;
    for (int i = 0; i < 3; ++i) {
        press();
        closed = display.grab_until(menu_gone, 7000);
        if (menu_gone(closed)) break;
    }
    EXPECT_TRUE(menu_gone(closed)) << "the menu stayed open";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
