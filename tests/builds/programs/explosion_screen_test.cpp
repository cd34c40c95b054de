// The windowed game in the player's own cockpit view: a new pilot's saved
// game resumed into flight, whose view stays clear of the craft's own engine
// trail while the gun's key fires; and, resumed into the demo carrier's
// fighter in the new pilot's first mission, the
// Blue practice drone, holding station in the sights, destroyed by the gun
// shows its explosion's flares from the demo's "specialfx.ini" where it
// stood, which come and go where a glare would stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_saved_slot.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/key_repeater.h"
#include "tests/support/scoped_env.h"
#include "tests/support/x_display.h"

namespace {

using test_support::grey_pixels;
using test_support::hud_pixels;
using test_support::orange_pixels;
using test_support::screen_image;
using test_support::screen_rect;

// The bolts' magenta: strong red and blue, little green.
int magenta_pixels(const screen_image& s, const screen_rect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const uint32_t c = s.at(x, y);
            const int red = int(c >> 16 & 0xff), green = int(c >> 8 & 0xff), blue = int(c & 0xff);
            n += red > 120 && blue > 120 && red > green + 60 && blue > green + 60;
        }
    return n;
}

// The bolts drawn with their soft picture: their magenta runs from full
// brightness at the head down to faint toward the tail. A bolt drawn in one
// flat colour (a solid picture, or none) has all its pixels alike.
bool soft_bolt(const screen_image& s, const screen_rect& r) {
    int count = 0, brightest = 0, faintest = 255;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const uint32_t c = s.at(x, y);
            const int red = int(c >> 16 & 0xff), green = int(c >> 8 & 0xff), blue = int(c & 0xff);
            if (red < green + 40 || blue < green + 40) continue;
            ++count;
            brightest = std::max(brightest, red);
            faintest = std::min(faintest, red);
        }
    return count >= 4 && brightest >= 150 && faintest <= brightest * 2 / 3;
}

// The player's own view while the craft flies and fires: its engine trail,
// which starts at the cockpit's eye, never covers the view, and the gun's
// key (Return) fires bolts that streak out from under the sights, each a
// soft glow of the demo's "gunshot01.tga".
TEST(ExplosionScreen, TheCockpitViewStaysClearWhileThePlayerFiresTheGun) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start_new_pilot(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;
    ASSERT_TRUE(run.resume_into_forward_view()) << "never in the forward view";
    // The view of space above the cockpit's panels, between the HUD's side
    // gauges (the gun's charge turns orange as it runs low).
    const screen_rect view{area.x + area.width * 15 / 100, area.y, area.width * 70 / 100, area.height * 62 / 100};
    const screen_rect sights{area.x + area.width / 2 - 40, area.y + area.height / 2 - 60, 80, 80};
    // The bolts' streaks: the band above and round the sights.
    const screen_rect trail{area.x + area.width / 2 - 60, area.y + area.height / 6, 120, area.height / 2 - 40};
    int most_orange = 0, bolt_grabs = 0, soft_grabs = 0;
    screen_image worst, bolt;
    // Ten seconds and more: the engine trail's check (every 3 s) has made it.
    // A busy machine draws few frames a second and a bolt crosses the band in
    // one or two of them, so the gun fires on, up to three minutes, until a
    // read-back has caught a bolt under the sights and one in full streak.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (int i = 0; i < 60 || ((bolt_grabs == 0 || soft_grabs == 0) && std::chrono::steady_clock::now() < until); ++i) {
        display.key("Return");
        const screen_image s = display.grab();
        const int orange = orange_pixels(s, view);
        if (orange >= most_orange) {
            most_orange = orange;
            worst = s;
        }
        if (magenta_pixels(s, sights) > 0) {
            ++bolt_grabs;
            bolt = s;
        }
        soft_grabs += soft_bolt(s, trail);
    }
    if (!worst.empty()) test_support::keep_screen(worst, "cockpit_most_orange.png");
    if (!bolt.empty()) test_support::keep_screen(bolt, "cockpit_bolt.png");
    EXPECT_LT(most_orange, view.width * view.height / 100) << "a glare covers the cockpit's view";
    EXPECT_GT(bolt_grabs, 0) << "no bolt of the player's gun under the sights";
    EXPECT_GT(soft_grabs, 0) << "no bolt fading from its head to its tail";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

// The demo's Blue drone holds station dead ahead, in the sights; the player
// fires the gun with its key (Return) until it blows up. An explosion's
// flare comes and goes where the drone stood: its orange peaks around the
// sights, then fades back, where a glare stays; the drone is gone.
TEST(ExplosionScreen, TheDroneInTheSightsEndsInAnExplosionWhereItStood) {
    // The flares live a second or two of game time: on the real clock a busy
    // machine draws them in a frame or two, which the read-backs may all miss
    // (the drone's pieces already flying apart in the next one read); on a
    // fixed step they last the same number of frames however long each takes.
    const test_support::scoped_env frame_step("GAME_FRAME_STEP_MS", "40");
    test_support::demo_game_window run;
    // The new pilot's first mission, with its practice drone.
    ASSERT_TRUE(run.start(BRELLIS_PATH,
                          [](player_state& p) { std::strcpy(p.ScenarioFile, test_support::kDemoNewPilotScenario); }))
        << run.failure;
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;

    ASSERT_TRUE(run.resume_into_forward_view()) << "never in the forward view";
    // The sights (the crosshair, a little above the window's middle) and the
    // space round them where the drone's flares fly.
    const int middle_x = area.x + area.width / 2, middle_y = area.y + area.height * 456 / 1000;
    const screen_rect sights{middle_x - area.width / 16, middle_y - area.height / 12, area.width / 8, area.height / 6};
    const screen_rect around{middle_x - area.width / 6, middle_y - area.height / 5, area.width / 3, area.height * 2 / 5};
    // The drone's grey hull in the sights, far off; the player closes in
    // slowly (throttle 2) and fires once it fills a fifth of them, near enough that
    // the flares are large (at a busy machine's few frames, a far explosion
    // shows as a few orange points).
    const auto drone_in_sights = [&](const screen_image& s) {
        return grey_pixels(s, sights) > sights.width * sights.height / 20;
    };
    ASSERT_TRUE(drone_in_sights(display.grab_until(drone_in_sights, 60000))) << "no drone in the sights";
    const auto drone_near = [&](const screen_image& s) {
        return grey_pixels(s, sights) > sights.width * sights.height / 5;
    };
    // On the fixed step a busy machine's slow frames slow the approach too.
    display.key("2");
    const screen_image before = display.grab_until(drone_near, 180000);
    test_support::keep_screen(before, "explosion_before.png");
    ASSERT_TRUE(drone_near(before)) << "the drone never came near";
    const int drone_before = grey_pixels(before, sights);
    // The view of space above the cockpit's panels, between the HUD's side
    // gauges (the gun's charge turns orange as it runs low).
    const screen_rect view{area.x + area.width * 15 / 100, area.y, area.width * 70 / 100, area.height * 62 / 100};
    const int view_pixels = view.width * view.height;
    const int orange_before = orange_pixels(before, view);
    EXPECT_LT(orange_before, view_pixels / 100) << "the view is covered before any craft blew up";

    // The gun fires on a thread of its own while the screen is read, until
    // the flare shows; then the screen is read on until it faded. The flares
    // are judged by their round cores, orange pixels with orange all round
    // them: the pieces' smoke trails are orange too, but thin lines, and
    // show as much with the flares gone. A flare lives a second of game time,
    // so it is judged from all the frames that showed it (the core pixels any
    // of them lit), never from a single read-back.
    const auto orange_at = [](const screen_image& s, int x, int y) {
        const uint32_t c = s.at(x, y);
        const int red = int(c >> 16 & 0xff), green = int(c >> 8 & 0xff), blue = int(c & 0xff);
        return red > 170 && green < red - 40 && green > blue + 20;
    };
    const auto core_at = [&](const screen_image& s, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (!orange_at(s, x + dx, y + dy)) return false;
        return true;
    };
    // The frame's flare cores, as places in the view.
    const auto cores = [&](const screen_image& s) {
        std::vector<size_t> at;
        for (int y = 1; y < view.height - 1; ++y)
            for (int x = 1; x < view.width - 1; ++x)
                if (core_at(s, view.x + x, view.y + y)) at.push_back(size_t(y) * size_t(view.width) + size_t(x));
        return at;
    };
    const int cores_before = int(cores(before).size());
    std::vector<uint8_t> lit(size_t(view.width) * size_t(view.height), 0);
    int flare = 0, after_flare = 0, most = 0, most_orange = 0, frames_with_flare = 0;
    // Where the explosion began: its first frame's cores, and how many lay
    // round the sights. Later frames are not asked: the flares fly apart, and
    // the player's craft flies on into them.
    int first_frame = 0, first_frame_around = 0;
    const auto record = [&](const std::vector<size_t>& frame) {
        for (size_t at : frame) {
            if (frames_with_flare == 0) {
                const int sx = view.x + int(at % size_t(view.width)), sy = view.y + int(at / size_t(view.width));
                ++first_frame;
                first_frame_around += sx >= around.x && sx < around.x + around.width && sy >= around.y &&
                                      sy < around.y + around.height;
            }
            if (lit[at]) continue;
            lit[at] = 1;
            ++flare;
        }
        ++frames_with_flare;
    };
    // Two of the three flares' cores at least (each about five pixels here).
    const auto flare_shown = [&] { return flare >= cores_before + 8; };
    // Back to a quarter of the most a frame showed, where a glare would stay.
    const auto faded = [&] { return after_flare <= cores_before + (most - cores_before) / 4; };
    screen_image best, last_faded;
    std::optional<test_support::key_repeater> gun(std::in_place, display, "Return", 1000, 100);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (std::chrono::steady_clock::now() < give_up && !(flare_shown() && faded())) {
        const screen_image s = display.grab();
        const std::vector<size_t> frame = cores(s);
        const int n = int(frame.size());
        if (n > cores_before) {
            // The explosion has begun: every frame from here adds what it lit.
            record(frame);
            most_orange = std::max(most_orange, orange_pixels(s, view));
            after_flare = n;
            if (n > most) {
                most = n;
                best = s;
            }
        } else if (frames_with_flare > 0) {
            after_flare = std::min(after_flare, n);
        }
        if (frames_with_flare > 0 && after_flare == n && faded()) last_faded = s;
        if (flare_shown()) gun.reset();
    }
    gun.reset();
    if (!best.empty()) test_support::keep_screen(best, "explosion.png");
    if (!last_faded.empty()) test_support::keep_screen(last_faded, "explosion_faded.png");
    EXPECT_TRUE(flare_shown()) << "no explosion flare on screen (" << flare << " core pixels, " << cores_before
                               << " before, " << frames_with_flare << " frames showed one)";
    EXPECT_LT(most_orange, view_pixels / 4) << "the view is covered";
    EXPECT_TRUE(faded()) << "the flare stays (" << after_flare << " core pixels, " << most
                         << " at most): a glare, not an explosion's flare";
    EXPECT_GT(first_frame_around * 4, first_frame * 3)
        << "the flare did not begin where the drone stood (" << first_frame_around << " of " << first_frame
        << " core pixels of its first frame round the sights)";
    if (!last_faded.empty()) {
        EXPECT_LT(grey_pixels(last_faded, sights), drone_before / 4) << "the drone still stands in the sights";
    }
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
