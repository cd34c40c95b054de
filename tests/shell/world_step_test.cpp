/*
 * Checks how the simulation advances: world_step moves the game's countdowns and timers by
 * step_ms, session_simulate decides how many fixed steps a server owes, and session_loop runs
 * frames until a result ends it. The fixture's recorder collects what the steps pass to the seams,
 * while tests set the clock globals directly and compare them afterwards. Loop tests run on a
 * manual clock that moves only when a hook advances it, so each frame's length is exact. Slot
 * numbering and the blink masks are checked on their own at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "tests/shell/shell_state_guard.h"

namespace {

// Records what the world step and the session loop hand to the subsystems.
struct recorder {
    std::vector<int> steps;
    std::vector<int> minutes;
    int ticks = 0;
    bool started = true;
    bool waiting = false;
};
recorder* rec = nullptr;

class WorldStep : public testing::Test {
protected:
    void SetUp() override {
        // The seam lambdas reach the recorder only through this pointer, so it is set before any
        // step can run and cleared before the fixture's members are destroyed.
        rec = &r;
        shell_seams.world_regions_step = [](int ms) { rec->steps.push_back(ms); };
        shell_seams.events_process_main = [](int minutes) { rec->minutes.push_back(minutes); };
        shell_seams.world_started = [] { return rec->started; };
        shell_seams.player_craft_waiting = [] { return rec->waiting; };
        shell_seams.game_tick = [] { ++rec->ticks; };
    }
    void TearDown() override {
        rec = nullptr;
    }
    shell_state_guard state_;
    recorder r;
};

}  // namespace

TEST_F(WorldStep, DedicatedServerTakesAtMostFiveFixedStepsAndDropsTheBacklog) {
    local_player = false;
    struct backlog_case {
        int behind, steps, clock_after;
    };
    // A step runs while the clock is more than 100 ms behind, up to five times. From 350 the gap
    // shrinks to 250, 150 and 50, which makes three steps. At 500 the fourth step leaves exactly
    // 100, which is not enough for another. At 501 the fifth step reaches 500 and the limit, so
    // the clock jumps to 501.
    const backlog_case cases[] = {
        {750, 5, 750},  // 5 steps, then level with wall time
        {350, 3, 300},  // 3 steps, 50 ms kept
        {100, 0, 0},    // a step runs only once it lies wholly behind
        {101, 1, 100},
        {500, 4, 400},
        {501, 5, 501},
    };
    for (const backlog_case& c : cases) {
        SCOPED_TRACE(c.behind);
        r.steps.clear();
        sim_clock = 0;
        sim_target = c.behind;
        EXPECT_EQ(session_simulate(), c.steps);
        EXPECT_EQ(sim_clock, c.clock_after);
        EXPECT_EQ(static_cast<int>(r.steps.size()), c.steps);
    }
}

TEST_F(WorldStep, GameTickFiresOnThe121stStepThenEvery120) {
    std::vector<int> tick_steps;
    // The countdown starts at 12000 and fires only below zero. After 120 steps it stands at 0, and
    // step 121 takes it to -100. Adding the period leaves 11900, so the next firing needs 120
    // steps.
    for (int i = 1; i <= 121 + 240; ++i) {
        const int before = r.ticks;
        world_step();
        if (r.ticks != before) tick_steps.push_back(i);
    }
    EXPECT_EQ(tick_steps, (std::vector<int>{121, 241, 361}));
    EXPECT_EQ(tick_left_ms, 12000 - 100);
}

TEST_F(WorldStep, TickNeedsAStartedWorldAndAFreeCraftButAlwaysRaisesTheFlag) {
    r.waiting = true;
    tick_left_ms = 50;
    world_step();
    EXPECT_EQ(r.ticks, 0);
    EXPECT_EQ(tick_fired, 1);
    // 50 - 100 + 12000: the overshoot is carried into the next period, so ticks do not drift.
    EXPECT_EQ(tick_left_ms, 11950);

    // A dedicated server has no game tick.
    local_player = false;
    r.waiting = false;
    tick_fired = 0;
    tick_left_ms = 50;
    world_step();
    EXPECT_EQ(r.ticks, 0);
    EXPECT_EQ(tick_fired, 0);
}

TEST_F(WorldStep, GameMinuteAndSlowdown) {
    minute_left_ms = 30;
    world_step();
    EXPECT_EQ(r.minutes, (std::vector<int>{1}));
    // The 100 ms step passes the minute by 70, and that is taken from the next one: 60000 - 70.
    EXPECT_EQ(minute_left_ms, 59930);
    EXPECT_EQ(sound_queue_clock, 100);

    // A time debt runs the clock at three quarters until less than half a step is left.
    minute_left_ms = 60000;
    // The first step moves the clock by 75 and pays 25 of the debt, leaving 35. That is below half
    // a step, so the next call clears it and moves the clock by the full 100, for 175 in all.
    clock_slowdown_ms = 60;
    world_step();
    EXPECT_EQ(minute_left_ms, 60000 - 75);
    EXPECT_EQ(clock_slowdown_ms, 35);
    world_step();
    EXPECT_EQ(minute_left_ms, 60000 - 175);
    EXPECT_EQ(clock_slowdown_ms, 0);

    // A long step passes several minutes, one event run each.
    r.minutes.clear();
    // 10 - 120005 is -119995, and two periods of 60000 bring it to 5. Each period added runs the
    // events once, with the minute count going on from 1.
    minute_left_ms = 10;
    step_ms = 120005;
    world_step();
    EXPECT_EQ(r.minutes, (std::vector<int>{2, 3}));
    EXPECT_EQ(minute_left_ms, 5);
}

TEST_F(WorldStep, PhaseTimersWrapAtTheirPeriods) {
    for (int i = 0; i < 8; ++i) world_step();
    // 800 ms: each of the eight periodic accumulators has lost whole periods while above one.
    EXPECT_EQ(phase_timers[0], 50);   // 750
    EXPECT_EQ(phase_timers[1], 300);  // 500: wrapped at 600
    // A value equal to the period stays: the timer runs 100, 50, 150, 100, 50, 150, 100, 50.
    EXPECT_EQ(phase_timers[3], 50);   // 150: wraps every time it passes 150
    EXPECT_EQ(phase_timers[7], 800);  // 2500
    EXPECT_EQ(phase_timers[8], 800);  // free-running
    // This timer gains 106 for each 100 ms step and so runs slightly ahead of the others.
    EXPECT_EQ(phase_timer_fast, 8 * 106);
}

TEST_F(WorldStep, LocalGameStepsTheFrameBeforeLast) {
    platform::ManualClock clock(5000);
    local_player = true;
    screen_id = kScreenInFlight;
    static int frames;
    frames = 0;
    static platform::ManualClock* clk;
    clk = &clock;
    // Time passes only here, 40 ms a frame. The fifth call sets the result, which ends the loop
    // and becomes its return value.
    shell_seams.key_commands = [] {
        clk->advance(40);
        if (++frames == 5) session_result = 2;
    };
    EXPECT_EQ(session_loop(), 2);
    // The first frame still uses the initial step of 100 and the second gets 0. The 40 ms added
    // during frame one first shows up in frame three.
    EXPECT_EQ(r.steps, (std::vector<int>{100, 0, 40, 40, 40}));
    EXPECT_EQ(frames, 5);
}

TEST_F(WorldStep, ServerSessionCatchesUpAtMostFiveStepsPerFrame) {
    platform::ManualClock clock(0);
    local_player = false;
    static std::vector<int>* per_frame;
    std::vector<int> counts;
    per_frame = &counts;
    static platform::ManualClock* clk;
    clk = &clock;
    static size_t last;
    // A static is initialised only once per process, so it is assigned here for repeated runs of
    // the test.
    last = 0;
    shell_seams.mp_update = [](int) {
        // Counts the world steps made since the previous call, which gives the steps of each
        // frame.
        per_frame->push_back(static_cast<int>(rec->steps.size() - last));
        last = rec->steps.size();
        if (per_frame->size() == 1) clk->advance(750);
        if (per_frame->size() == 4) session_result = 2;
    };
    EXPECT_EQ(session_loop(), 2);
    // Frame 2 measures the 750 ms; frame 3 runs 5 steps and drops the rest; frame 4 is level.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 5, 0}));
    EXPECT_EQ(sim_clock, 750);
    for (int ms : r.steps) EXPECT_EQ(ms, 100);
}

TEST_F(WorldStep, SessionEndsOnTheFrontEndsResult) {
    local_player = true;
    screen_id = 7;  // a front-end screen
    static int calls;
    calls = 0;
    // The loop goes on while the dispatcher returns 0 and ends with its first other value, here on
    // the third call. The world keeps stepping behind the front end meanwhile.
    shell_seams.front_end_dispatch = [] { return ++calls == 3 ? 1 : 0; };
    EXPECT_EQ(session_loop(), 1);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(r.steps.size() >= 3u);
}

TEST(CraftSlots, GroupsAndIndices) {
    // Slots 1 to 48 fall into groups of sixteen numbered from 1, so 17 is group 2, index 0. Zero
    // and -1 both give group 0, index 0. From 49 on the rows stay in group 4 and the index may
    // exceed 15, as 66 - 49 = 17 shows.
    const int cases[][3] = {{-1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {16, 1, 15}, {17, 2, 0}, {32, 2, 15},
                            {33, 3, 0}, {48, 3, 15}, {49, 4, 0}, {66, 4, 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(craft_slot_group(c[0]), c[1]);
        EXPECT_EQ(craft_slot_index(c[0]), c[2]);
    }
}

TEST(GameClocks, BlinkMasks) {
    // The phase bit is the whole tenths of a second left, modulo 16: 60000 gives 600, which leaves
    // 8, and 1600 gives 16, which leaves 0.
    const int cases[][3] = {{60000, 1 << 8, 0}, {650, 1 << 6, 1}, {1400, 1 << 14, 1}, {1500, 1 << 15, 0}, {1600, 1, 0}, {749, 1 << 7, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        minute_left_ms = c[0];
        blink_update();
        EXPECT_EQ(blink_phase, static_cast<uint32_t>(c[1]));
        EXPECT_EQ(blink_on, c[2]);
    }
    game_clocks_reset();
}

TEST_F(WorldStep, KeepAliveStepsAClientBehindTheFrontEnd) {
    platform::ManualClock clock(0);
    static std::vector<int> updates;
    updates.clear();
    static bool session;
    session = false;
    mp_client = true;
    shell_seams.mp_session_active = [] { return session; };
    shell_seams.player_object_exists = [] { return true; };
    shell_seams.player_craft_exists = [] { return true; };
    shell_seams.mp_update = [](int ms) { updates.push_back(ms); };
    game_time_ms();  // the keep-alive counts from the clock's start

    clock.set(500);
    mp_keepalive_step();  // no session yet: nothing
    EXPECT_TRUE(updates.empty());

    // The refused call did not restart the wait, because the first beat, at the same 500 ms, still
    // steps.
    session = true;
    struct beat {
        int at_ms;
        size_t updates;
    };
    // One step per call once more than a step has passed; the wait restarts from the call.
    const beat beats[] = {{500, 1}, {550, 1}, {600, 1}, {601, 2}, {702, 3}};
    for (const beat& b : beats) {
        SCOPED_TRACE(b.at_ms);
        clock.set(b.at_ms);
        mp_keepalive_step();
        EXPECT_EQ(updates.size(), b.updates);
    }
    EXPECT_EQ(r.steps.size(), 3u);
    EXPECT_EQ(sim_clock, 300);
    for (int ms : updates) EXPECT_EQ(ms, 100);
}

TEST_F(WorldStep, OutOfFlightWithoutTheFrontEndTheSessionQuits) {
    local_player = true;
    // This screen is not the flight screen, and the test installs no front_end_dispatch, so no
    // hook can supply a result. The loop has to return 1 by itself, or the call would not come
    // back.
    screen_id = kScreenNewGame;
    EXPECT_EQ(session_loop(), 1);
}
