// Who mans the cockpits of the carrier's craft, and whether the player may
// command the fleet.
#include <strings.h>

#include "player/craft_ops/fleet_cc.h"
#include "player/craft_ops/station_tally.h"
#include "player/texts/crew_speech.h"
#include "tests/player/craft_ops/bay_fixture.h"
#include "world/player_ship.h"

namespace {

// Checks two tallies over the crew: which cockpits are manned, and whether the player holds
// command of the fleet. A cockpit counts when a suitable person with that craft's duty sits in its
// compartment, the craft is ready in its bay and no intruder is there. Command is worked out
// afresh by each fleet_cc_update, which fills the list of refusals, sets fleet_cc_state and may
// queue a message on a change. Both results live in globals, so a test changes the state, runs the
// update and then reads them.
class StationTally : public BayFixture {
protected:
    void SetUp() override {
        BayFixture::SetUp();
        // Craft must be ready, since one that is not counts as unmanned whoever sits in it.
        for (int n = 0; n < kBayCraft; ++n) ps->fc[n].state = ps->sc[n].state = ps->oc[n].state = kBayReady;
        put(37, new FLIGHT_ENGINEER_CLASS);
    }
};

TEST_F(StationTally, QualifiedPeopleWithTheMatchingDutyManACockpit) {
    struct at_station {
        int crew_index;
        int16_t duty;
        int room;
        int station;
        bool manned;
    };
    // Duty, room and station all follow from the craft number. Fighter 2 has duty 745 + 2, room 59
    // + 2 and station 1 + 2; shuttle 5 has room 75 + 5 and station 17 + 5. In the last case the
    // duty is for vehicle 1 but room 93 belongs to vehicle 2.
    const at_station cases[] = {
        {9, 747, 61, 3, true},     // a pilot in fighter 2 with its pilot duty
        {0, 747, 61, 3, true},     // the commander
        {37, 747, 61, 3, false},   // a flight engineer is no pilot
        {9, 748, 61, 3, false},    // the duty of fighter 3
        {80, 842 + 5, 80, 22, true},  // anyone crews a shuttle
        {80, 883 + 1, 92, 34, true},  // or a ground vehicle
        {80, 883 + 1, 93, 34, false},
    };
    for (const at_station& c : cases) {
        TearDown();  // every case from a fresh fixture; the test's end tears down the last
        SetUp();
        seat(c.crew_index, c.duty, c.room);
        crew_station_tally();
        EXPECT_EQ(station_manned(c.station), c.manned) << c.crew_index << " duty " << c.duty;
    }
}

TEST_F(StationTally, AnIntruderAtACockpitUnmansIt) {
    // This person would man shuttle 5 alone, so only the intruder placed in the same room makes
    // the difference.
    seat(80, 842 + 5, 80);
    put(200, new INTRUDER_CLASS);
    place(200, 80);
    crew_station_tally();
    EXPECT_FALSE(sc_station_manned(5));
}

TEST_F(StationTally, EveryCraftNotReadyInItsBayIsUnmanned) {
    // Gives pilot 10 to fighter 2 and pilot 12 to fighter 7, as 7 / 2 rounds down to 3.
    for (int f : {2, 7}) seat(9 + f / 2, static_cast<int16_t>(745 + f), 59 + f);
    seat(80, 842 + 9, 84);
    seat(81, 883 + 12, 103);
    crew_station_tally();
    EXPECT_TRUE(fc_station_manned(2) && fc_station_manned(7) && sc_station_manned(9) && oc_station_manned(12));
    // Nobody moves; only the bay states change, so the second tally has to clear what the first
    // one set.
    ps->fc[2].state = ps->fc[7].state = ps->sc[9].state = ps->oc[12].state = kBayOut;
    crew_station_tally();
    EXPECT_FALSE(fc_station_manned(2));
    EXPECT_FALSE(fc_station_manned(7)) << "craft numbered above 3 as well";
    EXPECT_FALSE(sc_station_manned(9));
    EXPECT_FALSE(oc_station_manned(12));
}

// Starts with command held and every condition met, so each test takes away just what it names.
class FleetCommand : public BayFixture {
protected:
    void SetUp() override {
        BayFixture::SetUp();
        ps->rank = 2;
        ps->power[19] = 10;  // tactical and navigation systems powered
        crew(0).duty = kDutyOnStation;
        player_ships[kSlotCarrier].craft_slot = kSlotCarrier;
        player_ships[kSlotCarrier].caste = 2;
        fleet_cc_state = 1;
        fleet_cc_enabled = 0;
        crew_messages_clear();
    }
    void TearDown() override {
        // These globals outlive the fixture and would carry over into the next test.
        fleet_cc_state = 0;
        fleet_cc_enabled = 0;
        debug_keys = false;
        BayFixture::TearDown();
    }
    static std::vector<std::string> refusals() {
        return {fleet_cc_refusals, fleet_cc_refusals + fleet_cc_refusal_count};
    }
    using texts = std::vector<std::string>;
};

TEST_F(FleetCommand, ARankOneCommanderLosesCommandWithTheAlarm) {
    fleet_cc_update();
    EXPECT_EQ(fleet_cc_state, 1);
    EXPECT_EQ(crew_messages_queued(), 0) << "no change, nothing said";
    ps->rank = 1;
    fleet_cc_update();
    EXPECT_EQ(refusals(), texts{"SYS_FLEETC&C_NEED_RANK"});
    EXPECT_EQ(fleet_cc_state, 0);
    ASSERT_EQ(message_queues[0].size(), 1u);
    EXPECT_EQ(message_queues[0].front().text, "SYS_FLEETC&C_OFF");
    EXPECT_EQ(strcasecmp(message_queues[0].front().voice1.c_str(), "alarm.wav"), 0);
    // Command is not lost for good: the next update with the rank restored announces it again.
    ps->rank = 2;
    fleet_cc_update();
    EXPECT_EQ(message_queues[0].back().text, "SYS_FLEETC&C_ON");
}

TEST_F(FleetCommand, APilotAwayFromTheCarrierDropsSilently) {
    ps->career = 1;
    player_ships[2].craft_slot = 2;
    player_craft = &player_ships[2];
    crew(3).duty = kDutyOffDuty;
    fleet_cc_update();
    // The global is pointed back at the carrier before the checks.
    player_craft = &player_ships[kSlotCarrier];
    EXPECT_EQ(refusals(), texts{"SYS_FLEETC&C_NEED_RANK"});
    EXPECT_EQ(fleet_cc_state, 0);
    EXPECT_EQ(crew_messages_queued(), 0);
}

TEST_F(FleetCommand, EveryReasonIsListed) {
    ps->rank = 0;
    ps->status = 1;
    crew(0).duty = kDutyOffDuty;
    crew(3).duty = kDutyOffDuty;
    crew(8).kill();
    // An integrity of 89 is already too low, and each of the four systems gives its own refusal.
    for (int s : {2, 3, 4, 12}) ps->systems[s].integrity = 89;
    // One power setting feeds both the tactical and the navigation system, so it adds two
    // refusals. Person 8 is dead, which reads as having no officer at all and not as one off
    // station.
    ps->power[19] = 0;
    fleet_cc_update();
    EXPECT_EQ(refusals(),
              (texts{"SYS_FLEETC&C_NEED_RANK", "SYS_FLEETC&C_CMA", "SYS_FLEETC&C_AE_OFFSTATION",
                     "SYS_FLEETC&C_CMO_OFFSTATION", "SYS_FLEETC&C_NEED_TO", "SYS_FLEETC&C_NEED_COMPUTER",
                     "SYS_FLEETC&C_NEED_COMMLINK", "SYS_FLEETC&C_NEED_TACTICAL", "SYS_FLEETC&C_NEED_NAVITRON",
                     "SYS_FLEETC&C_TACT_NEED_POWER", "SYS_FLEETC&C_NAV_NEED_POWER"}));
}

TEST_F(FleetCommand, CasteScriptsAndDebugKeys) {
    crew(8).duty = kDutyOffDuty;
    fleet_cc_update();
    EXPECT_EQ(refusals(), texts{"SYS_FLEETC&C_TO_OFFSTATION"});
    player_ships[kSlotCarrier].caste = 3;
    fleet_cc_update();
    EXPECT_EQ(fleet_cc_state, 1) << "caste 3 needs no tactical officer";

    // With all nine off duty the conditions fail, and fleet_cc_enabled alone keeps the command.
    for (int i = 0; i <= 8; ++i) crew(i).duty = kDutyOffDuty;
    fleet_cc_enabled = 1;
    fleet_cc_update();
    EXPECT_EQ(fleet_cc_state, 1) << "a mission script grants command";

    debug_keys = true;
    crew_messages_clear();
    fleet_cc_update();
    EXPECT_EQ(fleet_cc_state, 2);
    EXPECT_EQ(crew_messages_queued(), 0);
}

}  // namespace
