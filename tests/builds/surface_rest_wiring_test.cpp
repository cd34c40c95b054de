// A craft resting at its landing zone stays alive as the programs wire it,
// however slow the machine: a windowed local game on the demo tree starts on
// Terra's surface and runs a minute and a half of five-frames-a-second
// frames with nobody attacking and no key pressed; the pilot is still in
// action, the craft never took a ground collision.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/window.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/demo_career.h"
#include "tests/support/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "motion/seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"

namespace {

constexpr int kSlowFrameMs = 200;
constexpr int kFrames = 90 * 1000 / kSlowFrameMs;

platform::ManualClock* frame_clock = nullptr;
void (*programs_upkeep)(int) = nullptr;
void (*programs_take_hit)(dynamic*, int, dynamic*, const char*, bool, bool) = nullptr;
int frames_left = 0;
int ground_hits = 0;
bool flight_ended = false;

TEST(SurfaceRestWiring, ACraftAtItsLandingZoneOutlivesSlowFrames) {
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    program_configure("-w");
    std::string reason;
    ASSERT_TRUE(platform::window_create("surface", 320, 240, false, true, &reason)) << reason;
    platform::window_client_size(&client_width, &client_height);
    message_pump_reset();
    window_ready = true;
    platform::ManualClock clock(1000);
    frame_clock = &clock;
    {
        test_support::installed_wiring wiring;
        init();
        ASSERT_NE(g_player_state, nullptr);
        player_state& p = *g_player_state;
        test_support::set_demo_carrier_career(p);
        std::strcpy(p.StartRegion, test_support::kDemoPlanetRegion);
        std::strcpy(p.PrimaryLaunchZone, "Landing");
        screen_id = kScreenInFlight;
        programs_upkeep = shell_seams.frame_upkeep;
        shell_seams.frame_upkeep = [](int frame_ms) {
            frame_clock->advance(kSlowFrameMs);
            if (programs_upkeep) programs_upkeep(frame_ms);
        };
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
        frames_left = kFrames;
        shell_seams.key_commands = [] {
            if (--frames_left <= 0) session_result = 1;
        };
        ASSERT_EQ(session_loop(), 1);
        EXPECT_FALSE(flight_ended) << "the flight ended after " << kFrames - frames_left << " frames";
        EXPECT_EQ(p.status, 0) << "the career ended";
        EXPECT_FALSE(p.crew_member(0)->flags() & kPersonDead);
        ASSERT_NE(player_craft, nullptr);
        EXPECT_EQ(player_craft->status, kStatusActive);
        EXPECT_EQ(ground_hits, 0);

        shell_seams.world_reset();
        game_shutdown();
        window_cleanup();
    }
    platform::window_destroy();
}

}  // namespace
