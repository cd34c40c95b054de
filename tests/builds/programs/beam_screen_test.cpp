// The windowed game in the new pilot's first mission, on a tree whose craft's
// gun, on its left, fires a beam (the demo's class writer): the player stops
// a kilometre short of the practice drone and holds the gun's key, and the
// beam's red runs from the craft's upper left toward the drone in the sights.
// The program runs on the tests' fixed frame step, so that the drone stays
// as far off on a busy machine as on a quiet one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/key_repeater.h"
#include "tests/support/scoped_env.h"

namespace {

using test_support::count_pixels;
using test_support::screen_image;
using test_support::screen_rect;

// The beam's red ("turretshot01.tga", 0xFF4040, added over space): strong
// red, green and blue alike and well below it (an explosion's orange has far
// more green than blue).
int beam_pixels(const screen_image& s, const screen_rect& r) {
    return count_pixels(s, r, [](int red, int green, int blue) {
        return red > 150 && green < red * 2 / 3 && blue < red * 2 / 3 && std::abs(green - blue) < 40;
    });
}

TEST(BeamScreen, TheHeldBeamRunsFromTheGunOnTheLeftTowardTheDroneInTheSights) {
    const test_support::scoped_env frame_step("GAME_FRAME_STEP_MS", "40");
    test_support::demo_game_window run;
    // A beam held 1.5 s a shot, of no damage to speak of: the drone stands.
    ASSERT_TRUE(run.start(
        BRELLIS_PATH, [](player_state& p) { std::strcpy(p.ScenarioFile, test_support::kDemoNewPilotScenario); },
        {"-w", "-nms"},
        [](test_support::ScratchDir& dir) {
            test_support::write_demo_classes(dir.path(), test_support::kDemoFighterShields, 0, 0, 1500);
        }))
        << run.failure;
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;
    ASSERT_TRUE(run.resume_into_forward_view()) << "never in the forward view";
    // Throttle to nothing: the drone stays about a kilometre off, where a
    // near plane set by it alone would cut the beam away but for its end.
    display.key("0");
    // The sights, a little above the window's middle, where the drone stands.
    const int middle_x = area.x + area.width / 2, middle_y = area.y + area.height * 456 / 1000;
    const screen_rect sights{middle_x - area.width / 16, middle_y - area.height / 12, area.width / 8, area.height / 6};
    const auto drone_in_sights = [&](const screen_image& s) {
        return test_support::grey_pixels(s, sights) > sights.width * sights.height / 20;
    };
    const screen_image before = display.grab_until(drone_in_sights, 60000);
    test_support::keep_screen(before, "beam_before.png");
    ASSERT_TRUE(drone_in_sights(before)) << "no drone in the sights";

    // The beam's way on screen: from the view's upper left to the sights,
    // in four strips that each must show it; the same strips mirrored to
    // the right, where it must not show.
    const int strip_width = (sights.x - area.x - area.width / 20) / 4, top = area.y + area.height / 20;
    const auto strip = [&](int k, bool mirrored) {
        const int x = sights.x - (k + 1) * strip_width;
        return screen_rect{mirrored ? 2 * middle_x - x - strip_width : x, top, strip_width, middle_y - top};
    };
    const auto beam_on_left = [&](const screen_image& s) {
        int left = 0, right = 0;
        for (int k = 0; k < 4; ++k) {
            const int n = beam_pixels(s, strip(k, false));
            if (n < strip_width * 2) return false;
            left += n;
            right += beam_pixels(s, strip(k, true));
        }
        return right * 10 < left;
    };
    int lit_before = 0;
    for (int k = 0; k < 4; ++k) lit_before += beam_pixels(before, strip(k, false)) + beam_pixels(before, strip(k, true));
    EXPECT_LT(lit_before, strip_width) << "beam red before the gun fired";

    screen_image shot;
    int most_left = 0, most_right = 0;
    std::optional<test_support::key_repeater> gun(std::in_place, display, "Return", 300, 300);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < give_up) {
        const screen_image s = display.grab();
        int left = 0, right = 0;
        for (int k = 0; k < 4; ++k) left += beam_pixels(s, strip(k, false)), right += beam_pixels(s, strip(k, true));
        if (left > most_left) most_left = left, shot = s;
        most_right = std::max(most_right, right);
        if (beam_on_left(s)) {
            shot = s;
            break;
        }
    }
    gun.reset();
    if (!shot.empty()) test_support::keep_screen(shot, "beam.png");
    EXPECT_TRUE(!shot.empty() && beam_on_left(shot))
        << "no beam from the upper left to the drone (" << most_left << " red pixels on the left at most, "
        << most_right << " on the right)";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
