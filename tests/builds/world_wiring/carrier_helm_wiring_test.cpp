// The commander's carrier answers the helm as the programs fly it: the
// bridge career's carrier, once its arrival is over, rolls while the player
// holds an arrow key, yaws with Q, and the thrust key drives it along its
// new heading.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/window.h"
#include "tests/builds/demo_session.h"
#include "tests/support/sdl_key_events.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace {

// The heading in the plane of the region, in degrees.
double heading(const player_ship& c) {
    const vec3d nose = c.placement.axes.column(0);
    return std::atan2(nose.y, nose.x) * 180.0 / M_PI;
}

// The angle in degrees between two directions.
double degrees_between(const vec3d& a, const vec3d& b) {
    return std::acos(std::clamp(vec3d_dot(a, b) / (vec3d_length(a) * vec3d_length(b)), -1.0f, 1.0f)) * 180.0 / M_PI;
}

struct helm_log {
    bool carrier = false;
    vec3d up_before, up_after;
    double heading_before = 0, heading_after = 0;
    vec3d position_before, position_after;
    float speed_before = 0, speed_thrust = 0;
    vec3d nose;
};
helm_log helm;

TEST(CarrierHelm, TheArrowKeysAndQTurnTheCarrierAndWDrivesItAlongItsHeading) {
    test_support::demo_session session;
    ASSERT_TRUE(session.open(test_support::demo_session::on_the_bridge("helm")));
    helm = {};
    // 50 ms frames: the arrival is over by frame 200; Left is held for 3 s,
    // Q for 3 s, then W (thrust up) for 3 s.
    session.fly([](int call) {
        const player_ship* c = player_craft;
        if (!c) return false;
        if (call == 200) {
            helm.carrier = c->is_carrier;
            helm.up_before = c->placement.axes.column(2);
            test_support::push_key_event(SDL_SCANCODE_LEFT, true);
        } else if (call == 240) {
            test_support::push_key_event(SDL_SCANCODE_LEFT, false);
            helm.up_after = c->placement.axes.column(2);
        } else if (call == 260) {
            helm.heading_before = heading(*c);
            test_support::push_key_event(SDL_SCANCODE_Q, true);
        } else if (call == 320) {
            test_support::push_key_event(SDL_SCANCODE_Q, false);
            helm.heading_after = heading(*c);
            helm.position_before = c->position;
            helm.speed_before = vec3d_length(c->velocity);
            test_support::push_key_event(SDL_SCANCODE_W, true);
        } else if (call == 380) {
            test_support::push_key_event(SDL_SCANCODE_W, false);
            helm.position_after = c->position;
            helm.speed_thrust = vec3d_length(c->velocity);
            helm.nose = c->placement.axes.column(0);
        }
        // A few frames more: the released key reaches the window before the
        // session ends, and no key stays held for whatever runs next.
        return call < 390;
    });
    ASSERT_TRUE(helm.carrier) << "the player does not fly the carrier";
    EXPECT_GT(degrees_between(helm.up_before, helm.up_after), 10.0) << "the carrier did not roll";
    double turned = helm.heading_after - helm.heading_before;
    if (turned < -180) turned += 360;
    if (turned > 180) turned -= 360;
    EXPECT_GT(turned, 20.0) << "the carrier did not turn left";
    // W: full thrust along the new heading.
    EXPECT_GT(helm.speed_thrust, helm.speed_before + 100.0f) << "thrust up did not speed it up";
    const vec3d moved = vec3d_sub(helm.position_after, helm.position_before);
    ASSERT_GT(vec3d_length(moved), 100.0f) << "the carrier stands still";
    EXPECT_LT(degrees_between(moved, helm.nose), 15.0) << "it did not move along its nose";
}

// A and D roll a flying craft that is not hovering; in its hover they
// strafe and Shift+A rolls. The carrier at rest hovers, and W takes it off.
TEST(CarrierHelm, AOffItsHoverAndShiftAInItRollTheCarrier) {
    test_support::demo_session session;
    ASSERT_TRUE(session.open(test_support::demo_session::on_the_bridge("roll")));
    int hover_roll = -1, shift_roll = 0, plain_roll = 0, off_hover_at = 0;
    vec3d up_before, up_after;
    session.fly([&](int call) {
        const player_ship* c = player_craft;
        if (!c) return false;
        const int roll = -c->roll_input;
        // In the hover: A, then Shift+A, 10 frames each.
        if (call == 200) {
            hover_roll = c->vtol_mode == 1 ? 0 : -1;
            test_support::push_key_event(SDL_SCANCODE_A, true);
        }
        if (call > 200 && call <= 210 && hover_roll >= 0) hover_roll = std::max(hover_roll, roll);
        if (call == 210) {
            test_support::push_key_event(SDL_SCANCODE_A, false);
            test_support::push_key_event(SDL_SCANCODE_LSHIFT, true);
            test_support::push_key_event(SDL_SCANCODE_A, true, KMOD_LSHIFT);
        }
        if (call > 211 && call <= 220) shift_roll = std::max(shift_roll, roll);
        if (call == 220) {
            test_support::push_key_event(SDL_SCANCODE_A, false, KMOD_LSHIFT);
            test_support::push_key_event(SDL_SCANCODE_LSHIFT, false);
            test_support::push_key_event(SDL_SCANCODE_W, true);
        }
        // W held until the carrier leaves its hover, then A alone.
        if (call > 220 && off_hover_at == 0 && c->vtol_mode == 0) {
            off_hover_at = call;
            test_support::push_key_event(SDL_SCANCODE_W, false);
            test_support::push_key_event(SDL_SCANCODE_A, true);
            up_before = c->placement.axes.column(2);
        }
        if (off_hover_at && call > off_hover_at + 1) plain_roll = std::max(plain_roll, roll);
        if (off_hover_at && call == off_hover_at + 20) {
            test_support::push_key_event(SDL_SCANCODE_A, false);
            up_after = c->placement.axes.column(2);
        }
        return off_hover_at ? call < off_hover_at + 25 : call < 400;
    });
    ASSERT_EQ(hover_roll, 0) << "the carrier hovers at rest, and A alone does not roll it there";
    EXPECT_EQ(shift_roll, 500) << "Shift+A rolls the hovering carrier";
    ASSERT_GT(off_hover_at, 0) << "W took the carrier off its hover";
    EXPECT_EQ(plain_roll, 500) << "A rolls the carrier off its hover";
    EXPECT_GT(degrees_between(up_before, up_after), 5.0) << "the carrier did not roll";
}

}  // namespace
