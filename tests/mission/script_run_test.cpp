#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <type_traits>

#include "mission/script_run.h"
#include "mission/triggers.h"
#include "tests/mission/mission_fixture.h"
#include "world/player_ship.h"

using test_support::ScriptAsm;

namespace {

constexpr uint8_t kFlee = 62;     // one byte: action A of the tests
constexpr uint8_t kJettison = 51;  // three bytes: action B

// One signal trigger with key 1 whose body the test writes.
template <typename Body>
std::vector<uint8_t> signal_script(Body&& body) {
    ScriptAsm s;
    const size_t b = s.block(0);
    const size_t t = s.trigger(21, {1});
    body(s);
    s.end_trigger(t);
    s.end_block(b);
    return s.bytes();
}

}  // namespace

TEST_F(MissionFixture, IfThenElseRunsOneBranch) {
    // [157 cond][A][163 over B][B]
    auto script = [](int16_t flag_id) {
        return signal_script([&](ScriptAsm& s) {
            s.condition(10, flag_id, 0, 4);  // flag1 of flag_id; false: skip A and the skip
            s.u8(kFlee);
            s.skip(3);
            s.u8(kJettison).i16(0);
        });
    };
    dynamic* when_set = scripted(0, 2100, script(2200));
    dynamic* when_clear = scripted(0, 2101, script(2201));
    script_flag_set(kLatchFlag1, 2200);
    script_signal(1);
    EXPECT_EQ(actions(), (std::vector<std::pair<dynamic*, uint8_t>>{{when_set, kFlee}, {when_clear, kJettison}}));
}

TEST_F(MissionFixture, ConditionSkipsCountFromTheRecordEnd) {
    // 157 with a false condition and 158 with a true one both jump over 7 bytes.
    for (bool skip_when_true : {false, true}) {
        recorded_actions.clear();
        dynamic* d = scripted(0, 2100, signal_script([&](ScriptAsm& s) {
            // 23 is always true, 5 (destroyed) false here: both branch.
            s.condition(skip_when_true ? 23 : 5, 3000, 0, 7, skip_when_true);
            s.u8(kFlee).u8(kJettison).i16(0).u8(kJettison).i16(0).u8(kJettison).i16(0);
        }));
        script_signal(1);
        EXPECT_EQ(actions(), (std::vector<std::pair<dynamic*, uint8_t>>{{d, kJettison}})) << skip_when_true;
        regions[0].objects = regions[0].objects_tail = nullptr;
    }
}

TEST_F(MissionFixture, RunsEndAtReturnsAndAtBytesThatAreNoOpcodes) {
    for (uint8_t stop : {uint8_t(162), uint8_t(13), uint8_t(53)}) {
        recorded_actions.clear();
        scripted(0, 2100, signal_script([&](ScriptAsm& s) { s.u8(stop).u8(kFlee); }));
        const std::string log = logged([] { script_signal(1); });
        EXPECT_TRUE(actions().empty()) << int(stop);
        EXPECT_EQ(log.find("stopped"), std::string::npos);
        regions[0].objects = regions[0].objects_tail = nullptr;
    }
}

TEST_F(MissionFixture, JumpsOutsideTheScriptAreStoppedWithALogLine) {
    struct row {
        const char* what;
        std::vector<uint8_t> body;
    };
    const row rows[] = {
        {"condition past the end", {157, 5, 0, 8, 0, 0, 100, 0, kFlee}},
        {"condition backwards", {157, 5, 0, 8, 0, 0, 0xf0, 0xff, kFlee}},
        {"skip past the end", {163, 100, 0, kFlee}},
        {"skip backwards", {163, 0xfd, 0xff, kFlee}},
        {"record cut by the end", {kFlee, 63, 1}},
    };
    for (const row& r : rows) {
        recorded_actions.clear();
        scripted(0, 2100, signal_script([&](ScriptAsm& s) {
            for (uint8_t b : r.body) s.u8(b);
        }));
        const std::string log = logged([] { script_signal(1); });
        EXPECT_NE(log.find("stopped"), std::string::npos) << r.what << "\n" << log;
        regions[0].objects = regions[0].objects_tail = nullptr;
    }
}

TEST_F(MissionFixture, SignalsThatRaiseEachOtherStopAtTheNestingBound) {
    // Signal 1 raises signal 1 again: the runs nest until the bound stops them.
    scripted(0, 2100, signal_script([](ScriptAsm& s) { s.u8(kFlee).signal(1); }));
    const std::string log = logged([] { script_signal(1); });
    EXPECT_EQ(recorded_actions.size(), size_t(kMaxNestedRuns));
    EXPECT_NE(log.find("runs nested 16 deep"), std::string::npos);
}

TEST_F(MissionFixture, SignalsThatFanOutStopAtTheRunBudget) {
    // Each run raises its signal three times: the nesting bound alone would allow 3^16 runs.
    scripted(0, 2100, signal_script([](ScriptAsm& s) { s.u8(kFlee).signal(1).signal(1).signal(1); }));
    const std::string log = logged([] { script_signal(1); });
    EXPECT_EQ(recorded_actions.size(), size_t(kMaxChainedRuns));
    EXPECT_NE(log.find("(4096 in all), stopped"), std::string::npos);

    // The budget is the chain's: the next signal runs the script again.
    recorded_actions.clear();
    script_signal(1);
    EXPECT_EQ(recorded_actions.size(), size_t(kMaxChainedRuns));
}

TEST_F(MissionFixture, SignalWithADelayQueuesAOneOffEventOnce) {
    scripted(0, 2100, signal_script([](ScriptAsm& s) { s.signal(7, 30).signal(7, 0); }));
    game_minute_count = 100;
    script_signal(1);
    ASSERT_NE(event_queue, nullptr);
    EXPECT_EQ(event_queue->type, kEventOneOff);
    EXPECT_EQ(event_queue->due, 130);
    EXPECT_EQ(event_queue->id, 7);
    EXPECT_EQ(event_queue->next, nullptr);  // the second, already queued, does nothing
}

TEST_F(MissionFixture, ConditionsOnObjectsAndThePlayer) {
    dynamic* self = scripted(0, 2100);
    dynamic* other = scripted(1, 2200);
    self->radius = 10;
    other->radius = 5;
    other->integrity = 40;
    other->position = vec3d(100, 0, 0);
    struct row {
        int code, a, b;
        bool expected;
    };
    const row rows[] = {
        {19, 2200, 1, true}, {19, 2200, 0, false}, {27, 2200, 40, true}, {27, 2200, 39, false},
        {24, 2200, 0, false},  // another region
        {3, 0, 0, false},      // no phase current
        {23, 9999, 0, true},   {36, 0, 0, false},
        {28, 0, 0, false}, {29, 0, 0, false}, {30, 0, 0, false}, {32, 0, 0, false}, {33, 0, 0, false},
        {35, 0, 0, false},  // no local player
    };
    for (const row& r : rows) EXPECT_EQ(script_condition(self, r.code, r.a, r.b), r.expected) << r.code;

    // Within: the distance is at most the radii plus b; b = 0 drops the test.
    other->region = self->region;
    EXPECT_TRUE(script_condition(self, 24, 2200, 85));
    EXPECT_FALSE(script_condition(self, 24, 2200, 84));
    EXPECT_TRUE(script_condition(self, 24, 2200, 0));
    // The player's craft: 1 takes "not greater", 2 "strictly closer".
    player_craft = static_cast<player_ship*>(&player_ships[3]);
    player_craft->flags = kDynHeadSet | kDynFull;
    player_craft->status = kStatusActive;
    player_craft->region = self->region;
    player_craft->radius = 5;
    player_craft->position = vec3d(0, 0, 100);
    EXPECT_TRUE(script_condition(self, 1, 0, 85));
    EXPECT_FALSE(script_condition(self, 2, 0, 85));
    EXPECT_TRUE(script_condition(self, 2, 0, 86));
    player_craft->region = nullptr;
    player_craft = nullptr;
}

TEST_F(MissionFixture, LatchesLiveOnGlobalIdsOnly) {
    dynamic* self = scripted(0, 2100);
    dynamic* plain = scripted(0, 7);  // a static-range own id has no latch
    for (int id : {2047, 4096, -5}) {
        script_flag_set(kLatchFlag1, id);
        EXPECT_EQ(script_flag_test(kLatchFlag1, id), 0u) << id;
    }
    script_object_flag_set(kLatchFlag1 << 2, self, kIdSelf);
    EXPECT_TRUE(script_condition(self, 12, 2100, 0));
    script_object_flag_set(kLatchFlag1, plain, kIdSelf);
    EXPECT_FALSE(script_condition(plain, 10, kIdSelf, 0));

    // The words the world save keeps: ids 2048-4095 in order; restoring replaces every word.
    script_flag_set(0x8000, 4095);
    uint32_t words[kLatchCount];
    script_latches_save(words);
    EXPECT_EQ(words[2100 - 2048], kLatchFlag1 << 2);
    EXPECT_EQ(words[kLatchCount - 1], 0x8000u);
    script_latches_clear();
    script_flag_set(kLatchFlag1, 3000);
    script_latches_restore(words);
    EXPECT_TRUE(script_condition(self, 31, 4095, 0));
    EXPECT_EQ(script_flag_test(kLatchFlag1, 3000), 0u);
}

// The lookup of a global id answers from the region's index of script ids:
// it must give what a walk of the list would, as objects come and go.
TEST_F(MissionFixture, AGlobalIdFindsTheFirstLiveHolderInListOrder) {
    dynamic* self = scripted(0, 2100);
    dynamic* first = scripted(0, 2200);
    dynamic* second = scripted(0, 2200);
    EXPECT_EQ(script_find_object(self, 2200), first);
    first->status = kStatusGone;  // dead but still listed: the next holder answers
    EXPECT_EQ(script_find_object(self, 2200), second);
    region_remove_dynamic(&regions[0], second, 0);
    EXPECT_EQ(script_find_object(self, 2200), nullptr);
    dynamic* late = scripted(0, 2300);  // joins after the index was built
    EXPECT_EQ(script_find_object(self, 2300), late);
    region_add_dynamic(&regions[1], second, nullptr);  // another loaded region
    EXPECT_EQ(script_find_object(self, 2200), second);
}

TEST_F(MissionFixture, LookupsAnswerFromStaticsThenEveryLoadedRegion) {
    dynamic* self = scripted(1, 2100);
    dynamic* far = scripted(0, 2500);
    EXPECT_EQ(script_find_object(self, 12), &statics[1][1]);  // own region's range
    EXPECT_EQ(script_find_object(self, 2), &statics[0][1]);
    EXPECT_EQ(script_find_object(self, 2500), far);
    EXPECT_EQ(script_find_object(self, kIdAny), self);  // own region first
    EXPECT_EQ(script_find_live_object(self, 12), nullptr);  // a static is not live
    const std::string log = logged([&] { EXPECT_EQ(script_find_object(self, 2999), nullptr); });
    EXPECT_NE(log.find("SCRIPT ERROR:  failed to locate id 2999"), std::string::npos) << log;
    EXPECT_EQ(script_object_id(&regions[1], &statics[1][0]), 11);
    EXPECT_EQ(script_object_id(&regions[1], far), 2500);
}

TEST_F(MissionFixture, TriggerWalkersRunTheirKinds) {
    // Q waits for A's arrival (runs with self = A), its destruction by anyone,
    // and two attacked triggers on A of which only the first runs.
    ScriptAsm s;
    const size_t b = s.block(0);
    size_t t = s.trigger(33, {2300});
    s.flag(1, true, kIdSelf);
    s.end_trigger(t);
    t = s.trigger(26, {2300, kIdAny});
    s.u8(kFlee);
    s.end_trigger(t);
    for (int i = 0; i < 2; ++i) {
        t = s.trigger(22, {2300});
        s.u8(kJettison).i16(0);
        s.end_trigger(t);
    }
    s.end_block(b);
    dynamic* q = scripted(0, 2100, s.bytes());
    dynamic* a = scripted(1, 2300);
    script_fire_arrive(a);
    EXPECT_NE(script_flag_test(kLatchPresent, 2300), 0u);
    EXPECT_NE(script_flag_test(kLatchFlag1, 2300), 0u);  // self was A
    EXPECT_EQ(script_flag_test(kLatchFlag1, 2100), 0u);
    script_fire_attacked(a);
    script_fire_destroyed(a, nullptr);
    EXPECT_EQ(actions(), (std::vector<std::pair<dynamic*, uint8_t>>{{q, kJettison}, {q, kFlee}}));
    EXPECT_NE(script_flag_test(kLatchDestroyed, 2300), 0u);
    script_fire_depart(a);
    EXPECT_EQ(script_flag_test(kLatchPresent, 2300), 0u);
}

TEST_F(MissionFixture, DamageBandsAndReachReports) {
    ScriptAsm s;
    const size_t b = s.block(0);
    size_t t = s.trigger(23, {kIdSelf});
    s.u8(50);
    s.u8(kFlee);
    s.end_trigger(t);
    t = s.trigger(24);
    s.u8(1).i16(5);
    s.u8(kJettison).i16(0);
    s.end_trigger(t);
    s.end_block(b);
    dynamic* d = scripted(0, 2100, s.bytes());
    const int bands[][2] = {{60, 50}, {55, 10}, {50, 40}};
    const size_t expected[] = {1, 2, 2};
    for (int i = 0; i < 3; ++i) {
        script_fire_damage_band(d, bands[i][0], bands[i][1]);
        EXPECT_EQ(recorded_actions.size(), expected[i]) << i;
    }
    recorded_actions.clear();
    script_fire_reached(d, 5, 1);
    script_fire_reached(d, 5, 1);  // the same id again: nothing
    script_fire_reached(d, 5, 0);
    EXPECT_EQ(recorded_actions.size(), 1u);
}

TEST_F(MissionFixture, DetectionRunsOnceAndIsRearmed) {
    ScriptAsm s;
    const size_t b = s.block(0);
    const size_t t = s.trigger(29, {2300});
    s.flag(2, true, kIdDetected);
    s.end_trigger(t);
    s.end_block(b);
    dynamic* d = scripted(0, 2100, s.bytes());
    dynamic* seen = scripted(0, 2300);
    held_ref tracked[1];
    refer(d, tracked[0], seen);
    d->tracked = tracked;
    d->max_tracked = 1;
    script_detect_contacts(d);
    EXPECT_NE(script_flag_test(kLatchFlag1 << 1, 2300), 0u);
    script_flag_clear(kLatchFlag1 << 1, 2300);
    script_detect_contacts(d);  // spent
    EXPECT_EQ(script_flag_test(kLatchFlag1 << 1, 2300), 0u);
    script_rearm_detect(d, script_detection.header_offset);
    script_detect_contacts(d);
    EXPECT_NE(script_flag_test(kLatchFlag1 << 1, 2300), 0u);
    d->tracked = nullptr;
}

TEST(ScriptActionName, TextsFitTheirBuffer) {
    char buffer[kActionNameBytes];
    const uint8_t launch[] = {63, 1, 0, 2, 0, 3, 0, 4, 5, 0, 6, 0, 7, 0, 8, 0};
    EXPECT_STREQ(script_action_name(launch, buffer, sizeof buffer), "Launch 1,2,3,4,5,6,7,8\n");
    const uint8_t weather[] = {138, 9};
    EXPECT_STREQ(script_action_name(weather, buffer, sizeof buffer), "Set Weather 2");
    const uint8_t odd[] = {200};
    EXPECT_STREQ(script_action_name(odd, buffer, sizeof buffer), "(200)");
    const uint8_t flag[] = {94, 1, 0, 0};
    EXPECT_STREQ(script_action_name(flag, buffer, sizeof buffer), "flag5");
}

// The reports that only scripts hear walk the objects with script code (and,
// for a departure or a kill, those whose order target the object is): the
// same triggers run in the same order as with the walk of every object, and
// the same order targets are dropped, also when a script removes the next
// object of the list or adds a new one.
TEST_F(MissionFixture, ReportsRunTheSameTriggersThroughTheIndex) {
    static std::remove_pointer_t<decltype(this)>* self;
    static int16_t next_id;
    self = this;
    std::vector<std::pair<int16_t, uint8_t>> by_mode[2];
    std::vector<std::pair<int16_t, bool>> ordered_by_mode[2];
    for (int mode = 0; mode < 2; ++mode) {
        for (region& r : regions) r.objects = r.objects_tail = nullptr;
        recorded_actions.clear();
        next_id = 5000;
        // A fleeing object takes the next object or the one after it off the
        // list and brings a new one, which hears signal 1, to the tail.
        seam_script_action = [](dynamic* me, const uint8_t* p, bool*) {
            recorded_actions.push_back({me, p[0]});
            if (p[0] != kFlee) return;
            dynamic* gone = me->next_dynamic();
            if (gone && next_id % 2 == 0) gone = gone->next_dynamic();
            if (gone) region_remove_dynamic(me->listed_in, gone, 0);
            self->scripted(me->region->index, next_id++, signal_script([](ScriptAsm& s) { s.u8(kJettison).i16(0); }));
        };
        std::mt19937 rng(9);
        std::uniform_int_distribution<int> pick(0, 5), band(0, 99);
        dynamic* attacked = nullptr;
        for (int i = 0; i < 120; ++i) {
            const int r = i % 2;
            if (i == 61) {
                attacked = scripted(r, 2300);
                continue;
            }
            if (pick(rng) < 3) {  // most objects carry no script
                auto* d = new dynamic;
                made.push_back(d);
                d->flags = kDynHeadSet | kDynFull;
                d->status = kStatusActive;
                d->region = &regions[r];
                region_add_dynamic(&regions[r], d, nullptr);
                continue;
            }
            ScriptAsm s;
            const size_t b = s.block(0);
            for (const uint8_t kind : {uint8_t(22), uint8_t(21), uint8_t(28), uint8_t(33), uint8_t(23),
                                       uint8_t(kTriggerDestroyed), uint8_t(kTriggerDepart)}) {
                if (pick(rng) < 2) continue;
                const size_t t = kind == 21                  ? s.trigger(kind, {1})
                                 : kind == kTriggerDestroyed ? s.trigger(kind, {2300, kIdAny})
                                                             : s.trigger(kind, {2300});
                if (kind == 23) s.u8(static_cast<uint8_t>(band(rng)));
                if (pick(rng) == 0) s.u8(kFlee);
                else s.u8(kJettison).i16(0);
                s.end_trigger(t);
            }
            s.end_block(b);
            scripted(r, static_cast<int16_t>(1000 + i), s.bytes());
        }
        for (region& r : regions)
            for (dynamic* d = r.objects; d; d = d->next_dynamic())
                if (pick(rng) < 2) refer(d, d->order_target, attacked);
        script_index_enabled = mode == 1;
        script_fire_attacked(attacked);
        script_signal(1);
        script_fire_damage_band(attacked, 60, 10);
        script_fire_damage_band(attacked, 99, 0);
        script_fire_disabled(attacked);
        script_fire_arrive(attacked);
        script_signal(1);
        script_fire_depart(attacked);
        script_fire_destroyed(attacked, nullptr);
        script_index_enabled = true;
        for (region& r : regions)
            for (dynamic* d = r.objects; d; d = d->next_dynamic())
                ordered_by_mode[mode].emplace_back(d->script_id, d->order_target == attacked);
        for (const recorded_action& a : recorded_actions) by_mode[mode].emplace_back(a.self->script_id, a.opcode);
    }
    EXPECT_GT(std::count_if(by_mode[0].begin(), by_mode[0].end(), [](const auto& a) { return a.first >= 5000; }), 0)
        << "objects added by a script heard the later reports";
    EXPECT_GT(std::count_if(by_mode[0].begin(), by_mode[0].end(), [](const auto& a) { return a.second == kFlee; }), 3);
    EXPECT_EQ(by_mode[0], by_mode[1]);
    EXPECT_EQ(ordered_by_mode[0], ordered_by_mode[1]);
}
