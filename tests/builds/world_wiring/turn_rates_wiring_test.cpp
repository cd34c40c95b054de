// A pilot's turn and throttle change play out in the same seconds at every
// frame length: the demo fighter flown as the programs fly it (the session
// loop, the key commands on real key events, the flight controls and the
// world step) at a fast machine's short frames and a slow one's long ones;
// the demo's rover driven on Terra's ground the same way, its body leaning
// as far with its drive and turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "player/player_state.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sdl_key_events.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

// Every moment a whole number of frames at 20, 50, 100 and 200 ms.
constexpr int kThrottleAt = 200, kThrustAt = 2000, kThrustMs = 1000, kTurnAt = 4000, kTurnMs = 1000, kEndAt = kTurnAt + kTurnMs + 2000;

struct flight {
    bool flown = false;
    double gained = 0.0;  // m/s, by W held for a second
    int rise_ms = 0;     // from the turn's first frame to the end of the first at 90 % of its top rate
    int fall_ms = 0;     // from the last frame at 90 % to the end of the first below 10 %
    double turned = 0.0;  // degrees, from Q's press to the flight's end
    std::string trace;
    bool vehicle = false;
    // The rover's body lean, degrees: its nose's pitch while W speeds it up
    // and while it rolls on after W, its roll while Q turns it; each the
    // mean of samples 200 ms apart.
    double drive_lean = 0.0, coast_lean = 0.0, turn_lean = 0.0;
    std::string lean_trace;
};

// Lean samples: every 200 ms, a whole number of frames at every length.
constexpr int kLeanEveryMs = 200;
struct lean_window {
    int from, to;
    double flight::*mean;
    bool roll;
};
// W's first 600 ms go by before the drive's: a 200 ms frame takes the key a
// frame later.
constexpr lean_window kLeanWindows[] = {
    {kThrustAt + 600, kThrustAt + 1400, &flight::drive_lean, false},
    {kTurnAt + 400, kTurnAt + kTurnMs, &flight::turn_lean, true},
    {kTurnAt + kTurnMs + 400, kTurnAt + kTurnMs + 1200, &flight::coast_lean, false},
};

double degrees_above_level(const vec3d& axis) { return std::asin(std::clamp<double>(axis.z, -1.0, 1.0)) * 180.0 / M_PI; }

double degrees_between(const vec3d& a, const vec3d& b) {
    const double along = vec3d_dot(a, b) / (vec3d_length(a) * vec3d_length(b));
    return std::acos(std::clamp(along, -1.0, 1.0)) * 180.0 / M_PI;
}

double heading_between(const vec3d& a, const vec3d& b) {
    const double turned = std::remainder(std::atan2(b.y, b.x) - std::atan2(a.y, a.x), 2.0 * M_PI);
    return std::fabs(turned) * 180.0 / M_PI;
}

// The career's craft is the demo's rover at Terra's landing place, as a
// player picks it on the start screen (Terra, ATV).
void drive_the_rover(player_state& p) {
    std::strcpy(p.AssetClass, test_support::kDemoRoverClass);
    std::strcpy(p.AssetModel, test_support::kDemoRoverClass);
    p.asset_cache = nullptr;
    std::strcpy(p.StartRegion, test_support::kDemoPlanetRegion);
    std::strcpy(p.PrimaryLaunchZone, "Landing");
}

// The fighter at rest, "9" for its full throttle (off the hover, where W
// pushes), W held for a second, then yawed with Q for a second. The rover
// keeps W down through its turn: it turns only while it rolls.
flight fly_at(int frame_ms, bool rover = false) {
    flight r;
    test_support::demo_session session;
    test_support::demo_session::options o = test_support::demo_session::small_keyed("rates", frame_ms);
    if (rover) o.before_flight = drive_the_rover;
    if (!session.open(o)) return r;
    double speed_before = 0.0;
    std::vector<double> rates;  // degrees a second, a frame each from the turn's key
    vec3d last_nose;
    session.fly([&](int call) {
        const int t = call * frame_ms;
        if (!player_craft) return t < kEndAt;
        const player_ship& c = *player_craft;
        const vec3d nose = c.placement.axes.column(0);
        if (t == kThrottleAt) {
            test_support::push_key_event(SDL_SCANCODE_9, true);
            test_support::push_key_event(SDL_SCANCODE_9, false);
        }
        if (t == kThrustAt) {
            speed_before = vec3d_length(c.velocity);
                if (rover) r.vehicle = c.is_vehicle;
            if (c.vtol_mode == 0) test_support::push_key_event(SDL_SCANCODE_W, true);
        }
        if (t == (rover ? kTurnAt + kTurnMs : kThrustAt + kThrustMs)) test_support::push_key_event(SDL_SCANCODE_W, false);
        if (t == kTurnAt) r.gained = vec3d_length(c.velocity) - speed_before;
        // The rover's turn about the vertical alone: its body leans with the drive.
        if (t > kTurnAt) {
            rates.push_back((rover ? heading_between(last_nose, nose) : degrees_between(last_nose, nose)) * 1000.0 /
                            frame_ms);
            r.turned += rates.back() * frame_ms / 1000.0;
        }
        if (t == kTurnAt) test_support::push_key_event(SDL_SCANCODE_Q, true);
        if (t == kTurnAt + kTurnMs) test_support::push_key_event(SDL_SCANCODE_Q, false);
        last_nose = nose;
        if (rover && t % kLeanEveryMs == 0) {
            const double pitch = degrees_above_level(nose), roll = degrees_above_level(c.placement.axes.column(1));
            for (const lean_window& w : kLeanWindows)
                if (t >= w.from && t <= w.to)
                    r.*w.mean += (w.roll ? roll : pitch) / ((w.to - w.from) / kLeanEveryMs + 1);
            r.lean_trace += " " + std::to_string(t) + ":" + std::to_string(pitch).substr(0, 5) + "/" +
                            std::to_string(roll).substr(0, 5);
        }
        r.flown = t >= kEndAt;
        return !r.flown;
    });
    if (rates.empty()) return r;
    double top = *std::max_element(rates.begin(), rates.end());
    if (rover) {
        // The rover's rate wobbles with its speed: the middle of its hold's.
        std::vector<double> held(rates.begin(), rates.begin() + std::min<size_t>(rates.size(), kTurnMs / frame_ms));
        std::nth_element(held.begin(), held.begin() + held.size() / 2, held.end());
        top = held[held.size() / 2];
    }
    const auto first = std::find_if(rates.begin(), rates.end(), [&](double v) { return v > 0.01 * top; });
    const auto high = std::find_if(first, rates.end(), [&](double v) { return v >= 0.9 * top; });
    const auto last_high = std::find_if(rates.rbegin(), rates.rend(), [&](double v) { return v >= 0.9 * top; }).base() - 1;
    const auto low = std::find_if(last_high, rates.end(), [&](double v) { return v < 0.1 * top; });
    r.rise_ms = static_cast<int>(high - first + 1) * frame_ms;
    r.fall_ms = static_cast<int>(low - last_high) * frame_ms;
    for (size_t i = 0; i < rates.size(); i += std::max<size_t>(1, 100 / frame_ms))
        r.trace += " " + std::to_string(static_cast<int>(rates[i]));
    return r;
}

void expect_same_seconds(bool rover) {
    const flight base = fly_at(50, rover);
    ASSERT_TRUE(base.flown);
    if (rover) {
        ASSERT_TRUE(base.vehicle) << "the player drives the rover";
    }
    ASSERT_GT(base.gained, rover ? 1.0 : 20.0) << "W sped the craft up";
    ASSERT_GT(base.turned, 10.0) << "Q turned the craft:" << base.trace;
    // The fighter's turn builds up and dies away over many frames, the
    // rover's within two or three.
    if (rover) {
        ASSERT_GT(base.drive_lean, 0.3) << "W lifts the rover's nose:" << base.lean_trace;
        ASSERT_LT(base.coast_lean, -0.5) << "rolling on it dips:" << base.lean_trace;
        ASSERT_GT(base.turn_lean, 0.05) << "Q rolls it:" << base.lean_trace;
    } else {
        ASSERT_GT(base.rise_ms, 100) << "the turn's rate builds up over several frames:" << base.trace;
        ASSERT_GT(base.fall_ms, 100) << "and dies away over several:" << base.trace;
    }
    for (int ms : {20, 100, 200}) {
        const flight f = fly_at(ms, rover);
        ASSERT_TRUE(f.flown) << ms << " ms";
        const std::string against = ":" + f.trace + "\nagainst 50 ms:" + base.trace;
        // The rover's turn goes with its speed, each taken once a frame: a
        // 200 ms frame's coarse steps stray a few per cent.
        EXPECT_NEAR(f.gained, base.gained, base.gained * (rover ? 0.05 : 0.02)) << ms << " ms frames: the speed W gained";
        if (rover) {
            EXPECT_NEAR(f.turned, base.turned, base.turned * 0.15) << ms << " ms frames: the rover turned" << against;
            // The lean turns in steps of the angle table's 0.18 degrees.
            const std::string leans = ":" + f.lean_trace + "\nagainst 50 ms:" + base.lean_trace;
            for (const lean_window& w : kLeanWindows)
                EXPECT_NEAR(f.*w.mean, base.*w.mean, 0.1 + std::fabs(base.*w.mean) * 0.25)
                    << ms << " ms frames: the lean from " << w.from << " ms" << leans;
        }
        // Within a long frame: the rate is seen once a frame.
        EXPECT_NEAR(f.rise_ms, base.rise_ms, std::max(ms, 50)) << ms << " ms frames: the turn built up" << against;
        EXPECT_NEAR(f.fall_ms, base.fall_ms, std::max(ms, 50)) << ms << " ms frames: the turn died away" << against;
    }
}

TEST(TurnRatesWiring, ATurnAndAThrottleChangePlayOutInTheSameSecondsAtEveryFrameLength) {
    expect_same_seconds(false);
}

TEST(TurnRatesWiring, TheRoversDriveAndTurnPlayOutInTheSameSecondsAtEveryFrameLength) {
    expect_same_seconds(true);
}

// The rover made amphibious (the test's own class files, five times as fast
// so that it reaches the water soon) and backed with S held from Terra's
// landing place down into the lake behind it, on whose bed it drives on: the
// water holds it back by the same share of its speed at every frame length,
// so it covers the same ground there in the same seconds.
struct wade {
    bool flown = false;
    int wet_at = -1;        // the first 200 ms beat with the ground under it at or below the water
    double wet_metres = 0;  // across the ground in the kWetMs after that
    std::string trace;
};
constexpr int kWetMs = 10000, kWadeLimitMs = 70000;

wade wade_at(int frame_ms) {
    wade r;
    test_support::demo_session session;
    test_support::demo_session::options o = test_support::demo_session::small_keyed("wade", frame_ms);
    o.before_flight = drive_the_rover;
    o.files = [](test_support::ScratchDir& dir) {
        test_support::DemoRoverClass amphibious;
        amphibious.flags |= test_support::kDemoAmphibiousFlag;
        amphibious.top_speed *= 5;
        test_support::write_demo_classes(dir.path(), test_support::kDemoFighterShields, test_support::kDemoBoltDamage,
                                         test_support::kDemoDroneShields, 0, amphibious);
    };
    if (!session.open(o)) return r;
    vec3d wet_from;
    session.fly([&](int call) {
        const int t = call * frame_ms;
        if (!player_craft) return t < kWadeLimitMs;
        const player_ship& c = *player_craft;
        if (t == 1000) test_support::push_key_event(SDL_SCANCODE_S, true);
        if (t % kLeanEveryMs != 0) return t < kWadeLimitMs;
        const float ground = seam_terrain_height(c.region, c.position.x, c.position.y).height;
        const bool wet = ground <= 0.0f;
        if (t % 1000 == 0)
            r.trace += " " + std::to_string(t) + ":(" + std::to_string(int(c.position.x)) + "," +
                       std::to_string(int(c.position.y)) + "," + std::to_string(int(c.position.z)) + ") ground " +
                       std::to_string(int(ground)) + " v " + std::to_string(int(vec3d_length(c.velocity)));
        if (r.wet_at < 0 && wet) {
            r.wet_at = t;
            wet_from = c.position;
        }
        if (r.wet_at >= 0 && t == r.wet_at + kWetMs) {
            r.wet_metres = std::hypot(c.position.x - wet_from.x, c.position.y - wet_from.y);
            r.flown = true;
        }
        return !r.flown && t < kWadeLimitMs;
    });
    return r;
}

TEST(TurnRatesWiring, AnAmphibiousRoverDrivesAsFarThroughTheLakeAtEveryFrameLength) {
    const wade base = wade_at(50);
    ASSERT_TRUE(base.flown) << "the rover never drove into the lake:" << base.trace;
    ASSERT_GT(base.wet_metres, 50.0) << "it drove on in the lake:" << base.trace;
    for (int ms : {20, 100, 200}) {
        const wade w = wade_at(ms);
        ASSERT_TRUE(w.flown) << ms << " ms frames: never in the lake:" << w.trace;
        const std::string against = ":" + w.trace + "\nagainst 50 ms:" + base.trace;
        // Held back per step's square, 10 s in the water took the 200 ms
        // rover 1.4 % less far than the 50 ms one, the 20 ms one 0.3 % farther.
        EXPECT_NEAR(w.wet_metres, base.wet_metres, base.wet_metres * 0.002)
            << ms << " ms frames: the ground covered in the lake" << against;
    }
}

// The fighter backed out of its hover with S and let go, then "0" for no
// throttle: its backward flight is braked away.
struct braking {
    bool flown = false;
    double backing = 0.0;  // m/s backward when "0" is pressed
    int stop_ms = 0;       // from "0" to the end of the first frame below a tenth of that
    std::string trace;
};

braking brake_at(int frame_ms) {
    constexpr int kBackAt = 1000, kBackMs = 1000, kLimit = 10000;
    braking r;
    test_support::demo_session session;
    if (!session.open(test_support::demo_session::small_keyed("brake", frame_ms))) return r;
    int let_go_at = -1, zero_at = -1;
    session.fly([&](int call) {
        const int t = call * frame_ms;
        if (!player_craft) return t < kLimit;
        const player_ship& c = *player_craft;
        const double backward = -vec3d_dot(c.velocity, c.placement.axes.column(0));
        if (t == kBackAt) test_support::push_key_event(SDL_SCANCODE_S, true);
        // Held a second once the craft backs out of its hover, on the 200 ms
        // beat that every frame length keeps.
        if (let_go_at < 0 && t > kBackAt && c.vtol_mode == 0) let_go_at = (t + kBackMs + 199) / 200 * 200;
        if (t == let_go_at) {
            test_support::push_key_event(SDL_SCANCODE_S, false);
            zero_at = t + 200;  // "0" once letting go has kept the speed reached
        }
        if (t == zero_at) {
            test_support::push_key_event(SDL_SCANCODE_0, true);
            test_support::push_key_event(SDL_SCANCODE_0, false);
            r.backing = backward;
        }
        if (zero_at >= 0 && t >= zero_at - 200) r.trace += " " + std::to_string(t) + ":" + std::to_string(int(backward));
        if (zero_at >= 0 && t > zero_at && r.stop_ms == 0 && backward < 0.1 * r.backing) r.stop_ms = t - zero_at;
        r.flown = r.stop_ms > 0;
        return !r.flown && t < kLimit;
    });
    return r;
}

TEST(TurnRatesWiring, ABackwardFlightIsBrakedAwayInTheSameSecondsAtEveryFrameLength) {
    const braking base = brake_at(50);
    ASSERT_TRUE(base.flown) << "the backward flight was never braked away:" << base.trace;
    ASSERT_GT(base.backing, 200.0) << "S backed the fighter up:" << base.trace;
    ASSERT_GT(base.stop_ms, 100) << "the brake takes some frames:" << base.trace;
    for (int ms : {20, 100, 200}) {
        const braking f = brake_at(ms);
        ASSERT_TRUE(f.flown) << ms << " ms frames: never braked away:" << f.trace;
        EXPECT_NEAR(f.stop_ms, base.stop_ms, std::max(ms, 50))
            << ms << " ms frames: the backward flight braked away:" << f.trace << "\nagainst 50 ms:" << base.trace;
    }
}

}  // namespace
