// A Ctrl+E landing over Terra comes down in the same place whatever frame
// length the machine draws at: the demo's pilot stands at Terra's landing
// place, lifts off with Ctrl+E, flies four seconds on the autopilot and
// presses Ctrl+E again, as the programs fly it (the session loop, the key
// commands on real key events, the tactics and the world step). The landing
// point lies over Terra's lake, so the craft comes down in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "player/player_state.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/sdl_key_events.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/state_codes.h"

namespace {

constexpr int kAloftMs = 4000, kLimitMs = 120000;

struct landing {
    bool took_off = false, down = false, afloat = false;
    vec3d take_off, end;
    std::string trace;
    // From the frame the landing took over: until the craft first sinks at
    // 30 m/s, and how far it climbed on before it turned down.
    int landing_from = -1, sinking_at = -1;
    double landing_height = 0.0, climbed = 0.0;
};

// Lifted off with Ctrl+E and, `aloft_ms` later, Ctrl+E again; with
// `until_sinking` the flight ends once the craft sinks fast.
landing land_at(int frame_ms, int aloft_ms = kAloftMs, bool until_sinking = false) {
    landing r;
    test_support::demo_session session;
    test_support::demo_session::options o = test_support::demo_session::small_keyed("landing", frame_ms);
    o.before_flight = [](player_state& p) {
        std::strcpy(p.StartRegion, test_support::kDemoPlanetRegion);
        std::strcpy(p.PrimaryLaunchZone, "Landing");
    };
    if (!session.open(o)) return r;
    // Ctrl, E and Ctrl let go about 60 ms apart, from the moment asked for.
    int press_at = -1, pressed_keys = 0, down_for = 0;
    enum { kSettle, kAloft, kLanding } stage = kSettle;
    int stage_at = 0;
    session.fly([&](int call) {
        const int t = call * frame_ms;
        if (press_at >= 0) {
            while (pressed_keys < 3 && t >= press_at + 60 * pressed_keys) {
                if (pressed_keys == 0) test_support::push_key_event(SDL_SCANCODE_LCTRL, true);
                if (pressed_keys == 1) {
                    test_support::push_key_event(SDL_SCANCODE_E, true, KMOD_LCTRL);
                    test_support::push_key_event(SDL_SCANCODE_E, false, KMOD_LCTRL);
                }
                if (pressed_keys == 2) test_support::push_key_event(SDL_SCANCODE_LCTRL, false);
                ++pressed_keys;
            }
            if (pressed_keys == 3) press_at = -1;
        }
        if (t >= kLimitMs) return false;
        if (!player_craft) return true;
        player_ship& c = *player_craft;
        if (t % 2000 < frame_ms)
            r.trace += "\n" + std::to_string(t) + " ms: (" + std::to_string(int(c.position.x)) + ", " +
                       std::to_string(int(c.position.y)) + ", " + std::to_string(int(c.position.z)) + ") v " +
                       std::to_string(int(c.velocity.x)) + " " + std::to_string(int(c.velocity.y)) + " " +
                       std::to_string(int(c.velocity.z)) + " tactic " + std::to_string(int(c.ai_tactic)) +
                       " move " + std::to_string(int(c.movement_state)) + " landed " + std::to_string(int(c.landed));
        switch (stage) {
        case kSettle:
            if (!c.landed || t < 2000) break;
            r.take_off = c.position;
            press_at = t + frame_ms, pressed_keys = 0;
            stage = kAloft, stage_at = t;
            break;
        case kAloft:
            if (t - stage_at < aloft_ms) break;
            if (c.landed) return false;
            r.took_off = true;
            press_at = t + frame_ms, pressed_keys = 0;
            stage = kLanding, stage_at = t;
            break;
        case kLanding:
            if (r.landing_from < 0 && c.ai_tactic == kTacticLand) {
                r.landing_from = t;
                r.landing_height = c.position.z;
            }
            if (r.landing_from >= 0) {
                r.climbed = std::max(r.climbed, c.position.z - r.landing_height);
                if (t % 200 < frame_ms)
                    r.trace += "\n" + std::to_string(t) + " ms: vz " + std::to_string(int(c.velocity.z));
                if (c.velocity.z <= -30.0f && r.sinking_at < 0) r.sinking_at = t;
                if (until_sinking && r.sinking_at >= 0) return false;
            }
            if (c.movement_state == kMoveFloating) {
                r.afloat = true;
                r.end = c.position;
                return false;
            }
            down_for = c.landed ? down_for + frame_ms : 0;
            if (down_for >= 1000) {
                r.down = true;
                r.end = c.position;
                return false;
            }
            break;
        }
        return true;
    });
    return r;
}

double across(const vec3d& a, const vec3d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string outcome(const landing& l) {
    return std::string(l.afloat ? "afloat" : l.down ? "down" : "still flying") + " " +
           std::to_string(int(across(l.end, l.take_off))) + " m from the take-off";
}

// Each frame length's landing against the one at the world step's longest
// step, 500 ms. The sinks of the way in, taken at the frame's length, put
// the 500 ms landing 0.6 km from the take-off, the 100 ms one 3.0 km, the
// 50 ms one 3.9 km and the 20 ms one 4.4 km.
class LandingFrameLengthWiring : public testing::TestWithParam<int> {};

TEST_P(LandingFrameLengthWiring, ACtrlELandingComesDownWhereItDoesAtLongFrames) {
    const landing slow = land_at(500);
    ASSERT_TRUE(slow.took_off) << slow.trace;
    ASSERT_TRUE(slow.down || slow.afloat) << "the 500 ms landing never came down:" << slow.trace;
    const landing l = land_at(GetParam());
    ASSERT_TRUE(l.took_off) << l.trace;
    ASSERT_TRUE(l.down || l.afloat) << "never came down:" << l.trace;
    EXPECT_LT(across(l.end, slow.end), 300.0) << GetParam() << " ms frames: " << outcome(l) << ", 500 ms ones: "
                                              << outcome(slow) << l.trace << "\nagainst" << slow.trace;
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, LandingFrameLengthWiring, testing::Values(100, 50, 20),
                         [](const testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "ms"; });

// Ctrl+E again right after the lift-off, while the craft still climbs fast:
// fast enough to keep its sink, it turns down and builds up the landing's
// sink in the same seconds at every frame length.
TEST(LandingSinkWiring, ALandingAskedForWhileStillClimbingTurnsDownInTheSameSecondsAtEveryFrameLength) {
    constexpr int kSoonAfterMs = 600;
    const landing base = land_at(50, kSoonAfterMs, true);
    ASSERT_TRUE(base.took_off) << base.trace;
    ASSERT_GE(base.sinking_at, 0) << "the landing never sank fast:" << base.trace;
    ASSERT_GT(base.climbed, 50.0) << "the craft still climbed when the landing took over:" << base.trace;
    const int base_turn = base.sinking_at - base.landing_from;
    for (int ms : {20, 100, 200}) {
        const landing l = land_at(ms, kSoonAfterMs, true);
        ASSERT_TRUE(l.took_off) << ms << " ms:" << l.trace;
        ASSERT_GE(l.sinking_at, 0) << ms << " ms frames: the landing never sank fast:" << l.trace;
        const std::string against = l.trace + "\nagainst 50 ms:" + base.trace;
        EXPECT_NEAR(l.sinking_at - l.landing_from, base_turn, std::max(ms, 50))
            << ms << " ms frames: the time to sink at 30 m/s" << against;
        EXPECT_NEAR(l.climbed, base.climbed, base.climbed * 0.15) << ms << " ms frames: the height climbed on" << against;
    }
}

}  // namespace
