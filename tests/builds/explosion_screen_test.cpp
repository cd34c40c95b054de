// The windowed game shows a destroyed craft's explosion: resumed into flight
// in the demo carrier's fighter, the scenario puts its Blue Scout just ahead
// of the player's craft and two Red wingmen beside it, once the player's
// craft is in the world; the scout goes for a wingman, and the screen read
// back shows the orange flares and fire trails of a craft blown up in that
// fight in front of the player (the demo's "specialfx.ini").
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/demo_data.h"
#include "tests/support/demo_saved_slot.h"
#include "tests/support/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

// The HUD's green (as the HUD test reads it): the forward view is up.
int hud_pixels(const screen_image& s, const screen_rect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const uint32_t c = s.at(x, y);
            const int red = int(c >> 16 & 0xff), green = int(c >> 8 & 0xff), blue = int(c & 0xff);
            n += green > 200 && green >= red + 8 && green >= blue + 8;
        }
    return n;
}

// The flares' orange: strong red, green well below it and blue below that
// (the red flash of a hit on the player's craft has more blue than green).
int orange_pixels(const screen_image& s, const screen_rect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const uint32_t c = s.at(x, y);
            const int red = int(c >> 16 & 0xff), green = int(c >> 8 & 0xff), blue = int(c & 0xff);
            n += red > 170 && green < red - 40 && green > blue + 20;
        }
    return n;
}

TEST(ExplosionScreen, TheFightAheadOfThePlayersCraftEndsInAnExplosionOnScreen) {
    test_support::x_display display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_demo_saved_slot();
    test_support::RunningProgram game(BRELLIS_PATH, {"-w", "-nms"}, dir.path());
    const std::string window = display.wait_for_window("brellis");
    ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
    ASSERT_TRUE(test_support::focus_until_start_screen(display, window)) << "the start screen never showed";
    const screen_rect area = display.window_rect(window);
    const screen_rect speed{area.x + (200 - 24) * area.width / 640, area.y + (219 - 8) * area.height / 480,
                            48 * area.width / 640, 16 * area.height / 480};

    display.key("r");
    const auto flying = [&](const screen_image& s) { return hud_pixels(s, speed) > 10; };
    const screen_image before = display.grab_until(flying, 90000);
    ASSERT_TRUE(flying(before)) << "never in the forward view";
    test_support::keep_screen(before, "explosion_before.png");
    // The view of space above the cockpit's panels.
    const screen_rect view{area.x, area.y, area.width, area.height * 62 / 100};
    const int orange_before = orange_pixels(before, view);

    int most = 0;
    screen_image best;
    for (int i = 0; i < 240 && most < orange_before + 40; ++i) {
        const screen_image s = display.grab();
        const int n = orange_pixels(s, view);
        if (n > most) {
            most = n;
            best = s;
        }
    }
    if (!best.empty()) test_support::keep_screen(best, "explosion.png");
    EXPECT_GT(most, orange_before + 40) << "no explosion flare on screen (" << orange_before << " before)";
    EXPECT_EQ(game.stop(SIGTERM), 0) << "still running: " << dir.read("program_output.txt");
}

}  // namespace
