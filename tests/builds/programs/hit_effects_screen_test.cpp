// The windowed game in the new pilot's first mission, its practice drone given
// shields and the gun a lighter bolt (the demo's class writer, as a tree whose
// craft wear down hit by hit): the player fires at the drone in the sights,
// and the hits show on it as they wear it down: the shield's bubble, blue
// while the hits strike strong, red once the shields run low, then, the shields gone, the hull impact's
// cyan-white flash. The program runs on the tests' fixed frame step, so that
// a flash lives as many frames on a busy machine as on a quiet one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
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

// Five strong hits (51 points each) and two weak ones take the shields
// down; the bubble of the last shows for seconds however seldom a busy
// machine reads the screen; then hits on the hull and its systems until the
// drone's end.
constexpr int32_t kDroneShields = 300;
constexpr int32_t kBoltDamage = 250;
// A hull impact's flash and sparks live 0.3-0.5 s of game time: on the
// real clock a busy machine draws them in a frame or two, which the
// screen's read-backs may all miss; on this step they last 7 to 12 frames
// however long each frame takes.
constexpr const char* kFrameStepMs = "40";

// A weak hit's bubble added over the drone's grey hull: red well above its
// green and blue.
int shield_red_pixels(const screen_image& s, const screen_rect& r) {
    return count_pixels(s, r, [](int red, int green, int blue) {
        return std::min(green, blue) > 100 && red >= std::max(green, blue) + 20;
    });
}

// A strong hit's bubble added over the grey hull: blue well above its red and
// green.
int shield_blue_pixels(const screen_image& s, const screen_rect& r) {
    return count_pixels(s, r, [](int red, int green, int blue) {
        return std::min(red, green) > 100 && blue >= std::max(red, green) + 20;
    });
}

// The hull impact's cyan-white flash and pale sparks added over the grey
// hull: white (the hull alone stays grey), in a body whose every pixel has
// white all round it. A bolt crossing the hull whitens a streak two or
// three pixels wide, whose pixels never have.
int impact_pixels(const screen_image& s, const screen_rect& r) {
    const auto white = [&s](int x, int y) {
        const uint32_t c = s.at(x, y);
        return std::min({c >> 16 & 0xff, c >> 8 & 0xff, c & 0xff}) >= 245;
    };
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            bool body = true;
            for (int dy = -1; dy <= 1 && body; ++dy)
                for (int dx = -1; dx <= 1 && body; ++dx) body = white(x + dx, y + dy);
            n += body;
        }
    return n;
}

TEST(HitEffectsScreen, TheGunsHitsLightTheDronesShieldThenFlashOnItsHull) {
    const test_support::scoped_env frame_step("GAME_FRAME_STEP_MS", kFrameStepMs);
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(
        BRELLIS_PATH, [](player_state& p) { std::strcpy(p.ScenarioFile, test_support::kDemoNewPilotScenario); },
        {"-w", "-nms"},
        [](test_support::ScratchDir& dir) {
            test_support::write_demo_classes(dir.path(), test_support::kDemoFighterShields, kBoltDamage, kDroneShields);
        }))
        << run.failure;
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;
    ASSERT_TRUE(run.resume_into_forward_view()) << "never in the forward view";
    // The sights, a little above the window's middle, where the drone stands.
    const int middle_x = area.x + area.width / 2, middle_y = area.y + area.height * 456 / 1000;
    const screen_rect sights{middle_x - area.width / 16, middle_y - area.height / 12, area.width / 8, area.height / 6};
    const auto drone_near = [&](const screen_image& s) {
        return test_support::grey_pixels(s, sights) > sights.width * sights.height / 5;
    };
    // On the fixed step a busy machine's slow frames slow the approach too.
    display.key("2");
    const screen_image before = display.grab_until(drone_near, 180000);
    test_support::keep_screen(before, "hits_before.png");
    ASSERT_TRUE(drone_near(before)) << "the drone never came near";
    // The bubble and the flashes are judged on the drone, while it stands.
    const auto standing = [&](const screen_image& s) {
        return test_support::grey_pixels(s, sights) > sights.width * sights.height / 10;
    };
    const int red_before = shield_red_pixels(before, sights), blue_before = shield_blue_pixels(before, sights);
    const int impact_before = impact_pixels(before, sights);

    // The gun fires on a thread of its own while every grab is judged, until
    // the bubbles and the flash have shown: each grab is judged alone (the
    // most any one frame showed), never a sum of frames.
    int most_blue = 0, most_red = 0, most_impact = 0;
    screen_image blue_shot, red_shot, impact_shot;
    const auto strong_shield_shown = [&] { return most_blue >= blue_before + 40; };
    const auto weak_shield_shown = [&] { return most_red >= red_before + 40; };
    const auto impact_shown = [&] { return most_impact >= impact_before + 20; };
    std::optional<test_support::key_repeater> gun(std::in_place, display, "Return", 300, 300);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (std::chrono::steady_clock::now() < give_up && !(strong_shield_shown() && weak_shield_shown() && impact_shown())) {
        const screen_image s = display.grab();
        if (standing(s)) {
            const int blue = shield_blue_pixels(s, sights), red = shield_red_pixels(s, sights);
            const int impact = impact_pixels(s, sights);
            if (blue > most_blue) most_blue = blue, blue_shot = s;
            if (red > most_red) most_red = red, red_shot = s;
            if (impact > most_impact) most_impact = impact, impact_shot = s;
        }
    }
    gun.reset();
    if (!blue_shot.empty()) test_support::keep_screen(blue_shot, "hits_strong_shield.png");
    if (!red_shot.empty()) test_support::keep_screen(red_shot, "hits_weak_shield.png");
    if (!impact_shot.empty()) test_support::keep_screen(impact_shot, "hits_impact.png");
    EXPECT_TRUE(strong_shield_shown()) << "no strong hit's blue bubble on the drone (" << most_blue << " pixels, "
                                       << blue_before << " before)";
    EXPECT_TRUE(weak_shield_shown()) << "no weak hit's red bubble on the drone (" << most_red << " pixels, "
                                     << red_before << " before)";
    EXPECT_TRUE(impact_shown()) << "no impact flash on the drone's hull (" << most_impact << " pixels, "
                                << impact_before << " before)";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
