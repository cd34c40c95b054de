#include <gtest/gtest.h>

#include "engine/gfx/twod/g2d_text.h"
#include "mission/mission_file.h"
#include "mission/triggers.h"
#include "shell/run_mode.h"
#include "shell/startup.h"
#include "tests/mission/mission_fixture.h"

using test_support::ScriptAsm;

namespace {

class MissionPhases : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        // Every signal the phases raise is counted through a script: one
        // trigger per signal, each running an action with the signal's number.
        ScriptAsm s;
        const size_t b = s.block(0);
        for (int16_t n : {11, 12, 13, 14, 21}) {
            const size_t t = s.trigger(21, {n});
            s.u8(static_cast<uint8_t>(n));  // bytes 11-14 and 21 are no actions: nothing runs
            s.end_trigger(t);
        }
        s.end_block(b);
        listener = scripted(0, 2100, s.bytes());
        acm.records = {{1, 5, 11, 12, 13, 14, {1, 2, 3}, {}}, {2, 5, 21, 22, 23, 24, {1, 1, 1}, {}}};
        seam_script_action = [](dynamic*, const uint8_t*, bool*) {};
    }
    // The stage and record after stepping minutes of 60 steps of 1 s each.
    void run_minutes(int minutes, int* repeats = nullptr) {
        for (int m = 0; m < minutes; ++m) {
            ++game_minute_count;
            for (int s = 0; s < 60; ++s) {
                const int32_t before = acm.repeat_timer;
                acm_tick(1000);
                if (repeats && acm.repeat_timer == kAcmRepeatMs && before == 1000) ++*repeats;
            }
        }
    }
    dynamic* listener = nullptr;
};

}  // namespace

TEST_F(MissionPhases, StagesEndOnTheirMinutesAndRepeatInStagesTwoAndThree) {
    game_minute_count = 100;
    acm_tick(1000);
    EXPECT_EQ(acm.state, 0);
    EXPECT_EQ(acm.deadline, 101);
    run_minutes(1);  // 101: record 1 starts
    EXPECT_EQ(acm.state, 1);
    EXPECT_EQ(acm.deadline, 102);
    run_minutes(1);
    EXPECT_EQ(acm.state, 2);
    EXPECT_EQ(acm.deadline, 104);
    int repeats = 0;
    run_minutes(2, &repeats);
    EXPECT_EQ(acm.state, 3);
    EXPECT_EQ(acm.deadline, 107);
    EXPECT_EQ(repeats, 23);  // every 5 s after the tick that began stage 2
    run_minutes(3);
    EXPECT_EQ(acm.current, 1);
    EXPECT_EQ(acm.state, 1);
    run_minutes(10);
    EXPECT_EQ(acm.current, 1);  // rests in stage 3 of the last record
    EXPECT_EQ(acm.state, 3);
    EXPECT_TRUE(acm_is_current(2));
}

TEST_F(MissionPhases, ActionsEndStagesAndSwitchTheMechanismOff) {
    game_minute_count = 100;
    acm_tick(1000);
    run_minutes(1);
    ASSERT_EQ(acm.state, 1);
    acm_next();  // stage 1: nothing
    EXPECT_NE(acm.deadline, 1);
    run_minutes(1);
    acm_next();
    EXPECT_EQ(acm.deadline, 1);
    local_player = false;
    acm_off(1);  // no local player: plays out stage 3 of the last record
    EXPECT_EQ(acm.current, 1);
    EXPECT_EQ(acm.state, 3);
    local_player = true;
    acm_off(1);
    local_player = false;
    EXPECT_EQ(acm.state, kAcmSwitchedOff);
}

TEST_F(MissionPhases, HeadquartersLogBytesAreExact) {
    const std::string texts = test_support::mission_text_bytes({"", "Report to the bridge.", "Two\twords  here"});
    mission_text_from(reinterpret_cast<const uint8_t*>(texts.data()), texts.size());
    dir.write("save/keep", "");
    game_directory_reset_for_tests();
    local_player = true;
    game_minute_count = 21 * 60 + 5;
    const uint16_t numbers[] = {1, 2, 9};
    EXPECT_TRUE(hq_log_append(numbers, 3));
    local_player = false;
    // Without a display font every width is 0: no text wraps.
    const std::string expected = std::string("    21:05 - SCRIPT_LOG_HQ\0", 26) + std::string("Report to the bridge.\0", 22) +
                                 std::string("Two words  here\0", 16) + std::string(" \0", 2);
    EXPECT_EQ(dir.read("save/player.log"), expected);
    EXPECT_TRUE(hq_log_append(numbers, 3));  // a server writes nothing and answers true
    EXPECT_EQ(dir.read("save/player.log"), expected);
    mission_text_free();
}
