// A pilot's turn flies out the same way at every frame length: after a yaw
// the velocity lags the nose and swings back onto it as the programs fly the
// craft (the session loop, the key commands on real key events, the flight
// controls and the world step), as soon in seconds at a fast machine's short
// frames as at a slow one's long ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/builds/demo_session.h"
#include "tests/support/sdl_key_events.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace {

// A fixed swing per frame came back onto the nose by 8.2 s at 100 ms frames:
// the flight ends with room for that and no more.
constexpr int kThrottleAt = 200, kTurnAt = 6000, kTurnMs = 400, kEndAt = 10000;

struct turn_out {
    bool flown = false;
    int last_off_ms = 0;  // the last moment the velocity lay more than 2 degrees off the nose
    double widest = 0.0;  // degrees
    std::string trace;
};

// The demo patrol's fighter at a fifth of its throttle ("4"), yawed for
// 0.4 s with Q, then flown straight on.
turn_out turn_at(int frame_ms) {
    turn_out r;
    test_support::demo_session session;
    test_support::demo_session::options o = test_support::demo_session::small_keyed("drift", frame_ms);
    if (!session.open(o)) return r;
    session.fly([&](int call) {
        const int t = call * frame_ms;
        const auto reached = [&](int at) { return t - frame_ms < at && t >= at; };
        if (reached(kThrottleAt)) {
            test_support::push_key_event(SDL_SCANCODE_4, true);
            test_support::push_key_event(SDL_SCANCODE_4, false);
        }
        if (reached(kTurnAt)) test_support::push_key_event(SDL_SCANCODE_Q, true);
        if (reached(kTurnAt + kTurnMs)) test_support::push_key_event(SDL_SCANCODE_Q, false);
        if (!player_craft) return t < kEndAt;
        const player_ship& c = *player_craft;
        const double v = vec3d_length(c.velocity);
        const double along = v > 0.0 ? vec3d_dot(c.velocity, c.placement.axes.column(0)) / v : 1.0;
        const double off = std::acos(std::clamp(along, -1.0, 1.0)) * 180.0 / M_PI;
        if (t > kTurnAt) {
            r.widest = std::max(r.widest, off);
            if (off > 2.0) r.last_off_ms = t;
            if (t % 500 < frame_ms) r.trace += " " + std::to_string(t) + ": " + std::to_string(off);
        }
        r.flown = t >= kEndAt;
        return !r.flown;
    });
    return r;
}

TEST(DriftBleedWiring, AfterATurnTheVelocitySwingsOntoTheNoseAsSoonAtEveryFrameLength) {
    const turn_out base = turn_at(100);
    ASSERT_TRUE(base.flown);
    ASSERT_GT(base.widest, 10.0) << "the turn left the velocity on the nose:" << base.trace;
    ASSERT_LT(base.last_off_ms, kEndAt - 1000) << "never back on the nose:" << base.trace;
    for (int ms : {50, 20}) {
        const turn_out f = turn_at(ms);
        ASSERT_TRUE(f.flown) << ms << " ms";
        // A fixed swing per frame brought it back 0.9 s sooner at 50 ms frames
        // and 1.5 s sooner at 20 ms ones.
        EXPECT_NEAR(f.last_off_ms, base.last_off_ms, 500)
            << ms << " ms frames against 100 ms ones:" << f.trace << "\nagainst" << base.trace;
    }
}

}  // namespace
