// The carrier's power: reactor output, channel adjustment with the officers'
// reports, and the cuts that keep the allocations within the output.
#include "player/player_state.h"
#include "player/texts/announcements.h"
#include "tests/player/systems/systems_fixture.h"

namespace {

// Starts each test with 60 of 100 units allocated on the first four channels, and with the
// announcements so far discarded, so that a test sees only its own.
class Power : public SystemsFixture {
protected:
    void SetUp() override {
        SystemsFixture::SetUp();
        allocate(20, 10, 20, 10);  // 60 of the reactor's 100
        spoken();
    }
    // Writes the channels directly, past the limits and reports of adjust_power.
    void allocate(int16_t a, int16_t b, int16_t c, int16_t d) {
        const int16_t values[] = {a, b, c, d};
        for (int i = 0; i < 4; ++i) ps->power[i] = values[i];
    }
    std::vector<int16_t> channels() const { return {ps->power[0], ps->power[1], ps->power[2], ps->power[3]}; }
};

// The reactor gives the lowest of its three integrities, 40. The auxiliary gives its rating scaled
// by its integrity, 50 x 60 / 100 = 30. Of the sum of 70, the 60 allocated leave 10 free. The
// minimum total of 45 is 10 + 10 + 20 + 5 over the four channels.
TEST_F(Power, OutputFollowsTheWeakestReactorSystem) {
    ps->systems[50].integrity = 40;  // cooling
    ps->systems[51].integrity = 80;  // reactor
    ps->systems[54].integrity = 100;
    EXPECT_EQ(ps->reactor_output(), 40);
    ps->aux_rating = 50;
    ps->systems[53].integrity = 60;
    EXPECT_EQ(ps->aux_output(), 30);
    EXPECT_EQ(ps->total_output(), 70);
    EXPECT_EQ(ps->free_power(), 70 - 60);
    EXPECT_EQ(ps->power_min_total(), 45);
    EXPECT_EQ(ps->power_max_total(), 140);
}

// Channel 19 is the fallback for unlisted consumers, so system_level(18) reads the 7 stored there,
// while kind 7 reads channel 1.
TEST_F(Power, ConsumerKindsMapToTheirChannelOrToNineteen) {
    EXPECT_EQ(ps->power_channel_of(1), 0);
    EXPECT_EQ(ps->power_channel_of(8), 3);
    EXPECT_EQ(ps->power_channel_of(18), 19) << "a consumer the asset class does not list";
    ps->power[19] = 7;
    EXPECT_EQ(ps->system_level(18), 7);
    EXPECT_EQ(ps->system_level(7), 10);
}

// The steps build on one another: channel 1 goes from 10 to 0, then to 10, then to 30, because a
// result between 0 and the minimum is rounded down to off when lowering and up to the minimum when
// raising.
TEST_F(Power, AnAdjustmentStaysWithinTheConsumersLimits) {
    struct step {
        int channel, delta;
        int16_t expected;
        const char* why;
    };
    const step steps[] = {
        {1, -5, 0, "lowered below its minimum of 10 the consumer switches off"},
        {1, 5, 10, "raised to 5 it gets its minimum"},
        {1, 50, 30, "raised above its maximum it gets the maximum"},
        {0, -5, 15, "lowered within its limits it keeps the value"},
    };
    for (const step& s : steps) {
        ps->adjust_power(s.channel, s.delta);
        EXPECT_EQ(ps->power[s.channel], s.expected) << s.why;
    }
    const int16_t before19 = ps->power[19];
    ps->adjust_power(19, 5);
    ps->adjust_power(-1, 5);
    EXPECT_EQ(ps->power[19], before19) << "channel 19 and channels outside 0-18 are never changed";
}

TEST_F(Power, TheOfficerReportsAConsumerGoingOffAndComingOnOnce) {
    ps->adjust_power(1, -10);  // weapon systems (kind 7) off
    ps->adjust_power(1, 5);    // back on at its minimum
    ps->adjust_power(1, -10);
    EXPECT_EQ(spoken(), (rows{422, 231, 248})) << "each report once until its checklist entry goes";
    // With the entry gone the report could be made again, so the silence below is due to the
    // officer being off duty.
    announce_clear(231);
    ps->crew_member(kTacticalOfficer)->duty = kDutyOffDuty;
    ps->adjust_power(1, 10);
    ps->adjust_power(1, -10);
    EXPECT_EQ(spoken(), rows{}) << "an officer off station says nothing";
}

// Cuts run from channel 3 to channel 0 in two rounds. With an output of 40, the first round lowers
// channel 3 to 5 and channel 0 to 10, while 1 and 2 are at their minimum already. That leaves 45,
// so the second round switches channel 3 off and reaches 40. Announcement 412 tells that minimums
// were enough, 413 that consumers had to go off.
TEST_F(Power, BalancingCutsFromTheLastChannelDown) {
    struct outcome {
        int16_t reactor;
        std::vector<int16_t> channels;
        int announcement;
        const char* why;
    };
    const outcome cases[] = {
        {60, {20, 10, 20, 10}, 412, "exactly covered: nothing cut, 422 withdrawn, 412"},
        {55, {20, 10, 20, 5}, 412, "the last channel cut to its minimum covers it"},
        {40, {10, 10, 20, 0}, 413, "cut to minimums is not enough: the last channels go off"},
        {0, {0, 0, 0, 0}, 413, "everything switched off covers a dead reactor"},
    };
    for (const outcome& c : cases) {
        allocate(20, 10, 20, 10);
        announce_clear(412);
        announce_clear(413);
        // Run at full output to put 422 on the checklist, so that the second call can be seen to
        // withdraw it.
        ps->balance_power();  // 422: power sufficient
        ps->systems[50].integrity = static_cast<int8_t>(c.reactor);
        spoken();
        ps->balance_power();
        EXPECT_EQ(channels(), c.channels) << c.why;
        EXPECT_EQ(spoken(), rows{c.announcement}) << c.why;
        EXPECT_FALSE(checklist_has(422)) << c.why;
        ps->systems[50].integrity = 100;
    }
}

// Channel 2 needs its minimum of 20 and nothing is free. Cutting channel 3 from 30 to 5 frees 25,
// so channels 0 and 1 keep their power and the total becomes 95.
TEST_F(Power, InTheWorstConditionLaunchControlIsKeptFirst) {
    allocate(40, 30, 0, 30);  // launch control (kind 14) off, 100 of 100 in use
    ps->ship_condition = 4;
    ps->balance_power();
    EXPECT_EQ(channels(), (std::vector<int16_t>{40, 30, 20, 5}))
        << "the last channel is cut to its minimum until launch control's 20 fit";
}

}  // namespace
