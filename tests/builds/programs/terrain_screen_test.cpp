// The windowed game on the demo's planet surface: a new pilot made on a fresh
// tree with Terra's surface as the start region lands in Terra's landing
// zone, and the frame's world is the surface scene pass's, never the black of
// space. The pilot arrives at the career's first minute; the hour that makes
// over the landing zone comes from the length of Terra's day, which each
// test's tree gives the planet. At local noon the sky dome is the
// blue of Terra's colour table over the lake ahead of the landing zone and
// shaded ground, with white clouds in it; the ground just ahead shows its
// texture's grain, and the lake mirrors the haze over the horizon and Red's
// tower far out beyond it; at local
// midnight the sky, its clouds and its fog are dark. Rain falls round the landing zone.
// At the LOW cloud quality set on the options page the flat cloud layer's
// cover stands in the noon sky.
// The cockpit's displays keep their dark grounds under the day's sky. At
// noon the sun stands overhead: looking up shows its disc, looking down
// only the ground; at midnight looking up shows neither sun nor flare. The
// map zoomed out shows the ground's map. A script's two changes of the time
// of day at once end on the second's.
// Ctrl+N tints the view green.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/options_page.h"
#include "tests/support/writers/mission_writer.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

constexpr double kNoon = 0.5, kMidnight = 0;

struct Channels {
    int r, g, b;
};
Channels channels(uint32_t c) { return {int(c >> 16 & 0xff), int(c >> 8 & 0xff), int(c & 0xff)}; }

class TerrainScreen : public ::testing::Test {
protected:
    // A new pilot made for Terra's surface on a tree whose Terra has the day
    // that brings the first minute to that share of the day in the landing
    // zone; the test waits for the flight view.
    // A test's own scenario for the pilot, written after the demo's.
    // `first`: what the player does on the start screen before.
    void arrive_at(double share, const std::function<void(const std::filesystem::path&)>& scenario = {},
                   const std::function<bool(std::string& step)>& first = {}) {
        const uint32_t day = test_support::terra_day_bringing(share);
        ASSERT_TRUE(run.start_new_pilot_on_terra(
            BRELLIS_PATH,
            [day, &scenario](test_support::ScratchDir& dir) {
                test_support::write_demo_planet_day(dir.path(), day);
                if (scenario) scenario(dir.path());
            },
            first))
            << run.failure;
        area = run.area;
        start = run.display.grab();
    }
    // The demo's written slot resumed at local noon (the zone runs 62 of the
    // demo day's 1000 units ahead of the planet's clock): the carrier
    // career's craft, the one class the demo gives a cockpit model, whose
    // screens the two cockpit tests read. A new pilot's craft flies with the
    // flat layout, its displays drawn over the world.
    void resume_at_noon() {
        ASSERT_TRUE(run.start(BRELLIS_PATH, [](player_state& p) {
            std::strcpy(p.StartRegion, test_support::kDemoPlanetRegion);
            std::strcpy(p.PrimaryLaunchZone, "Landing");
            p.game_minute = p.game_minute - p.game_minute % test_support::kDemoPlanetDay + 500 - 62;
        })) << run.failure;
        area = run.area;
        start = run.display.grab();
        run.display.key("r");
    }
    void TearDown() override {
        if (run.game) {
            EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
        }
    }
    // Four points across the sky at that share of the view's height from its top.
    template <typename Pred>
    bool sky_is(const screen_image& s, Pred pred, double down = 1.0 / 3) const {
        for (int k = 1; k <= 4; ++k)
            if (!pred(channels(s.at(area.x + area.width * k / 5, area.y + int(area.height * down))))) return false;
        return true;
    }
    // The flight view, not the creation panel: the instruments' green date
    // and time at the top right, which the panel does not show there.
    bool flight_view(const screen_image& s) const {
        const screen_rect clock{area.x + area.width * 17 / 20, area.y + area.height / 5, area.width * 3 / 20,
                                area.height / 10};
        return s.green_text_pixels(clock) > 20 && s.differing_pixels(start, clock) > 20;
    }
    // Samples of a band across the view between those shares of its height,
    // clear of the instruments: how many differ, how many are blue and how
    // many the deep blue of the water mirroring the sky (the air's fog is a
    // blue grey), and of those how many are at least half as red as
    // `haze_red`.
    struct Band {
        size_t shades;
        int samples, blue, water, mirroring;
    };
    Band band(const screen_image& s, double top, double bottom, int haze_red = 512) const {
        std::set<uint32_t> shades;
        Band b{0, 0, 0, 0, 0};
        for (int y = area.y + int(area.height * top); y < area.y + int(area.height * bottom); y += 3)
            for (int x = area.x + area.width * 3 / 20; x < area.x + area.width * 17 / 20; x += 5) {
                const uint32_t c = s.at(x, y);
                const Channels p = channels(c);
                shades.insert(c);
                ++b.samples;
                b.blue += p.b > p.r + 16 && p.b > p.g ? 1 : 0;
                const bool water = p.b > p.r + 64 && p.b > p.g;
                b.water += water ? 1 : 0;
                b.mirroring += water && p.r * 2 >= haze_red ? 1 : 0;
            }
        b.shades = shades.size();
        return b;
    }
    // The middle red of the pale haze a little over the far shore, clear of
    // the tower's brick: what the lake mirrors looking out level. The frame's
    // own, as the view's exposure follows the light of the whole scene.
    int haze_red(const screen_image& s) const {
        std::vector<int> reds;
        for (int y = area.y + int(area.height * 0.36); y < area.y + int(area.height * 0.41); y += 3)
            for (int x = area.x + area.width * 3 / 20; x < area.x + area.width * 17 / 20; x += 5) {
                const Channels p = channels(s.at(x, y));
                if (!(p.r > p.g + 30 && p.r > p.b + 30)) reds.push_back(p.r);
            }
        if (reds.empty()) return 0;
        std::nth_element(reds.begin(), reds.begin() + reds.size() / 2, reds.end());
        return reds[reds.size() / 2];
    }
    // Below the horizon of a craft landed in Terra's landing zone: first the
    // lake ahead, then the shelf's shaded, textured ground it stands on.
    bool water_beyond(const screen_image& s) const {
        const Band b = band(s, 0.47, 0.52);
        return b.water * 4 > b.samples;
    }
    bool ground_below(const screen_image& s) const {
        const Band b = band(s, 0.55, 0.61);
        return b.shades >= 30 && b.blue * 10 < b.samples;
    }
    // The share of the samples of the sky high over the horizon (clear of the
    // instruments) where held(x, y), in hundredths.
    template <typename Held>
    int high_sky_share(Held held) const {
        int samples = 0, count = 0;
        for (int y = area.y + area.height / 25; y < area.y + area.height * 3 / 10; y += 4)
            for (int x = area.x + area.width * 3 / 20; x < area.x + area.width * 17 / 20; x += 6) {
                ++samples;
                count += held(x, y) ? 1 : 0;
            }
        return samples ? count * 100 / samples : 0;
    }
    template <typename Pred>
    int high_sky_percent(const screen_image& s, Pred pred) const {
        return high_sky_share([&](int x, int y) { return pred(channels(s.at(x, y))); });
    }
    // The same share of the samples the predicate holds for in every one of
    // the frames: a streak of rain falls through a sample within a frame or
    // two, the sky and its clouds stay.
    template <typename Pred>
    int steady_high_sky_percent(const std::vector<screen_image>& frames, Pred pred) const {
        return high_sky_share([&](int x, int y) {
            return std::all_of(frames.begin(), frames.end(),
                               [&](const screen_image& s) { return pred(channels(s.at(x, y))); });
        });
    }
    // Grabs until the predicate holds for the last three new frames (each
    // differing from the one grabbed before it), or the time runs out; the
    // last frames either way.
    template <typename Pred>
    std::vector<screen_image> grab_frames_until(Pred pred, int limit_ms) const {
        constexpr size_t kFrames = 3;
        std::vector<screen_image> frames;
        run.display.grab_until(
            [&](const screen_image& s) {
                if (!frames.empty() && s.differing_pixels(frames.back(), area) == 0) return false;
                frames.push_back(s);
                if (frames.size() > kFrames) frames.erase(frames.begin());
                return frames.size() == kFrames && pred(frames);
            },
            limit_ms);
        return frames;
    }

    // The brightness (r + g + b) of each pixel of the high sky that stands
    // out from the sky two pixels to either side: the thin falling streaks
    // of rain (clouds and the sky's blend change far more slowly across the
    // view).
    std::vector<int> streak_sums(const screen_image& s) const {
        const auto sum = [&](int x, int y) {
            const Channels p = channels(s.at(x, y));
            return p.r + p.g + p.b;
        };
        std::vector<int> streaks;
        for (int y = area.y + area.height / 25; y < area.y + area.height * 3 / 10; ++y)
            for (int x = area.x + area.width * 3 / 20; x < area.x + area.width * 17 / 20; ++x) {
                const int c = sum(x, y);
                if (c > sum(x - 2, y) + 45 && c > sum(x + 2, y) + 45) streaks.push_back(c);
            }
        return streaks;
    }
    int streak_pixels(const screen_image& s) const { return int(streak_sums(s).size()); }
    // The middle brightness of the streaks of rain; 0 without any.
    int streak_median(const screen_image& s) const {
        std::vector<int> sums = streak_sums(s);
        if (sums.empty()) return 0;
        std::nth_element(sums.begin(), sums.begin() + sums.size() / 2, sums.end());
        return sums[sums.size() / 2];
    }

    // The sun's disc: the share of white in the middle of the view, where a
    // streak of rain covers only a sliver.
    int disc_percent(const screen_image& s) const {
        const screen_rect middle{area.x + area.width / 2 - 40, area.y + area.height / 2 - 40, 80, 80};
        int n = 0, white = 0;
        for (int y = middle.y; y < middle.y + middle.height; y += 2)
            for (int x = middle.x; x < middle.x + middle.width; x += 2, ++n) {
                const Channels p = channels(s.at(x, y));
                white += p.r > 245 && p.g > 245 && p.b > 245 ? 1 : 0;
            }
        return white * 100 / n;
    }
    // Presses the view key (again, should a press go by unseen) until the
    // screen shows what that view shows; the last screen read.
    template <typename Pred>
    screen_image look(const char* key, Pred shown) {
        screen_image s;
        for (int tries = 0; tries < 10; ++tries) {
            run.display.key(key);
            s = run.display.grab_until(shown, 10000);
            if (shown(s)) break;
        }
        return s;
    }

    test_support::demo_game_window run;
    screen_rect area;
    screen_image start;  // the creation panel, confirmed
};

// Blue sky between white clouds; the clouds by day are brighter than the
// blue-grey fog at the horizon in every channel.
bool blue_sky(Channels p) { return p.b > 96 && p.b > p.r + 32 && p.g > p.r; }
bool day_cloud(Channels p) {
    return p.r > 170 && p.g > 170 && p.b > 170 && std::abs(p.r - p.g) < 48 && p.b + 12 >= p.g;
}

TEST_F(TerrainScreen, AtNoonABlueSkyWithCloudsStandsOverTheLakeAndShadedGround) {
    arrive_at(kNoon);
    if (HasFatalFailure()) return;
    const auto noon = [&](const screen_image& s) {
        return high_sky_percent(s, blue_sky) >= 30 && high_sky_percent(s, day_cloud) >= 5 && water_beyond(s) &&
               ground_below(s) && flight_view(s);
    };
    const screen_image shot = run.display.grab_until(noon, 90000);
    test_support::keep_screen(shot, "terrain_noon.png");
    EXPECT_GE(high_sky_percent(shot, blue_sky), 30)
        << "sky " << std::hex << shot.at(area.x + area.width / 2, area.y + area.height / 6);
    EXPECT_GE(high_sky_percent(shot, day_cloud), 5) << "no clouds in the sky";
    EXPECT_TRUE(water_beyond(shot)) << "no water where the site has its lake";
    const Band ground = band(shot, 0.55, 0.61);
    EXPECT_TRUE(ground_below(shot)) << ground.shades << " shades, " << ground.blue << " blue of " << ground.samples
                                    << " samples\n" << run.output();
}

// A pilot who lifts off Terra with Ctrl+E, leaves the flight (Alt+Q, Y) and
// resumes it from the start screen sees the noon sky as the fresh flight
// showed it: blue between its clouds and, once the view's exposure has
// followed the scene (a few seconds), as bright within a tenth, not washed
// out toward white.
TEST_F(TerrainScreen, AResumedPilotSeesTheNoonSkyAsTheFreshFlightDid) {
    arrive_at(kNoon);
    if (HasFatalFailure()) return;
    const auto noon_sky = [&](const screen_image& s) {
        return flight_view(s) && high_sky_percent(s, blue_sky) >= 30 && high_sky_percent(s, day_cloud) >= 5;
    };
    // The mean brightness (r + g + b) of the high sky.
    const auto sky_brightness = [&](const screen_image& s) {
        long sum = 0;
        int n = 0;
        high_sky_share([&](int x, int y) {
            const Channels c = channels(s.at(x, y));
            sum += c.r + c.g + c.b;
            ++n;
            return true;
        });
        return n ? double(sum) / n : 0.0;
    };
    const screen_image fresh = run.display.grab_until(noon_sky, 90000);
    test_support::keep_screen(fresh, "terrain_resume_1_fresh.png");
    ASSERT_TRUE(noon_sky(fresh)) << "no noon sky in the fresh flight\n" << run.output();
    const double fresh_sky = sky_brightness(fresh);
    run.display.press("ctrl+e", 100);
    const auto aloft = [&](const screen_image& s) { return s.differing_pixels(fresh, area) > area.width * area.height / 4; };
    run.display.grab_until(aloft, 20000);
    const screen_image back = test_support::leave_flight(run.display, area);
    ASSERT_TRUE(test_support::shows_start_screen(back, area)) << "not back at the start screen\n" << run.output();
    start = back;
    run.display.key("r");
    const auto flying = [&](const screen_image& s) { return flight_view(s); };
    ASSERT_TRUE(flying(run.display.grab_until(flying, 90000))) << "not in flight again\n" << run.output();
    const auto as_fresh = [&](const screen_image& s) {
        return noon_sky(s) && std::abs(sky_brightness(s) - fresh_sky) < 0.1 * fresh_sky;
    };
    const screen_image resumed = run.display.grab_until(as_fresh, 30000);
    test_support::keep_screen(resumed, "terrain_resume_2_resumed.png");
    EXPECT_NEAR(sky_brightness(resumed), fresh_sky, 0.1 * fresh_sky) << "the resumed sky's brightness";
    EXPECT_GE(high_sky_percent(resumed, blue_sky), 30)
        << "the resumed sky " << std::hex << resumed.at(area.x + area.width / 2, area.y + area.height / 6)
        << " against the fresh flight's " << fresh.at(area.x + area.width / 2, area.y + area.height / 6);
    EXPECT_GE(high_sky_percent(resumed, day_cloud), 5) << "no clouds in the resumed sky";
}

// The ground just ahead of a craft in the landing zone is the near ground's
// own, drawn with its land texture: the grass's checker grain shows in
// every patch of it, light and dark squares some 24 levels apart, where
// the distant map mesh's smooth colour varies by a few levels.
TEST_F(TerrainScreen, AtNoonTheGroundAheadShowsItsTexturesGrain) {
    arrive_at(kNoon);
    if (HasFatalFailure()) return;
    // The middle spread of green (tenth to ninetieth hundredth) over patches
    // 48 pixels wide of the ground just above the displays, rain streaks left out.
    const auto grain = [&](const screen_image& s) {
        std::vector<int> spreads;
        const int top = area.y + int(area.height * 0.62), bottom = area.y + int(area.height * 0.67);
        for (int x0 = area.x + area.width * 3 / 20; x0 + 48 <= area.x + area.width * 17 / 20; x0 += 48) {
            std::vector<int> greens;
            for (int y = top; y < bottom; y += 2)
                for (int x = x0; x < x0 + 48; x += 2) {
                    const Channels p = channels(s.at(x, y));
                    if (std::min({p.r, p.g, p.b}) <= 170) greens.push_back(p.g);
                }
            if (greens.size() < 50) continue;
            std::sort(greens.begin(), greens.end());
            spreads.push_back(greens[greens.size() * 9 / 10] - greens[greens.size() / 10]);
        }
        if (spreads.empty()) return 0;
        std::nth_element(spreads.begin(), spreads.begin() + spreads.size() / 2, spreads.end());
        return spreads[spreads.size() / 2];
    };
    const auto textured = [&](const screen_image& s) { return flight_view(s) && grain(s) >= 15; };
    const screen_image shot = run.display.grab_until(textured, 90000);
    test_support::keep_screen(shot, "terrain_near_ground.png");
    ASSERT_TRUE(flight_view(shot)) << "never the flight view\n" << run.output();
    EXPECT_GE(grain(shot), 15) << "the ground ahead is smooth; one point is " << std::hex
                               << shot.at(area.x + area.width / 2, area.y + int(area.height * 0.64));
}

// CLOUD QUALITY (row 16 of the options page) set to LOW draws the flat
// cloud layer alone: its cover stands in the noon sky, the same from frame
// to frame (a streak of rain is not), with blue sky between its clouds.
TEST_F(TerrainScreen, AtLowCloudQualityTheFlatLayersCoverStandsInTheNoonSky) {
    constexpr int kCloudQualityRow = 16;  // HIGH, then LOW one step on
    arrive_at(kNoon, {}, [&](std::string& step) {
        const auto low = [&] { return run.dir.read("game_configMP.ini").find("PteCloudQuality=LOW") != std::string::npos; };
        return test_support::option_stepped_and_applied(run.display, run.area, kCloudQualityRow, 1, low, step);
    });
    if (HasFatalFailure()) return;
    const auto clouded = [&](const std::vector<screen_image>& frames) {
        return flight_view(frames.back()) && steady_high_sky_percent(frames, day_cloud) >= 5 &&
               high_sky_percent(frames.back(), blue_sky) >= 20;
    };
    const std::vector<screen_image> frames = grab_frames_until(clouded, 90000);
    ASSERT_FALSE(frames.empty());
    test_support::keep_screen(frames.back(), "terrain_low_clouds.png");
    EXPECT_TRUE(flight_view(frames.back())) << "never in the flight view";
    EXPECT_GE(steady_high_sky_percent(frames, day_cloud), 5) << "no clouds in the sky";
    EXPECT_GE(high_sky_percent(frames.back(), blue_sky), 20) << "no blue sky between the clouds";
}

// The lake beyond the landing zone mirrors what lies over it: looking out
// level, the pale haze and clouds over the horizon, tinted by the water.
TEST_F(TerrainScreen, AtNoonTheLakeMirrorsTheHazeOverTheHorizon) {
    arrive_at(kNoon);
    if (HasFatalFailure()) return;
    // The haze mirrored leaves the water at least half as red as the haze
    // itself; the deep blue sky's colour alone leaves it far less red.
    const auto mirrored = [&](const screen_image& s) {
        const Band b = band(s, 0.47, 0.52, haze_red(s));
        return flight_view(s) && water_beyond(s) && b.mirroring * 2 >= b.water;
    };
    const screen_image shot = run.display.grab_until(mirrored, 90000);
    test_support::keep_screen(shot, "terrain_lake.png");
    const Band lake = band(shot, 0.47, 0.52, haze_red(shot));
    ASSERT_TRUE(water_beyond(shot)) << "no water where the site has its lake";
    EXPECT_GE(lake.mirroring * 2, lake.water)
        << lake.mirroring << " of " << lake.water << " lake samples mirror the haze (red " << haze_red(shot)
        << "); one is " << std::hex << shot.at(area.x + area.width / 2, area.y + int(area.height * 0.49));
}

// The cockpit's lower displays by day are as they are in space: the status
// screen under the two small ones, which shows nothing on a surface, stays
// black, and the scope's navy ground stays dark behind its lines.
TEST_F(TerrainScreen, AtNoonTheCockpitsLowerDisplaysStayDark) {
    resume_at_noon();
    if (HasFatalFailure()) return;
    const auto in_area = [&](double x0, double y0, double x1, double y1) {
        return screen_rect{area.x + int(area.width * x0), area.y + int(area.height * y0),
                           int(area.width * (x1 - x0)), int(area.height * (y1 - y0))};
    };
    // Inside the screens, clear of their edges' glow and of the fighter's system row.
    const screen_rect status3 = in_area(0.40, 0.86, 0.60, 0.925), scope = in_area(0.11, 0.72, 0.32, 0.93);
    const auto dark_share = [](const screen_image& s, const screen_rect& r) {
        int n = 0, dark = 0;
        for (int y = r.y; y < r.y + r.height; y += 2)
            for (int x = r.x; x < r.x + r.width; x += 2, ++n) {
                const Channels p = channels(s.at(x, y));
                // The scope's navy, lit by the day's sun on the cockpit, stays below these.
                dark += p.r < 80 && p.g < 80 && p.b < 160 ? 1 : 0;
            }
        return n ? dark * 100 / n : 0;
    };
    const auto noon = [&](const screen_image& s) {
        return high_sky_percent(s, blue_sky) >= 30 && flight_view(s) && dark_share(s, status3) >= 90 &&
               dark_share(s, scope) >= 70;
    };
    const screen_image shot = run.display.grab_until(noon, 90000);
    test_support::keep_screen(shot, "terrain_noon_cockpit.png");
    ASSERT_GE(high_sky_percent(shot, blue_sky), 30) << "not the flight view by day";
    EXPECT_GE(dark_share(shot, status3), 90) << "the status screen " << std::hex
                                             << shot.at(status3.x + status3.width / 2, status3.y + status3.height / 2);
    EXPECT_GE(dark_share(shot, scope), 70) << "the scope " << std::hex
                                           << shot.at(scope.x + scope.width / 4, scope.y + scope.height / 4);
}

// At midnight it rains as by day, the drops lit by the night's ambient light
// alone: a grey streak over the dark sky is about as light as noon's blue,
// where a drop still lit white would be twice that. The sky is judged over
// several frames, through which the streaks pass.
TEST_F(TerrainScreen, AtMidnightTheSkyIsDark) {
    arrive_at(kMidnight);
    if (HasFatalFailure()) return;
    // High over the horizon the night sky between clouds no lighter than the
    // fog, nothing as bright as noon's blue (0x4080E0); nearer the horizon
    // the dark fog. The flat layer's and the sprites' clouds, as dark as the
    // fog by night, cover much of the sky, and how much drifts with them: a
    // tenth of the high sky left darker than them is a night sky.
    constexpr int kNightShare = 10;
    const auto night = [](Channels p) { return p.r + p.g + p.b < 60; };
    const auto bright = [](Channels p) { return p.r + p.g + p.b > 360; };
    const auto dark_fog = [](Channels p) { return p.r + p.g + p.b < 240 && p.b < 128; };
    const auto midnight = [&](const std::vector<screen_image>& frames) {
        const screen_image& s = frames.back();
        return high_sky_percent(s, night) >= kNightShare && steady_high_sky_percent(frames, bright) == 0 &&
               sky_is(s, dark_fog) && flight_view(s);
    };
    const std::vector<screen_image> frames = grab_frames_until(midnight, 90000);
    const screen_image& shot = frames.back();
    test_support::keep_screen(shot, "terrain_midnight.png");
    EXPECT_GE(high_sky_percent(shot, night), kNightShare) << std::hex << shot.at(area.x + area.width / 2, area.y + area.height / 8);
    EXPECT_EQ(steady_high_sky_percent(frames, bright), 0) << "a lit cloud or blue sky at midnight";
    EXPECT_TRUE(sky_is(shot, dark_fog)) << std::hex << shot.at(area.x + area.width / 2, area.y + area.height / 3);
    EXPECT_LT(streak_median(shot), 540) << "rain lit as by day, over " << streak_pixels(shot) << " streak pixels";
}

// Terra's landing zone has the sun overhead at noon. Looking down (F6) shows
// the ground and nothing at the sun's antipode; looking up (F5) shows the
// sun's disc in the middle of the blue sky.
TEST_F(TerrainScreen, AtNoonTheSunsDiscStandsOverheadAndNeverUnderfoot) {
    arrive_at(kNoon);
    if (HasFatalFailure()) return;
    const auto day = [&](const screen_image& s) { return high_sky_percent(s, blue_sky) >= 30 && flight_view(s); };
    ASSERT_TRUE(day(run.display.grab_until(day, 90000))) << "never the flight view by day\n" << run.output();
    // Looking down, the ground's warm colours fill the view where the sky
    // was (neither blue, nor the grey fog, nor white).
    const auto ground = [](Channels p) { return p.r > p.b + 10 && p.r + p.g + p.b > 150; };
    const auto looking_down = [&](const screen_image& s) { return high_sky_percent(s, ground) >= 80; };
    const screen_image down = look("F6", looking_down);
    ASSERT_TRUE(looking_down(down)) << "F6 never looked down; " << std::hex
                                    << down.at(area.x + area.width / 2, area.y + area.height / 6);
    test_support::keep_screen(down, "terrain_noon_down.png");
    // Several frames: the disc is drawn every frame, rain only passes.
    for (int frame = 0; frame < 5; ++frame) {
        const screen_image s = run.display.grab();
        EXPECT_LT(disc_percent(s), 25) << "a sun's disc underfoot, frame " << frame;
    }
    // Looking up, blue sky to the bottom of the view (no cockpit) and the disc.
    const auto looking_up = [&](const screen_image& s) {
        const Band bottom = band(s, 0.80, 0.95);
        return bottom.blue * 2 >= bottom.samples && high_sky_percent(s, blue_sky) >= 30;
    };
    ASSERT_TRUE(looking_up(look("F5", looking_up))) << "F5 never looked up";
    const screen_image up = run.display.grab_until(
        [&](const screen_image& s) { return looking_up(s) && disc_percent(s) >= 75; }, 30000);
    test_support::keep_screen(up, "terrain_noon_up.png");
    EXPECT_GE(disc_percent(up), 75) << "no sun overhead at noon; " << std::hex
                                    << up.at(area.x + area.width / 2, area.y + area.height / 2);
}

// At midnight the sun stands under Terra's landing zone: looking up (F5)
// shows the night sky overhead, neither the sun's disc nor its flare.
TEST_F(TerrainScreen, AtMidnightLookingUpShowsNoSunAndNoFlare) {
    arrive_at(kMidnight);
    if (HasFatalFailure()) return;
    const auto night = [](Channels p) { return p.r + p.g + p.b < 60; };
    const auto midnight = [&](const screen_image& s) { return high_sky_percent(s, night) >= 25 && flight_view(s); };
    const screen_image ahead = run.display.grab_until(midnight, 90000);
    ASSERT_TRUE(midnight(ahead)) << "never the flight view by night\n" << run.output();
    test_support::keep_screen(ahead, "terrain_midnight_ahead.png");
    // Looking up, the cockpit's row of blue system lights over its middle display is gone.
    const screen_rect lights{area.x + area.width * 42 / 100, area.y + area.height * 68 / 100, area.width * 16 / 100,
                             area.height * 2 / 100};
    const auto lit_lights = [&](const screen_image& s) {
        int blue = 0;
        for (int y = lights.y; y < lights.y + lights.height; ++y)
            for (int x = lights.x; x < lights.x + lights.width; x += 2) {
                const Channels p = channels(s.at(x, y));
                blue += p.b > 200 && p.r < 80 && p.g < 80 ? 1 : 0;
            }
        return blue;
    };
    ASSERT_GT(lit_lights(ahead), 50) << "no cockpit looking ahead";
    const auto looking_up = [&](const screen_image& s) { return lit_lights(s) == 0; };
    const screen_image up = look("F5", looking_up);
    test_support::keep_screen(up, "terrain_midnight_up.png");
    ASSERT_TRUE(looking_up(up)) << "F5 never looked up";
    // The flare's glow: light pixels round the middle of the view, where
    // the night's rain leaves only thin grey streaks.
    const int side = area.width / 5;
    const screen_rect round_middle{area.x + (area.width - side) / 2, area.y + (area.height - side) / 2, side, side};
    const auto glow_percent = [&](const screen_image& s) {
        int n = 0, light = 0;
        for (int y = round_middle.y; y < round_middle.y + side; y += 2)
            for (int x = round_middle.x; x < round_middle.x + side; x += 2, ++n) {
                const Channels p = channels(s.at(x, y));
                light += p.r + p.g + p.b > 360 ? 1 : 0;
            }
        return light * 100 / n;
    };
    // Several frames: the sun is drawn every frame, rain only passes.
    for (int frame = 0; frame < 5; ++frame) {
        const screen_image s = run.display.grab();
        EXPECT_LT(disc_percent(s), 25) << "a sun's disc overhead at midnight, frame " << frame;
        EXPECT_LT(glow_percent(s), 5) << "a sun's flare overhead at midnight, frame " << frame;
    }
}

// Red's tower stands far out beyond the lake, straight ahead of a craft in
// the landing zone's middle: the lake below the horizon mirrors it, a dark
// patch in the water under the tower, where the water beside it mirrors
// the blue sky.
TEST_F(TerrainScreen, AtNoonTheLakeMirrorsRedsTowerBeyondIt) {
    arrive_at(kNoon);
    if (HasFatalFailure()) return;
    const auto blueness = [](Channels p) { return p.b - p.r; };
    const auto sum = [](Channels p) { return p.r + p.g + p.b; };
    const auto brick = [](Channels p) { return p.r > p.g + 30 && p.r > p.b + 30; };
    const int middle = area.x + area.width / 2, half = area.width * 4 / 100, aside = area.width * 8 / 100;
    struct Lake {
        int rows, mirrored, tower;
    };
    const auto lake = [&](const screen_image& s) {
        Lake l{0, 0, 0};
        for (int y = area.y + area.height * 2 / 5; y < area.y + area.height * 3 / 5; ++y) {
            // The water either side of the tower's columns, as far off.
            const Channels left = channels(s.at(middle - aside, y)), right = channels(s.at(middle + aside, y));
            const bool lake_row = blueness(left) > 40 && blueness(right) > 40;
            const int blue = (blueness(left) + blueness(right)) / 2, light = (sum(left) + sum(right)) / 2;
            for (int x = middle - half; x < middle + half; ++x) {
                const Channels p = channels(s.at(x, y));
                // Neither the water's mirrored sky nor a rain streak's light.
                if (lake_row) l.mirrored += blueness(p) < blue - 30 && sum(p) < light - 60 ? 1 : 0;
                else if (y < area.y + area.height / 2) l.tower += brick(p) ? 1 : 0;
            }
            l.rows += lake_row ? 1 : 0;
        }
        return l;
    };
    const auto shown = [&](const screen_image& s) {
        const Lake l = lake(s);
        return flight_view(s) && l.rows >= 8 && l.tower >= 100 && l.mirrored >= 150;
    };
    const screen_image shot = run.display.grab_until(shown, 90000);
    test_support::keep_screen(shot, "terrain_lake_tower.png");
    const Lake l = lake(shot);
    ASSERT_GE(l.rows, 8) << "no lake across the view";
    ASSERT_GE(l.tower, 100) << "no tower over the lake";
    EXPECT_GE(l.mirrored, 150) << "the lake under the tower is " << std::hex
                               << shot.at(middle - 8, area.y + area.height * 48 / 100);
}

// Terra's lander, a game minute into the flight, sets the time of day to
// 06:00 and then to midnight in one run of its script: arrived at dusk, the
// pilot sees the night sky, not dawn's or noon's.
void write_two_time_changes(const std::filesystem::path& dir) {
    using test_support::ScriptAsm;
    ScriptAsm script;
    test_support::start_on_terras_landing(script);
    script.u8(6);  // no navigation orders
    const size_t block = script.block(0);
    const size_t init = script.trigger(37);
    script.signal(1, 1);
    script.end_trigger(init);
    const size_t signalled = script.trigger(21, {1});
    for (const int16_t hhmm : {600, 0}) script.u8(139).i16(hhmm);  // set time of day
    script.end_trigger(signalled);
    script.end_block(block);
    test_support::MissionCraft lander = test_support::demo_red_lander();
    lander.script = script.bytes();
    for (const char* scenario : {test_support::kDemoNewPilotScenario, test_support::kDemoNewRoamPilotScenario}) {
        test_support::MissionSpec mission;
        mission.craft[4] = {lander};
        test_support::write_earth_mission(dir, scenario, std::move(mission), {"", "Keep the night.", "Landing"});
    }
}

TEST_F(TerrainScreen, TwoTimeChangesAtOnceLandOnTheSecond) {
    arrive_at(0.75, write_two_time_changes);
    if (HasFatalFailure()) return;
    const auto night = [](Channels p) { return p.r + p.g + p.b < 60; };
    const auto bright = [](Channels p) { return p.r + p.g + p.b > 360; };
    const auto flying = [&](const screen_image& s) { return flight_view(s); };
    const screen_image dusk = run.display.grab_until(flying, 90000);
    ASSERT_TRUE(flying(dusk)) << "never the flight view\n" << run.output();
    test_support::keep_screen(dusk, "terrain_dusk.png");
    ASSERT_LT(high_sky_percent(dusk, night), 25) << "night before the lander's changes";
    // A game minute on; a busy machine's frames run slower than the clock.
    const auto midnight = [&](const std::vector<screen_image>& frames) {
        return high_sky_percent(frames.back(), night) >= 25 && steady_high_sky_percent(frames, bright) == 0;
    };
    const std::vector<screen_image> frames = grab_frames_until(midnight, 240000);
    const screen_image& later = frames.back();
    test_support::keep_screen(later, "terrain_two_changes.png");
    EXPECT_TRUE(midnight(frames)) << "no night sky: " << std::hex
                                  << later.at(area.x + area.width / 2, area.y + area.height / 8);
}

// The demo's planet rains round its landing zone (its climate's weather
// gives rain): streaks fall through the view, in other places from frame
// to frame.
TEST_F(TerrainScreen, RainFallsRoundACraftOnTheLandingZone) {
    arrive_at(kNoon);
    if (HasFatalFailure()) return;
    const auto raining = [&](const screen_image& s) { return flight_view(s) && streak_pixels(s) >= 150; };
    const screen_image shot = run.display.grab_until(raining, 90000);
    test_support::keep_screen(shot, "terrain_rain.png");
    ASSERT_GE(streak_pixels(shot), 150) << run.output();
    const screen_rect sky{area.x + area.width * 3 / 20, area.y + area.height / 25, area.width * 7 / 10,
                          area.height * 13 / 50};
    const screen_image later = run.display.grab_until(
        [&](const screen_image& s) { return raining(s) && s.differing_pixels(shot, sky) >= 150; }, 30000);
    EXPECT_GE(later.differing_pixels(shot, sky), 150) << "the rain stands still";
}

// The terrain map: N turns the lower-left display from the radar sweep to
// its map page, which at its widest zoom over a planet shows the ground's
// map: the cells round the craft one a texel, each in its ground texture's
// colour (the demo's grass green and stone tan) under the planet's light,
// shaded by the lie of the land. "]" zooms in to the plain map and "[" back
// out to the ground's map.
TEST_F(TerrainScreen, NShowsTheTerrainMapAndBracketsZoomToItAndBack) {
    resume_at_noon();
    if (HasFatalFailure()) return;
    const auto day = [&](const screen_image& s) { return high_sky_percent(s, blue_sky) >= 30 && flight_view(s); };
    ASSERT_TRUE(day(run.display.grab_until(day, 90000))) << "never the flight view by day\n" << run.output();
    // Samples of the lower part of the view, where the cockpit's displays
    // are: the navy of the radar sweep, and the map's grass and stone. The
    // ground seen beyond the cockpit has the grass's colours too: a map row
    // is one whose right half, where the target display stands, has none of
    // them (the ground's rows run across the whole view). The cockpit's own
    // khaki is greyer than the stone; a map of tiles read as mid grey would
    // show only the planet's sand tint, neither green nor tan.
    struct Lower {
        int navy, map;
        size_t map_shades;
    };
    const auto ground_colour = [](const Channels& p) {
        const bool grass = p.g >= p.r + 25 && p.g >= p.b + 50 && p.g >= 90;
        const bool stone = p.r >= p.g + 16 && p.g >= p.b + 45 && p.r >= 120;
        return grass || stone;
    };
    const auto lower = [&](const screen_image& s) {
        Lower l{0, 0, 0};
        std::set<uint32_t> shades;
        for (int y = area.y + area.height * 11 / 20; y < area.y + area.height; y += 2) {
            int right = 0;
            for (int x = area.x + area.width * 5 / 8; x < area.x + area.width; x += 2)
                right += ground_colour(channels(s.at(x, y)));
            for (int x = area.x; x < area.x + area.width; x += 2) {
                const uint32_t c = s.at(x, y);
                const Channels p = channels(c);
                l.navy += p.b >= 50 && p.r < 60 && p.g < 60 && p.b > 2 * p.r + 20 ? 1 : 0;
                if (right < 10 && x < area.x + area.width / 2 && ground_colour(p)) {
                    ++l.map;
                    shades.insert(c);
                }
            }
        }
        l.map_shades = shades.size();
        return l;
    };
    const auto ground_map = [&](const screen_image& s) {
        const Lower l = lower(s);
        return l.map >= 6000 && l.map_shades >= 50;
    };
    // Rain streaks over the ground above the displays give a few.
    const auto no_ground_map = [&](const screen_image& s) { return lower(s).map < 2500; };
    const screen_image before = run.display.grab();
    test_support::keep_screen(before, "terrain_map_before.png");
    const Lower sweep = lower(before);
    ASSERT_GT(sweep.navy, 3000) << "no radar sweep before N";
    EXPECT_TRUE(no_ground_map(run.display.grab())) << "a map before N";

    const screen_image widest = look("n", ground_map);
    test_support::keep_screen(widest, "terrain_map.png");
    ASSERT_TRUE(ground_map(widest)) << "N never showed the ground's map: " << lower(widest).map << " samples, "
                                    << lower(widest).map_shades << " shades";
    EXPECT_LT(lower(widest).navy, sweep.navy / 2) << "the sweep stayed";

    const screen_image nearer = look("bracketright", no_ground_map);
    test_support::keep_screen(nearer, "terrain_map_zoomed_in.png");
    EXPECT_TRUE(no_ground_map(nearer)) << "] left the ground's map: " << lower(nearer).map << " samples";
    const screen_image back = look("bracketleft", ground_map);
    test_support::keep_screen(back, "terrain_map_zoomed_out.png");
    EXPECT_TRUE(ground_map(back)) << "[ never brought the ground's map back: " << lower(back).map << " samples";
}

// A new pilot's craft shows its map on the lower-left display over the
// view, zoomed out as far as it goes: over a planet, the ground's map round
// the craft in the ground's colours, all redder than blue. "]" zooms in to
// the plain map on its navy ground and "[" back out to the ground's map.
TEST_F(TerrainScreen, ANewPilotsMapZoomedOutShowsTheGroundAndBracketsZoomToItAndBack) {
    arrive_at(kNoon);
    if (HasFatalFailure()) return;
    const auto day = [&](const screen_image& s) { return high_sky_percent(s, blue_sky) >= 30 && flight_view(s); };
    ASSERT_TRUE(day(run.display.grab_until(day, 90000))) << "never the flight view by day\n" << run.output();
    // Inside the map's frame, between the lines at its sides.
    const screen_rect map{area.x + area.width * 4 / 100, area.y + area.height * 73 / 100, area.width * 23 / 100,
                          area.height * 24 / 100};
    const auto warm_percent = [&](const screen_image& s) {
        int n = 0, warm = 0;
        for (int y = map.y; y < map.y + map.height; y += 2)
            for (int x = map.x; x < map.x + map.width; x += 2, ++n) {
                const Channels p = channels(s.at(x, y));
                warm += p.r > p.b + 10 && p.r + p.g + p.b > 200 ? 1 : 0;
            }
        return warm * 100 / n;
    };
    const auto ground_map = [&](const screen_image& s) { return warm_percent(s) >= 60; };
    const auto plain_map = [&](const screen_image& s) { return warm_percent(s) <= 10; };
    const screen_image widest = run.display.grab_until(ground_map, 30000);
    test_support::keep_screen(widest, "terrain_map_widest.png");
    EXPECT_TRUE(ground_map(widest)) << "no ground's map at the start: " << warm_percent(widest) << " % warm";
    const screen_image nearer = look("bracketright", plain_map);
    test_support::keep_screen(nearer, "terrain_map_nearer.png");
    ASSERT_TRUE(plain_map(nearer)) << "] left the ground's map: " << warm_percent(nearer) << " % warm";
    const screen_image back = look("bracketleft", ground_map);
    test_support::keep_screen(back, "terrain_map_back.png");
    EXPECT_TRUE(ground_map(back)) << "[ never brought the ground's map back: " << warm_percent(back) << " % warm";
}

// Ctrl+N turns the view enhancement on: the day's blue sky under a green
// tint; Ctrl+N again takes the tint away.
TEST_F(TerrainScreen, CtrlNTintsTheSurfaceViewGreenAndTakesTheTintAway) {
    arrive_at(kNoon);
    if (HasFatalFailure()) return;
    const auto green = [](Channels p) { return p.g > p.b + 10 && p.g > p.r + 40; };
    const auto blue_day = [&](const screen_image& s) { return high_sky_percent(s, blue_sky) >= 30 && flight_view(s); };
    const auto tinted = [&](const screen_image& s) { return high_sky_percent(s, green) >= 80; };
    ASSERT_TRUE(blue_day(run.display.grab_until(blue_day, 90000))) << "not the flight view by day";
    const screen_image on = look("ctrl+n", tinted);
    test_support::keep_screen(on, "terrain_enhanced.png");
    EXPECT_TRUE(tinted(on)) << "sky " << std::hex << on.at(area.x + area.width / 2, area.y + area.height / 6);
    const screen_image off = look("ctrl+n", blue_day);
    EXPECT_TRUE(blue_day(off)) << "sky " << std::hex << off.at(area.x + area.width / 2, area.y + area.height / 6);
}

}  // namespace
