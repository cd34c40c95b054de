// The windowed game in the new pilot's first mission. On the demo tree as it
// is written the practice drone's shield lights up at the gun's first hit.
// With the drone given more shields and the gun a lighter bolt (the demo's
// class writer, as a tree whose craft wear down hit by hit), the hits show
// on it as they wear it down: the shield's bubble, blue while the hits
// strike strong, red once the shields run low, then, the shields gone, the
// hull impact's cyan-white flash. The program runs on the tests' fixed frame
// step, so that a flash lives as many frames on a busy machine as on a quiet
// one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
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

// The sights, a little above the window's middle, where the drone stands.
screen_rect drone_sights(const screen_rect& area) {
    const int middle_x = area.x + area.width / 2, middle_y = area.y + area.height * 456 / 1000;
    return {middle_x - area.width / 16, middle_y - area.height / 12, area.width / 8, area.height / 6};
}

// The most each kind of hit effect showed on the drone in any one read-back
// (each grab judged alone, never a sum of frames), over what the drone
// showed as it came near, with the grabs that showed the most.
struct hits_seen {
    int blue_before = 0, red_before = 0, impact_before = 0;
    int most_blue = 0, most_red = 0, most_impact = 0;
    screen_image blue_shot, red_shot, impact_shot;
    bool strong_shield() const { return most_blue >= blue_before + 40; }
    bool weak_shield() const { return most_red >= red_before + 40; }
    bool impact() const { return most_impact >= impact_before + 20; }
};

// Resumed into flight with the drone ahead, the player closes in on it
// slowly (throttle 2) until it fills the sights, then fires the gun (Return
// held as a player taps it) while the drone stands, until `done` or 210 s;
// without `done`, only the approach and the counts before any hit. False
// when the drone never came near.
bool fire_on_the_drone(const test_support::demo_game_window& run, hits_seen& seen,
                       const std::function<bool(const hits_seen&)>& done) {
    const test_support::x_display& display = run.display;
    const screen_rect sights = drone_sights(run.area);
    const auto drone_near = [&](const screen_image& s) {
        return test_support::grey_pixels(s, sights) > sights.width * sights.height / 5;
    };
    // On the fixed step a busy machine's slow frames slow the approach too.
    display.key("2");
    const screen_image before = display.grab_until(drone_near, 180000);
    test_support::keep_screen(before, "hits_before.png");
    if (!drone_near(before)) return false;
    // The bubble and the flashes are judged on the drone, while it stands.
    const auto standing = [&](const screen_image& s) {
        return test_support::grey_pixels(s, sights) > sights.width * sights.height / 10;
    };
    seen.red_before = shield_red_pixels(before, sights);
    seen.blue_before = shield_blue_pixels(before, sights);
    seen.impact_before = impact_pixels(before, sights);
    if (!done) return true;
    std::optional<test_support::key_repeater> gun(std::in_place, display, "Return", 300, 300);
    // On the fixed step a busy machine plays fewer seconds of the fight in
    // the same time: at load 15 and more 150 s saw the red bubble only as it
    // began.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(210);
    while (std::chrono::steady_clock::now() < give_up && !done(seen)) {
        const screen_image s = display.grab();
        if (!standing(s)) continue;
        const int blue = shield_blue_pixels(s, sights), red = shield_red_pixels(s, sights);
        const int impact = impact_pixels(s, sights);
        if (blue > seen.most_blue) seen.most_blue = blue, seen.blue_shot = s;
        if (red > seen.most_red) seen.most_red = red, seen.red_shot = s;
        if (impact > seen.most_impact) seen.most_impact = impact, seen.impact_shot = s;
    }
    gun.reset();
    return true;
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
    ASSERT_TRUE(run.resume_into_forward_view()) << "never in the forward view";
    hits_seen seen;
    ASSERT_TRUE(fire_on_the_drone(run, seen, [](const hits_seen& h) {
        return h.strong_shield() && h.weak_shield() && h.impact();
    })) << "the drone never came near";
    if (!seen.blue_shot.empty()) test_support::keep_screen(seen.blue_shot, "hits_strong_shield.png");
    if (!seen.red_shot.empty()) test_support::keep_screen(seen.red_shot, "hits_weak_shield.png");
    if (!seen.impact_shot.empty()) test_support::keep_screen(seen.impact_shot, "hits_impact.png");
    EXPECT_TRUE(seen.strong_shield()) << "no strong hit's blue bubble on the drone (" << seen.most_blue
                                      << " pixels, " << seen.blue_before << " before)";
    EXPECT_TRUE(seen.weak_shield()) << "no weak hit's red bubble on the drone (" << seen.most_red << " pixels, "
                                    << seen.red_before << " before)";
    EXPECT_TRUE(seen.impact()) << "no impact flash on the drone's hull (" << seen.most_impact << " pixels, "
                               << seen.impact_before << " before)";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

// The demo tree as it is written, in the new pilot's first mission: the
// practice drone has shields, so the gun's first hit
// on it lights the shield's bubble, not the flash of a hit on its bare hull.
// The player taps the gun, seconds apart, until a hit shows; the first to
// show is judged.
TEST(HitEffectsScreen, OnTheDemoTreeTheNewPilotsFirstHitLightsTheDronesShield) {
    const test_support::scoped_env frame_step("GAME_FRAME_STEP_MS", kFrameStepMs);
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH, [](player_state& p) {
        std::strcpy(p.ScenarioFile, test_support::kDemoNewPilotScenario);
    })) << run.failure;
    ASSERT_TRUE(run.resume_into_forward_view()) << "never in the forward view";
    hits_seen seen;
    ASSERT_TRUE(fire_on_the_drone(run, seen, {})) << "the drone never came near";
    const test_support::x_display& display = run.display;
    const screen_rect sights = drone_sights(run.area);
    const auto first_hit = [&](const screen_image& s) {
        return shield_blue_pixels(s, sights) >= seen.blue_before + 40 ||
               impact_pixels(s, sights) >= seen.impact_before + 20;
    };
    screen_image shown;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < give_up && (shown.empty() || !first_hit(shown))) {
        display.press("Return", 100);  // held as a person taps it, over a slow frame or two
        // A bubble lives 3.5 s of game time and flickers (its alpha test is
        // random each frame): it is waited for well past the bolt's flight,
        // so that the next tap cannot hit a drone whose shields are gone.
        shown = display.grab_until(first_hit, 8000);
    }
    test_support::keep_screen(shown, "demo_drone_first_hit.png");
    ASSERT_TRUE(first_hit(shown)) << "no hit showed on the drone";
    EXPECT_GE(shield_blue_pixels(shown, sights), seen.blue_before + 40) << "the first hit lit no shield's bubble";
    EXPECT_LT(impact_pixels(shown, sights), seen.impact_before + 20) << "the first hit flashed on the bare hull";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
