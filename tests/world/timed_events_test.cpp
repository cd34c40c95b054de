/*
 * Exercises the queues of timed events: a linked list in due order, stepped by events_process with
 * the current time. One queue counts game minutes and raises script signals, the other counts
 * milliseconds and plays sounds; both run through the same functions. The fixture replaces the
 * outside calls with lambdas that note what fired and when, so a test adds events, moves the time
 * and compares the notes. Later tests write queues to bytes and read them back, including damaged
 * bytes. The queues are global, so each test has to leave them empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/message_box.h"
#include "shell/byte_reader.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "tests/support/scratch_dir.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/timed_events.h"

namespace {

struct Play {
    std::string name;
    int32_t at;
    float volume;
};

// These stand at file level because the lambdas put into the seams capture nothing.
std::vector<Play> plays;
std::vector<int> signals;
int32_t clock_ms = 0;
int32_t minute = 0;

class EventFixture : public testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the replacements, which it would otherwise wipe out.
        seams_reset();
        plays.clear();
        signals.clear();
        clock_ms = minute = 0;
        event_sound_play = [](const char* name, float volume) { plays.push_back({name, clock_ms, volume}); };
        seam_player_game_minute = [] { return minute; };
        seam_script_signal = [](int id) { signals.push_back(id); };
    }
    void TearDown() override {
        // Events left over from one test would fire in the next.
        events_free(&event_queue);
        events_free(&sound_event_queue);
        seams_reset();
    }
    // The sound queue stepped on the clock from..to every step_ms.
    static void run_sounds(int32_t from, int32_t to, int32_t step_ms) {
        // The loop variable is the global clock itself, so the play lambda stamps each sound with
        // the time of the step that played it.
        for (clock_ms = from; clock_ms <= to; clock_ms += step_ms) events_process(&sound_event_queue, clock_ms);
    }
    // The mission's repeated-sound action: n plays in all, one period apart.
    static void sound_action(const char* name, int16_t n, int32_t period, int16_t key = 0) {
        // A single play never touches the queue. Otherwise event_set_sound returns false when it
        // queued a new event, and the first play happens here at once, with n - 1 left for the
        // queue. It returns true when the key matched a queued event, and then nothing is played
        // now. For n = 0 the repeat count 0 means endless.
        if (n == 1 || !event_set_sound(name, clock_ms + period, &sound_event_queue, n > 1 ? n - 1 : 0, period, 1,
                                       key))
            plays.push_back({name, clock_ms, 1.0f});
    }
    static std::vector<int32_t> dues(timed_event* q) {
        std::vector<int32_t> out;
        for (; q; q = q->next) out.push_back(q->due);
        return out;
    }
};

std::vector<int32_t> play_times() {
    std::vector<int32_t> out;
    for (const Play& p : plays) out.push_back(p.at);
    return out;
}

}  // namespace

TEST_F(EventFixture, QueueIsInDueOrderNewestFirstAmongEqualTimes) {
    // The arguments after the queue are the parameter and the id, and the id is what a one-off
    // event raises as its signal.
    event_add(kEventOneOff, nullptr, 20, &event_queue, 0, 1, 0);
    event_add(kEventOneOff, nullptr, 10, &event_queue, 0, 2, 0);
    event_add(kEventOneOff, nullptr, 20, &event_queue, 0, 3, 0);
    event_add(kEventOneOff, nullptr, 30, &event_queue, 0, 4, 0);
    event_add(kEventOneOff, nullptr, 10, &event_queue, 0, 5, 0);
    EXPECT_EQ(dues(event_queue), (std::vector<int32_t>{10, 10, 20, 20, 30}));

    events_process(&event_queue, 20);  // due exactly now fires; a minute later does not
    // A new event goes in front of those with the same time: 5 before 2, then 3 before 1.
    EXPECT_EQ(signals, (std::vector<int>{5, 2, 3, 1}));
    EXPECT_EQ(dues(event_queue), (std::vector<int32_t>{30}));
    EXPECT_TRUE(event_id_queued(&event_queue, 4));
    EXPECT_FALSE(event_id_queued(&event_queue, 1));
}

TEST_F(EventFixture, CyclicEventRaisesItsSignalEveryPeriod) {
    event_add(kEventCyclic, nullptr, 5, &event_queue, 3, 42, 0);
    for (minute = 0; minute <= 11; ++minute) {
        const size_t before = signals.size();
        events_process(&event_queue, minute);
        EXPECT_EQ(signals.size() - before, (minute == 5 || minute == 8 || minute == 11) ? 1u : 0u) << minute;
    }
    ASSERT_NE(event_queue, nullptr);
    // The same event is put back with its period added: 5, 8, 11, then 14.
    EXPECT_EQ(event_queue->due, 14);
    EXPECT_EQ(event_queue->param, 3);
}

// A dedicated server's player record does not tick: its minute stays where
// the session began. A mission's cycle due from the start still fires once
// a period, neither twice at first nor every minute after.
TEST_F(EventFixture, OnADedicatedServerACyclicEventKeepsItsPeriod) {
    // The first pass at 101 must plan the next run from the time passed in, 101 + 3 = 104.
    // Counting from the old due time 0 would fire again at once, and counting from the frozen
    // minute 100 would give 103 for good, so from then on it would fire every minute.
    local_player = false;
    minute = 100;  // the player record's minute, never moving
    event_add(kEventCyclic, nullptr, 0, &event_queue, 3, 7, 0);
    std::vector<int32_t> fired_at;
    for (int32_t now = 101; now <= 112; ++now) {
        const size_t before = signals.size();
        events_process(&event_queue, now);
        for (size_t i = before; i < signals.size(); ++i) fired_at.push_back(now);
    }
    // A global switch, set back for the tests that follow.
    local_player = true;
    EXPECT_EQ(fired_at, (std::vector<int32_t>{101, 104, 107, 110}));
}

TEST_F(EventFixture, SetSoundPlaysItsCountOnePeriodApart) {
    clock_ms = 1000;
    // Three plays in all: one at once at 1000, two from the queue at 1250 and 1500. The step of 50
    // divides the period, so the recorded times are exact.
    sound_action("horn.wav", 3, 250);
    run_sounds(1000, 3000, 50);
    EXPECT_EQ(play_times(), (std::vector<int32_t>{1000, 1250, 1500}));
    EXPECT_EQ(sound_event_queue, nullptr);

    plays.clear();
    clock_ms = 0;
    sound_action("once.wav", 1, 250);
    EXPECT_EQ(sound_event_queue, nullptr);
    EXPECT_EQ(plays.size(), 1u);
}

TEST_F(EventFixture, EndlessSoundRunsUntilStopped) {
    sound_action("alarm.wav", 0, 100);
    run_sounds(0, 450, 50);
    EXPECT_EQ(play_times(), (std::vector<int32_t>{0, 100, 200, 300, 400}));
    events_stop_sounds(&sound_event_queue);
    ASSERT_NE(sound_event_queue, nullptr);  // stays queued until it falls due
    // At 500 the stopped event falls due and is removed without a sound, so the count stays at 5.
    run_sounds(500, 600, 50);
    EXPECT_EQ(plays.size(), 5u);
    EXPECT_EQ(sound_event_queue, nullptr);
}

TEST_F(EventFixture, ZeroPeriodSoundPlaysOncePerPassInsteadOfForEver) {
    sound_action("buzz.wav", 0, 0);
    run_sounds(0, 30, 10);
    // The first 0 is the immediate play, the second the queued event in the pass at 0. An event
    // put back with period 0 is due again at the same moment, so a pass that took it up again
    // would not end.
    EXPECT_EQ(play_times(), (std::vector<int32_t>{0, 0, 10, 20, 30}));
    event_add(kEventCyclic, nullptr, 2, &event_queue, 0, 7, 0);  // likewise a zero-minute cycle
    minute = 2;
    events_process(&event_queue, 2);
    EXPECT_EQ(signals, (std::vector<int>{7}));
}

TEST_F(EventFixture, SetSoundWithAKeyUpdatesTheQueuedEvent) {
    clock_ms = 0;
    EXPECT_FALSE(event_set_sound("a.wav", 500, &sound_event_queue, 2, 500, 9, 0));
    EXPECT_FALSE(event_set_sound("b.wav", 700, &sound_event_queue, 2, 500, 5, 0));  // key 0 always queues
    // Key 9 finds the event whose id is 9 and changes it in place, its id included. No third event
    // appears.
    EXPECT_TRUE(event_set_sound("c.wav", 900, &sound_event_queue, 4, 300, 6, 9));
    // The updated event keeps its due time of 500; the 900 given with the update is not used.
    ASSERT_EQ(dues(sound_event_queue), (std::vector<int32_t>{500, 700}));
    EXPECT_STREQ(static_cast<const char*>(sound_event_queue->target), "c.wav");
    EXPECT_EQ(sound_event_queue->param, 300);
    EXPECT_EQ(sound_event_queue->repeats, 4);
    EXPECT_EQ(sound_event_queue->id, 6);
}

TEST_F(EventFixture, SaveAndLoadGiveTheSameQueues) {
    region table[2];
    table[1].index = 1;
    table[1].name = "ALPHA";
    // Three records of 24 bytes, so the third starts at offset 48.
    uint8_t ag[3 * 24] = {};
    ag[2 * 24 + 10] = 1;  // the third record names region 1
    table[1].ag_records = ag;
    table[1].ag_count = 3;
    dynamic tender;
    // The tender gets a region, a script id and a place in the region's object list. A pointer
    // means nothing in a save, so loading needs these to arrive at the same object again.
    tender.region = &table[1];
    tender.script_id = 12;
    table[1].objects = &tender;
    region_table = table;
    region_count = 2;

    event_add_ag(&ag[2 * 24], 40, &event_queue);
    event_add(kEventOneOff, nullptr, 41, &event_queue, 0, 3, 0);
    event_add(kEventResupply, &tender, 42, &event_queue, 0, 0, kResupplyStores | kResupplyRepair);
    event_add(kEventCyclic, nullptr, 43, &event_queue, 15, 8, 0);
    event_add(kEventRstDetect, nullptr, 44, &event_queue, 77, 0, 0);  // no object: not saved
    event_add(kEventRstDetect, &tender, 45, &event_queue, 78, 0, 0);
    clock_ms = 10000;
    event_set_sound("surf.wav", 11500, &sound_event_queue, 0, 800, 2, 0);

    ByteWriter out;
    // The last argument is taken off each due time: game minutes are saved as they are, sound
    // times relative to the clock, 11500 - 10000 = 1500.
    events_save(out, &event_queue, 0);
    events_save(out, &sound_event_queue, clock_ms);
    const std::vector<uint8_t> bytes = out.data();
    EXPECT_EQ(bytes[0], 5);  // the count leaves out the RST detect event without an object
    // Emptied first, so what is checked below can have come from the bytes alone.
    events_free(&event_queue);
    events_free(&sound_event_queue);

    ByteReader in(bytes.data(), bytes.size());
    // Both queues share one stream and must be read in the order they were written. Nothing may
    // remain at the end, which shows that reader and writer agree on each record's length.
    ASSERT_TRUE(events_load(in, &event_queue));
    ASSERT_TRUE(events_load(in, &sound_event_queue));
    EXPECT_EQ(in.remaining(), 0u);

    const timed_event* e = event_queue;
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {kEventAg, 40}, {kEventOneOff, 41}, {kEventResupply, 42}, {kEventCyclic, 43}, {kEventRstDetect, 45}};
    for (const auto& [type, due] : expected) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->type, type);
        EXPECT_EQ(e->due, due);
        switch (type) {
            case kEventAg: EXPECT_EQ(e->target, &ag[2 * 24]); break;
            case kEventOneOff: EXPECT_EQ(e->id, 3); break;
            // For a resupply event the parameter holds the combined kResupply flags.
            case kEventResupply: EXPECT_EQ(e->target, &tender); EXPECT_EQ(e->param, 0x21); break;
            case kEventCyclic: EXPECT_EQ(e->param, 15); EXPECT_EQ(e->id, 8); break;
            case kEventRstDetect: EXPECT_EQ(e->target, &tender); EXPECT_EQ(e->param, 78); break;
        }
        e = e->next;
    }
    EXPECT_EQ(e, nullptr);
    ASSERT_NE(sound_event_queue, nullptr);
    EXPECT_EQ(sound_event_queue->due, 1500);  // relative to the clock at the save
    EXPECT_STREQ(static_cast<const char*>(sound_event_queue->target), "surf.wav");
    EXPECT_EQ(sound_event_queue->param, 800);
    EXPECT_EQ(sound_event_queue->id, 2);

    // The events point at tender and ag, which are local, and region_table at a local array. They
    // are cleared here because TearDown runs after those are gone.
    events_free(&event_queue);
    events_free(&sound_event_queue);
    region_table = nullptr;
    region_count = 0;
}

TEST_F(EventFixture, LoadingReplacesWhatTheQueueHeld) {
    ByteWriter out;
    event_add(kEventOneOff, nullptr, 41, &event_queue, 0, 3, 0);
    events_save(out, &event_queue, 0);
    events_free(&event_queue);
    // Two other events wait in the queue before the load; afterwards just the saved one may be
    // left.
    event_add(kEventOneOff, nullptr, 7, &event_queue, 0, 9, 0);
    event_add(kEventCyclic, nullptr, 8, &event_queue, 5, 9, 0);
    ByteReader in(out.data().data(), out.size());
    ASSERT_TRUE(events_load(in, &event_queue));
    EXPECT_EQ(dues(event_queue), std::vector<int32_t>{41});
    EXPECT_EQ(event_queue->id, 3);
}

TEST_F(EventFixture, DebugLinesShowGameDatesAndFiringIsLoggedOffTheServer) {
    debug_log = std::tmpfile();
    const bool was_server = server_mode;
    // One day of 1440 minutes plus 61 reads as 01:01 on the second day, since minute 0 is shown as
    // 01/01/3000 00:00.
    minute = 1440 + 61;
    seam_object_label = [](const dynamic*) -> const char* { return "TENDER"; };
    dynamic tender;
    event_add(kEventResupply, &tender, 1440 + 2 * 60, &event_queue, 0, 0, 0);
    event_add(kEventOneOff, nullptr, 0, &event_queue, 0, 4, 0);
    server_mode = true;
    // The time passed is 10, so the event due at 0 fires and the resupply at minute 1560 stays. In
    // server mode the "Firing" line is left out while the signal and the count are still logged.
    // The dates after "at" come from the player's minute, not from the 10.
    events_process(&event_queue, 10);
    server_mode = false;
    event_add(kEventOneOff, nullptr, 0, &event_queue, 0, 5, 0);
    events_process(&event_queue, 10);
    server_mode = was_server;

    std::rewind(debug_log);
    char text[1024] = {};
    const std::string logged(text, std::fread(text, 1, sizeof text - 1, debug_log));
    // Closed and set to null together, so that later events do not write to a closed file.
    std::fclose(debug_log);
    debug_log = nullptr;
    EXPECT_EQ(logged,
              "Adding Resupply event for 01/02/3000 02:00 at 01/02/3000 01:01,(TENDER)\n"
              "Adding one-off event for 01/01/3000 00:00 at 01/02/3000 01:01,()\n"
              "Signalling user event 4\n"
              "Events fired this frame 1\n"
              "Adding one-off event for 01/01/3000 00:00 at 01/02/3000 01:01,()\n"
              "Firing one-off event at 01/02/3000 01:01\n"
              "Signalling user event 5\n"
              "Events fired this frame 1\n");
}

TEST_F(EventFixture, DamagedSaveBlocksAreRefused) {
    ByteWriter sound;
    // One sound event, given as type, due time and name length, then the name. The length claims
    // 1000 bytes where 5 follow.
    sound.i32(1);
    sound.i32(kEventSetSound);
    sound.i32(0);
    sound.i32(1000);  // a name longer than the block
    sound.text("x.wav");
    ByteWriter negative;
    negative.i32(-3);
    for (const ByteWriter* block : {&sound, &negative}) {
        ByteReader in(block->data().data(), block->size());
        EXPECT_FALSE(events_load(in, &sound_event_queue));
        // A refused block leaves no half-read event in the queue.
        EXPECT_EQ(sound_event_queue, nullptr);
    }
}

TEST_F(EventFixture, AgEventOutsideTheTablesEndsTheProgram) {
    test_support::ScratchDir dir;
    region table[1];
    table[0].name = "ALPHA";
    table[0].ag_count = 2;
    uint8_t ag[48] = {};
    table[0].ag_records = ag;
    // Builds a save with a single AG event: count, type, due time, then region index and record
    // position in place of a pointer.
    auto block = [](int16_t region_index, int32_t position) {
        ByteWriter w;
        w.i32(1);
        w.i32(kEventAg);
        w.i32(5);
        w.i16(region_index);
        w.i32(position);
        return w.data();
    };
    // The limits are tested at the first value outside: region 1 of 1, region -1, and position 2
    // where two records make 0 and 1 the valid ones.
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {block(1, 0), "Loading out of bounds region (1 of 1)"},
        {block(-1, 0), "Loading out of bounds region (-1 of 1)"},
        {block(0, 2), "Loading out of bounds index (2,ALPHA,2)"},
    };
    for (const auto& [bytes, message] : cases) {
        // The load ends the process, so it runs in a child of the test. The handler and region
        // table set inside exist there alone and need no cleaning up, and the empty handler keeps
        // a message box from waiting for an answer. The exit code is 0 even for a fatal error, so
        // the message is checked through the log the child leaves behind.
        EXPECT_EXIT(
            {
                platform::set_message_box_handler([](const std::string&, const std::string&) {});
                region_table = table;
                region_count = 1;
                ByteReader in(bytes.data(), bytes.size());
                events_load(in, &event_queue);
            },
            testing::ExitedWithCode(0), "");
        EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\n" + message + "\n");
    }
}
