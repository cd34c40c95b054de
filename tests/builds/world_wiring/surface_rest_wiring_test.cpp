// A craft resting at its landing zone stays alive and in its place as the
// programs wire it, however slow the machine: a windowed local game on the
// demo tree starts on Terra's surface and runs five-frames-a-second frames
// with nobody attacking and no key pressed, some of them frames that hung
// for seconds (a slow first draw of the surface on a loaded machine). The
// pilot is still in action, the craft never took a ground collision, and it
// stands where it was put down, on the ground. Ctrl+E lifts it off and
// sets it down again, as often as the pilot presses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "motion/seams.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/sdl_key_events.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/state_codes.h"

namespace {

constexpr int kSlowFrameMs = 200;
constexpr int kHungFrameMs = 6000;

void (*programs_take_hit)(dynamic*, int, dynamic*, const char*, bool, bool) = nullptr;
int ground_hits = 0;
std::string ground_damage;
bool flight_ended = false;

// Counts the ground's hits on the player's craft (the damage of each in
// `ground_damage`), and ends the session where a flight that ended would
// go to the front end (COMMLINK's message for a pilot killed in action,
// which waits for a key nobody presses here).
void count_ground_hits_and_end_on_the_front_end() {
    ground_hits = 0;
    ground_damage.clear();
    flight_ended = false;
    programs_take_hit = seam_take_hit;
    seam_take_hit = [](dynamic* d, int damage, dynamic* by, const char* why, bool bypass, bool body) {
        if (d == player_craft && why && std::strcmp(why, "Ground collision") == 0) {
            ++ground_hits;
            ground_damage += " " + std::to_string(damage);
        }
        programs_take_hit(d, damage, by, why, bypass, body);
    };
    shell_seams.front_end_dispatch = [] {
        flight_ended = true;
        return 1;
    };
}

struct rest_report {
    int frames = 0;
    vec3d first_seen;  // the craft where the flight's first frame found it
    vec3d last;
    bool landed = false;
};

// Flies `frames` frames of the slow length; the frames named in `hung` each
// take that much longer as well.
rest_report rest_at_landing_zone(test_support::demo_session& session, int frames, const std::set<int>& hung) {
    test_support::demo_session::options o;
    o.title = "surface";
    o.width = 320;
    o.height = 240;
    o.frame_ms = kSlowFrameMs;
    o.before_flight = [](player_state& p) {
        std::strcpy(p.StartRegion, test_support::kDemoPlanetRegion);
        std::strcpy(p.PrimaryLaunchZone, "Landing");
        count_ground_hits_and_end_on_the_front_end();
    };
    rest_report r;
    if (!session.open(o)) return r;
    const int result = session.fly([&](int call) {
        r.frames = call;
        if (call == 1 && player_craft) r.first_seen = player_craft->position;
        if (hung.count(call)) session.clock.advance(kHungFrameMs);
        return call < frames;
    });
    EXPECT_EQ(result, 1);
    if (player_craft) {
        r.last = player_craft->position;
        r.landed = player_craft->landed != 0;
    }
    return r;
}

void expect_pilot_alive(const rest_report& r) {
    const player_state& p = *g_player_state;
    EXPECT_FALSE(flight_ended) << "the flight ended after " << r.frames << " frames";
    EXPECT_EQ(p.status, 0) << "the career ended";
    EXPECT_FALSE(p.crew_member(0)->flags() & kPersonDead);
    ASSERT_NE(player_craft, nullptr);
    EXPECT_EQ(player_craft->status, kStatusActive);
    EXPECT_EQ(ground_hits, 0);
}

// Twenty seconds of the game: a craft that lifted off at rest and sank back
// at the slow frames' whole length was wrecked within seven.
TEST(SurfaceRestWiring, ACraftAtItsLandingZoneOutlivesSlowFrames) {
    test_support::demo_session session;
    const rest_report r = rest_at_landing_zone(session, 20 * 1000 / kSlowFrameMs, {});
    expect_pilot_alive(r);
}

// The first frames on a surface draw slowly on a busy machine; a hung frame
// later (another program hogging the machine) is no different. A craft at
// rest is neither flung across its zone (into the lake round it, onto a
// hill) nor lifted off the ground by the time it did not live through.
TEST(SurfaceRestWiring, ACraftAtRestStaysOnItsGroundThroughHungFrames) {
    test_support::demo_session session;
    const rest_report r = rest_at_landing_zone(session, 150, {1, 2, 3, 60, 61});
    expect_pilot_alive(r);
    const double moved = std::hypot(r.last.x - r.first_seen.x, r.last.y - r.first_seen.y);
    EXPECT_LT(moved, 10.0) << "the craft moved from (" << r.first_seen.x << ", " << r.first_seen.y << ") to ("
                           << r.last.x << ", " << r.last.y << ", " << r.last.z << ")";
    EXPECT_TRUE(r.landed) << "not landed, at height " << r.last.z;
    ASSERT_NE(player_craft, nullptr);
    const terrain_height_result ground = seam_terrain_height(player_craft->region, r.last.x, r.last.y);
    ASSERT_TRUE(ground.found);
    EXPECT_NEAR(r.last.z, ground.height + player_craft->base_height(), 1.0) << "not on the ground";
}

// Ctrl+E on a surface lifts a landed craft off and sets one aloft down
// again, as often as the pilot likes: a craft that took off lands on the
// next Ctrl+E, unhurt, and then stays down (on the ground, or afloat on
// Terra's lake, where the landing point 5 km ahead lies). Frames of the world
// step's full half second keep the flight short; at them the autopilot's
// sink once ran on unchecked and each landing struck the ground at some
// 310 m/s.
TEST(SurfaceRestWiring, CtrlETakesOffAndLandsAgainAndTheCraftStaysDown) {
    constexpr int kFrameMs = 500, kAloftFrames = 8, kStayDown = 10, kLimit = 300;
    test_support::demo_session session;
    test_support::demo_session::options o;
    o.title = "surface";
    o.width = 320;
    o.height = 240;
    o.frame_ms = kFrameMs;
    o.keys = true;
    o.before_flight = [](player_state& p) {
        std::strcpy(p.StartRegion, test_support::kDemoPlanetRegion);
        std::strcpy(p.PrimaryLaunchZone, "Landing");
        count_ground_hits_and_end_on_the_front_end();
    };
    ASSERT_TRUE(session.open(o));
    // Twice: Ctrl+E on the ground, some seconds aloft, Ctrl+E, and the craft
    // down and staying down.
    enum { kOnGround, kAloft, kLanding } stage = kOnGround;
    int since = 0, pressed = -100, down = 0, rounds = 0, takeoffs = 0, landings = 0;
    double highest = 0.0;
    // How far the landing point the Ctrl+E set lies off the ground at the
    // point (the ground ahead of Terra's landing place is the lake, 300 m
    // below the shelf the craft stands on).
    double point_off_ground = -1.0;
    std::string trace;
    session.fly([&](int call) {
        // Ctrl in one frame, E in the next, Ctrl let go in the one after.
        if (call == pressed) test_support::push_key_event(SDL_SCANCODE_LCTRL, true);
        if (call == pressed + 1) {
            test_support::push_key_event(SDL_SCANCODE_E, true, KMOD_LCTRL);
            test_support::push_key_event(SDL_SCANCODE_E, false, KMOD_LCTRL);
        }
        if (call == pressed + 2) test_support::push_key_event(SDL_SCANCODE_LCTRL, false);
        if (!player_craft) return call < kLimit;
        player_ship& c = *player_craft;
        const terrain_height_result ground = seam_terrain_height(c.region, c.position.x, c.position.y);
        const double above = ground.found ? c.position.z - ground.height - c.base_height() : 0.0;
        if (call % 5 == 0)
            trace += "\n" + std::to_string(call) + ": landed " + std::to_string(int(c.landed)) + ", " +
                     std::to_string(int(above)) + " above the ground, sinking at " + std::to_string(int(-c.velocity.z));
        switch (stage) {
            case kOnGround:
                if (c.landed && call - since >= 4) {
                    pressed = call + 1;
                    stage = kAloft;
                    since = call;
                }
                break;
            case kAloft:
                highest = std::max(highest, above);
                if (call - since < kAloftFrames) break;
                if (c.landed) return false;  // it never took off
                ++takeoffs;
                pressed = call + 1;
                stage = kLanding;
                since = call;
                down = 0;
                break;
            case kLanding:
                if (c.ai_tactic == kTacticLand && point_off_ground < 0.0) {
                    const vec3d& p = c.landing_point;
                    point_off_ground = std::fabs(p.z - seam_terrain_height(c.region, p.x, p.y).height);
                }
                down = c.landed || c.movement_state == kMoveFloating ? down + 1 : 0;
                if (down < kStayDown) break;
                ++landings;
                // Down on the lake the craft floats: no second lift-off from there.
                if (c.movement_state == kMoveFloating) return false;
                if (++rounds == 2) return false;
                stage = kOnGround;
                since = call;
                break;
        }
        return call < kLimit;
    });
    ASSERT_FALSE(flight_ended) << "the flight ended (the craft was lost) after the ground's hits of" << ground_damage
                               << trace;
    EXPECT_GE(takeoffs, 1) << trace;
    EXPECT_EQ(landings, takeoffs) << "the craft did not stay down after Ctrl+E" << trace;
    EXPECT_EQ(ground_hits, 0) << "the landings hurt the craft: the ground's hits of" << ground_damage << trace;
    EXPECT_GT(highest, 5.0) << "never off the ground" << trace;
    EXPECT_GE(point_off_ground, 0.0) << "no landing point was set" << trace;
    EXPECT_LT(point_off_ground, 1.0) << "the landing point is not on the ground there";
}

}  // namespace
