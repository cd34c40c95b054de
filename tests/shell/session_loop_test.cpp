/*
 * Drives session_loop, end_of_flight_checks and time_skip_keys with fake seams in place of the
 * player, the craft and the front end. The fakes answer from one session_world and log what was
 * asked, so a test sets the state, runs the code and reads back calls, statuses and step lengths.
 * The loop returns once session_result is set or the pilot is found out of play, and a test that
 * runs it must arrange for one of these. Held keys, clocks and screen ids are globals that outlast
 * a single call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/config/customized_config.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"
#include "platform/clock.h"
#include "tests/support/scratch_dir.h"
#include "tests/shell/shell_state_guard.h"

using test_support::ScratchDir;

namespace {

// What the session loop asked of the player, the craft and the front end.
struct session_world {
    int status = 0;                 // the player's status; -1 none
    // 0 is stowed, 1 flying and 3 the time while the craft's loss plays.
    int craft_state = 1;            // -1 without a player craft
    int craft_state_after_restart = 1;
    bool restart_due = false;
    bool transit = false;
    int commander_health = 100;
    bool carrier_flying = false;
    int situation = 1;
    bool mission_ended = false;
    // 2 stands for an ended career, after which the profile is not saved.
    int career = 0;
    int stop_after_keys = 1;        // key command calls before the session quits
    std::vector<std::string> calls;
    std::vector<int> statuses_set;
    std::vector<int> aged;
    std::vector<int> steps;         // the world steps' lengths
    std::vector<int> controls;      // the frame lengths the flight controls took
    int key_calls = 0;
    int ticks = 0;
};
// Points at the fixture's own world, since the captureless seam lambdas cannot see the fixture;
// null again before that world is destroyed.
session_world* w = nullptr;

class Session : public testing::Test {
protected:
    void SetUp() override {
        window_input_reset();
        g_config.BuildDefaults("game_configMP.ini");
        w = &world;
        shell_seams_t& s = shell_seams;
        s.player_status = [] { return w->status; };
        s.player_status_set = [](int v) { w->statuses_set.push_back(v); };
        s.player_craft_exists = [] { return w->craft_state >= 0; };
        s.player_craft_flight_state = [] { return w->craft_state; };
        s.restart_due = [] { return w->restart_due; };
        s.restart = [] {
            w->calls.push_back("restart");
            // Clears the request as it runs; left set, the loop would find a restart due again in
            // the next frame.
            w->restart_due = false;
            w->craft_state = w->craft_state_after_restart;
        };
        s.profile_to_config = [] { w->calls.push_back("profile_to_config"); };
        s.player_restore_region = [] { w->calls.push_back("player_restore_region"); };
        s.mp_unfreeze_player_craft = [] { w->calls.push_back("unfreeze"); };
        s.restart_launch = [] { w->calls.push_back("launch"); };
        s.crew_station_tally = [] { w->calls.push_back("tally"); };
        s.fleet_cc_update = [] { w->calls.push_back("fleet"); };
        s.flight_controls = [](int) { w->calls.push_back("flight_controls"); };
        s.key_commands = [] {
            // Ends the loop: session_loop returns this value, so with this seam a result of 1
            // means that the flight got as far as the keys.
            if (++w->key_calls >= w->stop_after_keys) session_result = 1;
        };
        s.transit_running = [] { return w->transit; };
        s.commander_health = [] { return w->commander_health; };
        s.carrier_flying = [] { return w->carrier_flying; };
        s.player_situation = [] { return w->situation; };
        s.mission_ended = [] { return w->mission_ended; };
        s.career_state = [] { return w->career; };
        s.profile_save = [](int) { w->calls.push_back("profile_save"); };
        s.transit_check_hazards = [] { w->calls.push_back("hazards"); };
        s.world_started = [] { return true; };
        s.game_tick = [] { ++w->ticks; };
        s.objects_age = [](int ms) { w->aged.push_back(ms); };
        // Both ids start in flight, so a test goes through the front end only if it changes
        // screen_id.
        screen_id = next_screen_id = kScreenInFlight;
    }
    void TearDown() override {
        w = nullptr;
        window_input_reset();
        set_game_state(0, nullptr, 0);
    }
    bool called(const std::string& name) const {
        for (const std::string& c : world.calls)
            if (c == name) return true;
        return false;
    }

    shell_state_guard state_;
    ScratchDir dir;
    session_world world;
};

// Sends a press with no release, so the key counts as held until window_input_reset.
void hold(int scan) {
    platform::window_event e;
    e.type = platform::window_event_type::key_down;
    e.scan = scan;
    window_proc(e);
}

}  // namespace

TEST_F(Session, PilotOutOfPlayAfterTheFrontEndGoesBackToTheMenu) {
    struct status_case {
        int status;
        bool client;
        int result;
    };
    // Status 0, 1 and none go on into flight, where the first key call quits with 1. With 2 or 5
    // the session ends with 2 before the keys are reached, and a client with 3 gets 4.
    const status_case cases[] = {{0, false, 1}, {1, false, 1}, {-1, false, 1}, {2, false, 2}, {5, false, 2}, {3, true, 4}};
    for (const status_case& c : cases) {
        SCOPED_TRACE(c.status);
        world.status = c.status;
        world.key_calls = 0;
        mp_client = c.client;
        screen_id = 7;  // a front-end screen that takes the player into flight
        shell_seams.front_end_dispatch = [] {
            screen_id = kScreenInFlight;
            return 0;
        };
        EXPECT_EQ(session_loop(), c.result);  // 1: the flight's keys quit
    }
}

TEST_F(Session, RestartInFlightBringsThePilotBackOrEndsWithoutACraft) {
    struct restart_case {
        int state_after;
        int result;
    };
    // Flying: the session goes on to the keys (which quit); stowed or no craft: back to the menu.
    const restart_case cases[] = {{1, 1}, {0, 2}, {-1, 2}};
    for (const restart_case& c : cases) {
        SCOPED_TRACE(c.state_after);
        world.calls.clear();
        world.key_calls = 0;
        world.restart_due = true;
        world.craft_state_after_restart = c.state_after;
        EXPECT_EQ(session_loop(), c.result);
        // Guards the begin() + 3 below, which would run past the end of a shorter log.
        ASSERT_GE(world.calls.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(world.calls.begin(), world.calls.begin() + 3),
                  (std::vector<std::string>{"restart", "profile_to_config", "player_restore_region"}));
        EXPECT_EQ(called("tally"), c.result == 1);
    }
}

TEST_F(Session, ExitOptionPutsTheCraftBackAtItsLaunchPointOnce) {
    g_config.SetExitOption(6);
    // Two frames: the first relaunches and changes the option from 6 to 4, the second must find
    // nothing left to do.
    world.stop_after_keys = 2;
    EXPECT_EQ(session_loop(), 1);
    EXPECT_EQ(g_config.GetExitOption(), 4);
    EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "unfreeze"), 1);
    EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "launch"), 1);
    EXPECT_TRUE(called("fleet"));
}

TEST_F(Session, PauseRunsTheKeysButStopsTheFlightAndTheClocks) {
    game_paused = true;
    // Quits with 2 on the third call, so a key_calls of 3 proves that paused frames keep reaching
    // the keys.
    shell_seams.key_commands = [] {
        if (++w->key_calls == 3) session_result = 2;
    };
    EXPECT_EQ(session_loop(), 2);
    EXPECT_EQ(world.key_calls, 3);
    EXPECT_FALSE(called("flight_controls"));
    EXPECT_FALSE(called("hazards"));  // no end-of-flight checks while paused
    EXPECT_EQ(tenth_seconds, 0);

    // Locked controls (a transit sequence): neither keys nor flight controls.
    game_paused = false;
    world.key_calls = 0;
    shell_seams.player_controls_locked = [] { return true; };
    // Keys are not run under the lock, so the cockpit timers take over ending the session, here on
    // their second call.
    shell_seams.cockpit_timers = [](int) {
        if (++w->key_calls == 2) session_result = 2;
    };
    EXPECT_EQ(session_loop(), 2);
    // The log was not cleared, so this covers both the paused and the locked session.
    EXPECT_FALSE(called("flight_controls"));
}

TEST_F(Session, TimeSkipKeys) {
    struct skip_case {
        std::vector<int> held;
        // An aged_ms of -1 means that objects_age is not called at all, which differs from a call
        // with 0.
        int ticks, minutes_gained, aged_ms, minute_left_drop;
    };
    // T with left Shift skips 60000 ms in 5 ticks, and Ctrl makes it ten times that: 50 ticks and
    // 600000 ms. With Alt the minute count jumps by 5 or 50 instead, with no ticks and no aging. T
    // or Shift alone does nothing.
    const skip_case cases[] = {
        {{kScanT, kScanLeftShift}, 5, 0, 60000, 60000},
        {{kScanT, kScanLeftShift, kScanCtrl}, 50, 0, 600000, 600000},
        {{kScanT, kScanLeftShift, kScanAlt}, 0, 5, -1, 0},
        {{kScanT, kScanLeftShift, kScanCtrl, kScanAlt}, 0, 50, -1, 0},
        {{kScanT}, 0, 0, -1, 0},
        {{kScanLeftShift}, 0, 0, -1, 0},
    };
    for (const skip_case& c : cases) {
        SCOPED_TRACE(c.held.size());
        window_input_reset();
        game_clocks_reset();
        world.ticks = 0;
        world.aged.clear();
        for (int scan : c.held) hold(scan);
        time_skip_keys();
        EXPECT_EQ(world.ticks, c.ticks);
        EXPECT_EQ(game_minute_count, c.minutes_gained);
        EXPECT_EQ(kGameMinuteMs - minute_left_ms, c.minute_left_drop);
        EXPECT_EQ(world.aged, c.aged_ms < 0 ? std::vector<int>{} : std::vector<int>{c.aged_ms});
    }
}

TEST_F(Session, EndOfFlightChecksSendThePilotToTheDebriefing) {
    struct end_case {
        const char* name;
        int craft_state;
        bool transit, carrier_flying;
        int health, situation;
        bool mission_ended, client;
        int career;
        int status_set;  // -1 none
        const char* reason;
        bool saved, hazards;
    };
    // A transit holds the checks off, even the hazards, when the craft is stowed or its loss is
    // playing. A lost situation sets status 4, a stowed craft or a dead commander 2, and a
    // finished mission sets none. The profile is saved on the way to the debriefing except for a
    // client or an ended career, while the hazards are still checked in those two cases.
    const end_case cases[] = {
        {"craft stowed", 0, false, false, 100, 1, false, false, 0, 2, "D", true, true},
        {"craft stowed, carrier flying", 0, false, true, 100, 1, false, false, 0, 2, "K", true, true},
        {"stowed during a transit", 0, true, false, 100, 1, false, false, 0, -1, "", false, false},
        {"commander dead", 1, false, false, 0, 1, false, false, 0, 2, "D", true, true},
        {"commander dead while the craft's loss plays", 3, true, false, 0, 1, false, false, 0, -1, "", false, false},
        {"situation lost", 1, false, false, 100, 0, false, false, 0, 4, "D", true, true},
        {"mission over", 1, false, false, 100, 1, true, false, 0, -1, "R", true, true},
        {"mission over, career ended", 1, false, false, 100, 1, true, false, 2, -1, "R", false, true},
        {"client loses its craft", 0, false, false, 100, 1, false, true, 0, 2, "D", false, true},
        {"flying", 1, false, false, 100, 1, false, false, 0, -1, "", false, true},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.name);
        set_game_state(kScreenInFlight, "", kScreenInFlight);
        world.calls.clear();
        world.statuses_set.clear();
        world.craft_state = c.craft_state;
        world.transit = c.transit;
        world.carrier_flying = c.carrier_flying;
        world.commander_health = c.health;
        world.situation = c.situation;
        world.mission_ended = c.mission_ended;
        world.career = c.career;
        mp_client = c.client;
        end_of_flight_checks();
        EXPECT_EQ(world.statuses_set, c.status_set < 0 ? std::vector<int>{} : std::vector<int>{c.status_set});
        EXPECT_STREQ(debrief_reason, c.reason);
        EXPECT_EQ(screen_id, *c.reason ? kScreenDebriefing : kScreenInFlight);
        EXPECT_EQ(called("profile_save"), c.saved);
        EXPECT_EQ(called("hazards"), c.hazards);
    }
}

TEST_F(Session, FlightFrameRunsItsStepsInOrder) {
    shell_seams_t& s = shell_seams;
    s.crew_messages_draw = [] { w->calls.push_back("crew_draw"); };
    s.cockpit_timers = [](int) { w->calls.push_back("cockpit"); };
    s.tow_arrival_messages = [] { w->calls.push_back("tow"); };
    s.commander_off_station = [] { w->calls.push_back("off_station"); };
    s.transit_tick_launch_timers = [] { w->calls.push_back("launch_timers"); };
    s.screen_flash_tick = [](int) { w->calls.push_back("flash"); };
    s.radar_sweep = [](int) { w->calls.push_back("sweep"); };
    s.radar_ping = [](int) { w->calls.push_back("ping"); };
    s.controller_vibration_stop = [] { w->calls.push_back("vibration_stop"); };
    s.frame_upkeep = [](int) { w->calls.push_back("upkeep"); };
    world.stop_after_keys = 2;
    EXPECT_EQ(session_loop(), 1);
    // The steps from off_station to upkeep are missing from the second frame, and the vibration
    // stop comes once, as the session ends. The keys log nothing themselves, so the list does not
    // show their place.
    EXPECT_EQ(world.calls,
              (std::vector<std::string>{"crew_draw", "tally", "fleet", "cockpit", "tow", "flight_controls", "off_station",
                                        "launch_timers", "flash", "sweep", "hazards", "ping", "upkeep",
                                        // the second frame's keys quit; the controls still take the frame
                                        "crew_draw", "tally", "fleet", "cockpit", "tow", "flight_controls",
                                        "vibration_stop"}));
}

TEST_F(Session, TimeSpentInTheMenuLoadingOrPausedIsNotOneLongStepBackInFlight) {
    // Static so that the captureless lambdas can reach it; it points at the local manual clock and
    // is nulled once the loop is done.
    static platform::ManualClock* clock = nullptr;
    platform::ManualClock manual(1000);
    clock = &manual;
    game_clocks_reset();
    shell_seams_t& s = shell_seams;
    s.world_regions_step = [](int ms) { w->steps.push_back(ms); };
    s.flight_controls = [](int ms) { w->controls.push_back(ms); };
    // The start screen for 20 s takes the pilot into flight, the world then loads for 6 s.
    screen_id = 7;
    s.front_end_dispatch = [] {
        clock->advance(20000);
        screen_id = kScreenInFlight;
        w->restart_due = true;
        return 0;
    };
    // Unlike the fixture's seam this leaves craft_state alone, which is still 1, so the flight
    // goes on.
    s.restart = [] {
        clock->advance(6000);
        w->restart_due = false;
    };
    // Each flight frame takes 50 ms; the second pauses the game for 30 s, the
    // fifth hangs for 4 s.
    s.key_commands = [] {
        // Calls 1, 2, 4, 6, 7 and 8 take 50 ms each. Call 2 pauses, call 3 sits out 30 s and lifts
        // the pause, call 5 takes 4 s and call 8 quits.
        ++w->key_calls;
        if (game_paused) {
            clock->advance(30000);
            game_paused = false;
            return;
        }
        clock->advance(w->key_calls == 5 ? 4000 : 50);
        if (w->key_calls == 2) game_paused = true;
        if (w->key_calls == 8) session_result = 1;
    };
    EXPECT_EQ(session_loop(), 1);
    clock = nullptr;
    // The hung frame's step is cut to the longest; no other step lives
    // through time the flight did not.
    ASSERT_GE(world.steps.size(), 5u);
    // The waits of 20 s, 6 s and 30 s would also be cut to the longest step if they were counted,
    // so exactly one such step means that the 4 s hang alone got through.
    EXPECT_EQ(std::count(world.steps.begin(), world.steps.end(), kLongestLocalStepMs), 1);
    for (int ms : world.steps) EXPECT_TRUE(ms <= 100 || ms == kLongestLocalStepMs) << ms;
    // Nor do the flight controls: seconds fed to a hovering craft's drag
    // and lift overshoot them and fling it across the ground.
    ASSERT_GE(world.controls.size(), 5u);
    for (int ms : world.controls) EXPECT_TRUE(ms <= 100 || ms == kLongestLocalStepMs) << ms;
}
