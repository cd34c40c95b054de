// A craft resting at its landing zone stays alive as the programs wire it,
// however slow the machine: a windowed local game on the demo tree starts on
// Terra's surface and runs a minute and a half of five-frames-a-second
// frames with nobody attacking and no key pressed; the pilot is still in
// action, the craft never took a ground collision.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "player/person.h"
#include "player/player_state.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "motion/seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"

namespace {

constexpr int kSlowFrameMs = 200;
constexpr int kFrames = 90 * 1000 / kSlowFrameMs;

void (*programs_take_hit)(dynamic*, int, dynamic*, const char*, bool, bool) = nullptr;
int ground_hits = 0;
bool flight_ended = false;

TEST(SurfaceRestWiring, ACraftAtItsLandingZoneOutlivesSlowFrames) {
    test_support::demo_session session;
    test_support::demo_session::options o;
    o.title = "surface";
    o.width = 320;
    o.height = 240;
    o.frame_ms = kSlowFrameMs;
    o.before_flight = [](player_state& p) {
        std::strcpy(p.StartRegion, test_support::kDemoPlanetRegion);
        std::strcpy(p.PrimaryLaunchZone, "Landing");
        programs_take_hit = seam_take_hit;
        seam_take_hit = [](dynamic* d, int damage, dynamic* by, const char* why, bool bypass, bool body) {
            if (d == player_craft && why && std::strcmp(why, "Ground collision") == 0) ++ground_hits;
            programs_take_hit(d, damage, by, why, bypass, body);
        };
        // A flight that ends goes to the front end (COMMLINK's message for a
        // pilot killed in action): the test ends the session there.
        shell_seams.front_end_dispatch = [] {
            flight_ended = true;
            return 1;
        };
    };
    ASSERT_TRUE(session.open(o));
    int frames = 0;
    ASSERT_EQ(session.fly([&](int call) { return (frames = call) < kFrames; }), 1);
    const player_state& p = *g_player_state;
    EXPECT_FALSE(flight_ended) << "the flight ended after " << frames << " frames";
    EXPECT_EQ(p.status, 0) << "the career ended";
    EXPECT_FALSE(p.crew_member(0)->flags() & kPersonDead);
    ASSERT_NE(player_craft, nullptr);
    EXPECT_EQ(player_craft->status, kStatusActive);
    EXPECT_EQ(ground_hits, 0);
}

}  // namespace
