// A pilot who flies at a station by hand meets its hull: the programs' own
// wiring (the session loop, the key commands on real key events, the flight
// controls, the world step and the collision pass on the real models) stops
// the craft at the station's box and never lets it inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/builds/demo_session.h"
#include "tests/support/sdl_key_events.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

constexpr int16_t kStationCategory = 26;
constexpr double kStationHalfSize = 400.0;  // the demo station's hull, a box

dynamic* station_near(const player_ship& c) {
    for (dynamic* d = c.region->objects; d; d = d->next_dynamic())
        if (d->class_record && d->class_record->category == kStationCategory) return d;
    return nullptr;
}

// How far inside the station's box a point lies: below the half size it is
// within the hull.
double box_reach(const dynamic& station, const vec3d& p) {
    vec3d local;
    vec3d_unrotate(&local, vec3d_sub(p, station.position), station.placement.axes);
    return std::max({std::fabs(local.x), std::fabs(local.y), std::fabs(local.z)});
}

// The demo patrol's fighter at a third of its throttle ("5"), its nose kept
// on Red's station with the yaw keys (Q, E) and the nose keys (Up, Down) as a
// pilot holds them, for twenty seconds: it reaches the station after about
// ten and, with nothing in its way, would pass clean through its middle.
TEST(StationHullWiring, ACraftFlownAtAStationStopsAtItsHull) {
    constexpr int kFrameMs = 50, kFlightMs = 20000;
    test_support::demo_session session;
    test_support::demo_session::options o;
    o.title = "hull";
    o.width = 320;
    o.height = 240;
    o.frame_ms = kFrameMs;
    o.keys = true;
    ASSERT_TRUE(session.open(o));
    bool yaw_left = false, yaw_right = false, nose_up = false, nose_down = false;
    const auto hold = [](bool& held, bool want, SDL_Scancode key) {
        if (held != want) test_support::push_key_event(key, want);
        held = want;
    };
    double nearest = 1e18;
    bool found = false;
    std::string trace;
    session.fly([&](int call) {
        const int t = call * kFrameMs;
        if (call == 4) {
            test_support::push_key_event(SDL_SCANCODE_5, true);
            test_support::push_key_event(SDL_SCANCODE_5, false);
        }
        if (!player_craft || !player_craft->region) return t < kFlightMs;
        const player_ship& c = *player_craft;
        const dynamic* s = station_near(c);
        if (!s) return t < kFlightMs;
        found = true;
        const double reach = box_reach(*s, c.position);
        nearest = std::min(nearest, reach);
        vec3d ahead;
        vec3d_unrotate(&ahead, vec3d_sub(s->position, c.position), c.placement.axes);
        const double side = std::atan2(ahead.y, ahead.x) * 180.0 / M_PI;
        const double rise = std::atan2(ahead.z, ahead.x) * 180.0 / M_PI;
        // The last frames let every key go, as the pilot's hands leave them:
        // a key left down would still turn the next flight's craft.
        const bool steering = t < kFlightMs - 4 * kFrameMs;
        hold(yaw_left, steering && side > 2.0, SDL_SCANCODE_Q);
        hold(yaw_right, steering && side < -2.0, SDL_SCANCODE_E);
        hold(nose_up, steering && rise > 2.0, SDL_SCANCODE_DOWN);
        hold(nose_down, steering && rise < -2.0, SDL_SCANCODE_UP);
        if (call % 10 == 0)
            trace += " " + std::to_string(t) + ": " + std::to_string(int(reach)) + " (" +
                     std::to_string(int(vec3d_length(c.velocity))) + " m/s)";
        return t < kFlightMs;
    });
    ASSERT_TRUE(found) << "no station in the player's region";
    // It came to the hull (its nose, some 40 m ahead of its middle, met it) ...
    EXPECT_LT(nearest, kStationHalfSize + 100.0) << "never came to the station:" << trace;
    // ... and never got inside it.
    EXPECT_GE(nearest, kStationHalfSize) << "inside the station's hull:" << trace;
}

}  // namespace
