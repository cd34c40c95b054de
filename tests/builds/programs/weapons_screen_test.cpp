// The windowed game's weapons as a new pilot meets them: the HUD's lock
// read-out says NAV while the weapons are safe; J arms them, and the read-out
// says TAC with the seeker's SCAN below it, where the armed bit the key sets
// is the one the HUD and the seeker read. With the loadout's missile picked
// (Backspace) and the drone targeted and followed, the wandering seeker
// finds it (TRACK), and Space launches the missile: the loaded count drops.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_screens.h"

namespace {

using test_support::hud_pixels;
using test_support::screen_image;
using test_support::screen_rect;

TEST(WeaponsScreen, JArmsTheWeaponsTheSeekerTracksTheDroneAndSpaceLaunchesAMissile) {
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

    // K picks the drone; Backspace steps the pick through the loadout (two
    // medical packs, a repair kit, two seekers) until the seeker's range ring
    // round the sight turns from red (a weapon that cannot engage) to green.
    // Its top, with the ring's range mark, stands 32 pixels over the sight.
    const screen_rect ring_top{area.x + area.width / 2 - 16, area.y + 306 * area.height / 768, 32,
                               18 * area.height / 768};
    const auto red_pixels = [&](const screen_image& s) {
        return test_support::count_pixels(s, ring_top, [](int r, int g, int b) { return r > 150 && g < 60 && b < 60; });
    };
    display.key("k");
    const auto ringed = [&](const screen_image& s) { return red_pixels(s) > 20 || hud_pixels(s, ring_top) > 20; };
    ASSERT_TRUE(ringed(display.act_until([&] { display.key("BackSpace"); }, ringed, 3000, 4)))
        << "no range ring after K and Backspace";
    const auto seeker_picked = [&](const screen_image& s) { return hud_pixels(s, ring_top) > 40; };
    screen_image picked = display.grab();
    for (int i = 0; i < 10 && !seeker_picked(picked); ++i) {
        display.key("BackSpace");
        picked = display.grab_until(seeker_picked, 1500);
    }
    ASSERT_TRUE(seeker_picked(picked)) << "the seeker's ring never turned green: " << hud_pixels(picked, ring_top)
                                       << " green, " << red_pixels(picked) << " red";

    // Ctrl+F and Alt+A: the autopilot follows the drone and holds it ahead,
    // where the seeker's diamond wanders over it: TRACK, one letter longer
    // than SCAN, inks past SCAN's end.
    display.key("ctrl+f");
    display.key("alt+a");
    const screen_rect track_tail = at(205, 315 - 12, 10, 14);
    // The loaded slots' count, centred 16 pixels left of the right box's edge and 64 under its top.
    const screen_rect loaded{area.x + 631 * area.width / 640 - 16 - 11, area.y + 216 * area.height / 480 + 64 - 10, 22,
                             20};
    const auto tracking = [&](const screen_image& s) { return hud_pixels(s, track_tail) > 8; };
    const screen_image tracked = display.grab_until(tracking, 90000);
    ASSERT_TRUE(tracking(tracked)) << "the seeker never tracked the drone (no TRACK): " << run.output();

    // Space launches a seeker: the right box counts one loaded slot fewer.
    const auto launched = [&](const screen_image& s) { return s.differing_pixels(tracked, loaded) > 8; };
    const screen_image fired = display.act_until(
        [&] {
            if (tracking(display.grab())) display.key("space");
        },
        launched, 3000, 10);
    EXPECT_TRUE(launched(fired)) << "Space launched no missile";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
