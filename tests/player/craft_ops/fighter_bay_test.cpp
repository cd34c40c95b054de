// Fighters docking into the FC bays, readying, launching with their checks,
// and their losses.
#include "player/craft_ops/bay_updates.h"
#include "player/officers.h"
#include "tests/player/craft_ops/bay_fixture.h"

namespace {

using Fighters = BayFixture;

// Docking checks the flight deck, launch control power and the bays before it changes anything, so
// a refused fighter must still be out. Each case spoils one of these on a fresh fixture.
TEST_F(Fighters, DockingRefusesWithoutDeckPowerOrBay) {
    struct refusal {
        void (*setup)(player_state&);
        const char* text;
    };
    // The setups take the player state as an argument because it is passed to them after the
    // fixture has been rebuilt, and as plain function pointers they cannot capture anything.
    const refusal cases[] = {
        {[](player_state& p) { p.systems[55].integrity = 14; }, "PAPI_FLIGHTDECKDAMAGED"},
        {[](player_state& p) { p.power[2] = 0; }, "PAPI_LCNEEDPOWER"},
        {[](player_state& p) {
             // Systems 34 to 37 are the four bays. All of them have to be down, since one usable
             // bay would let the fighter in.
             for (int b = 34; b < 38; ++b) p.systems[b].integrity = 10;
         },
         "PAPI_NOFCBAY"},
    };
    for (const refusal& c : cases) {
        TearDown();  // every case from a fresh fixture; the test's end tears down the last
        SetUp();
        c.setup(*ps);
        EXPECT_EQ(text(ps->bay_fc(2)), c.text);
        EXPECT_EQ(ps->fc[2].state, kBayOut) << c.text;
    }
}

// A bay is ranked by the average of its own integrity and its charger's. Bay 1 wins with (90 +
// 100) / 2 = 95 over bay 0's 80, while the untouched bays 2 and 3 drop out with their charger at
// 10.
TEST_F(Fighters, DockingTakesTheBestBayAndItsChargerIntoAccount) {
    ps->systems[34].integrity = 60;   // bay 0: (60 + 100) / 2 = 80
    ps->systems[35].integrity = 90;   // bay 1: 95
    ps->systems[33].integrity = 10;   // bays 2 and 3 lose their charger
    service(2, 1);
    EXPECT_EQ(ps->bay_fc(2), nullptr);
    EXPECT_EQ(ps->fc_bay_craft[1], 2);
    // Compartment numbers are not system numbers: bay 1 is system 35 but compartment 34, and
    // fighter 2's cockpit is compartment 59 + 2 = 61. The link must run both ways for people to
    // walk in and out.
    EXPECT_TRUE(linked(34, 61) && linked(61, 34));
    EXPECT_EQ(ps->fc[2].systems[0].compartment, at(34));
    EXPECT_EQ(ps->fc[2].state, kBayReadying);
    EXPECT_EQ(ps->fc[2].readying_left, 15) << "the combat officer is on station";
    EXPECT_EQ(spoken(), (rows{203, 274}));

    // With both chargers down only the bays themselves count.
    ps->systems[32].integrity = 10;
    // Bay 1 is taken by fighter 2. Of the rest, bays 2 and 3 tie at 100 and the lower number is
    // chosen.
    EXPECT_EQ(ps->bay_fc(3), nullptr);
    EXPECT_EQ(ps->fc_bay_craft[2], 3) << "the first intact bay; bay 0 is at 60";
}

TEST_F(Fighters, WithNoFlightEngineersADockedFighterGoesOffline) {
    ASSERT_EQ(ps->bay_fc(0), nullptr);
    EXPECT_EQ(ps->fc[0].state, kBayOffline);
    // A ready time of 0 means that none can be given, as nobody is working on the fighter.
    EXPECT_EQ(ps->fc_ready_time(0), 0u);
}

TEST_F(Fighters, CommanderFlyingHomeGoesBackOnStation) {
    // Duty 745 + 1 has the commander flying fighter 1. Unless docking changed it, the commander
    // would still count as its pilot.
    crew(0).duty = 745 + 1;
    EXPECT_EQ(ps->bay_fc(1), nullptr);
    EXPECT_EQ(crew(0).duty, kDutyOnStation);
}

TEST_F(Fighters, ReadyingChargesFromStockThenFinishesOnTime) {
    fc_record& f = ps->fc[0];
    f.state = kBayReadying;
    f.charge = 75;
    f.readying_left = 6;
    ps->inventory[71] = 17;
    service(0, 3);
    ps->game_minute = 1000;
    // 6 minutes of work shared by two engineers take 3, so 1000 + 3 = 1003.
    EXPECT_EQ(ps->fc_ready_time(0), 1003u) << "two of the three engineers count";
    // The charge goes from 75 to 85 and leaves 7 of the 17 units, then to 92 with those 7, and
    // stays there. Four updates also outlast the readying time, so the state checked below is
    // final.
    const int16_t expected[] = {85, 92, 92, 92};  // 10, then the last 7 units; the stock is empty
    for (int16_t charge : expected) {
        ps->fc_update(0, 1);
        EXPECT_EQ(f.charge, charge);
    }
    EXPECT_EQ(ps->inventory[71], 0);
    EXPECT_EQ(f.state, kBayReady) << "readying ended once the work was done and charging stopped";
    // Finishing releases the whole team, including the third engineer who did not count towards
    // the time.
    EXPECT_EQ(crew(37).duty, kDutyOnStation);
    EXPECT_EQ(crew(39).duty, kDutyOnStation);
}

TEST_F(Fighters, ChargingStepsShrinkNearTheTopAndStopAtTheReactor) {
    fc_record& f = ps->fc[0];
    f.state = kBayReadying;
    // Long enough that readying cannot finish during the two updates, which keeps the charging
    // steps apart from the change of state.
    f.readying_left = 100;
    f.charge = 95;
    f.systems[6].integrity = 98;
    ps->inventory[71] = 50;
    service(0, 1);
    ps->fc_update(0, 1);
    EXPECT_EQ(f.charge, 100) << "a step of 100 - 95";
    ps->fc_update(0, 1);
    EXPECT_EQ(f.charge, 98) << "cut to the reactor's integrity";
    // The first step cost 100 - 95 = 5 units, 50 down to 45. The cut to 98 neither uses stock nor
    // gives any back.
    EXPECT_EQ(ps->inventory[71], 45);
}

TEST_F(Fighters, ReadyingWithoutStockEndsOfflineBelowTenCharge) {
    fc_record& f = ps->fc[0];
    f.state = kBayReadying;
    f.readying_left = 1;
    // The work runs out in this update, but 9 is under the 10 a fighter needs to be called ready,
    // so it ends offline despite its engineer.
    f.charge = 9;
    service(0, 1);
    ps->fc_update(0, 1);
    EXPECT_EQ(f.state, kBayOffline);
}

TEST_F(Fighters, OfflineFighterWaitsForItsCharger) {
    fc_record& f = ps->fc[2];  // fighters 2 and 3 charge from the second charger
    f.state = kBayOffline;
    service(2, 1);
    // The first charger is still intact, which shows that a fighter does not switch to the other
    // one.
    ps->systems[33].integrity = 10;
    ps->fc_update(2, 1);
    EXPECT_EQ(f.state, kBayOffline);
    ps->systems[33].integrity = 50;
    ps->fc_update(2, 1);
    EXPECT_EQ(f.state, kBayReadying);
}

TEST_F(Fighters, RepairsKeepAFighterWaitingUntilDone) {
    fc_record& f = ps->fc[1];
    f.state = kBayReadying;
    f.systems[3].status = kSystemUnderRepair;
    // Asked to begin readying with a system under repair, the fighter goes to engineering first.
    // An update with no engineer suspends the repair and leaves it waiting; the update after one
    // is hired moves it on to readying.
    fc_record_begin_readying(f, 15);
    EXPECT_EQ(f.state, kBayEngineering);
    ps->fc_update(1, 1);
    EXPECT_EQ(f.systems[3].status, kSystemSuspended) << "nobody works on it";
    service(1, 1);
    ps->fc_update(1, 1);
    EXPECT_EQ(f.state, kBayReadying);
}

// Four ready fighters with crews. Fighter a is entered in bay a / 2, so fighter 6 is in bay 3, and
// a fighter's number differs from its bay's except for 0. The bay table is written directly,
// without the links and system compartments that docking sets up, so a test that needs those has
// to dock the fighter first.
class FighterLaunch : public BayFixture {
protected:
    void SetUp() override {
        BayFixture::SetUp();
        for (int a : {0, 2, 4, 6}) {
            ps->fc[a].state = kBayReady;
            ps->fc_bay_craft[a / 2] = static_cast<uint8_t>(a);
        }
        // Duties are a base plus the fighter: 745 for its pilot, 761 for its copilot, 777 once
        // shot down. Crew member 9 is pilot slot 0, so crew member 11 is slot 2.
        seat(9, 745 + 2, 61);   // pilot slot 0 flies fighter 2
        seat(10, 761 + 2, 61);  // pilot slot 1 is its copilot
        seat(11, 745 + 6, 65);
        seat(12, 745 + 4, 63);
        seat(13, 745 + 0, 59);
    }
};

TEST_F(FighterLaunch, RefusalsNameTheirOwnReason) {
    struct refusal {
        int fighter;
        void (*setup)(player_state&);
        const char* text;
    };
    // The texts number fighters from 1, so fighter 2 reads as FC 3. Each setup breaks one
    // condition and leaves the others met, so the text shows which check refused.
    const refusal cases[] = {
        {2, [](player_state& p) { p.fc[2].state = kBayLost; }, "FC 3 PAPI_FCDESTROYED"},
        {2, [](player_state& p) { p.fc[2].state = kBayShotDown; }, "FC 3 PAPI_FCDESTROYED"},
        {2, [](player_state& p) { p.fc[2].state = kBayReadying; }, "FC 3 PAPI_FCREADYING"},
        {2, [](player_state& p) { p.fc[2].state = kBayEngineering; }, "FC 3 PAPI_FCREPAIR"},
        {2, [](player_state& p) { p.fc[2].state = kBayOffline; }, "FC 3 PAPI_FCOFFLINE"},
        {2, [](player_state& p) { p.fc[2].state = kBayOut; }, "FC 3 PAPI_FCDEPLOYED"},
        {2, [](player_state& p) { p.fc[2].state = kBayStolen; }, "FC 3 PAPI_STOLEN"},
        {2, [](player_state& p) { p.fc[2].state = 4; }, "FC 3 UNDER REPAIR"},
        {2, [](player_state& p) { p.crew_member(9)->duty = kDutyOffDuty; }, "FC 3 PAPI_NOPILOTS"},
        // Fighter 2 sits in bay 1, but its own number's bay system decides.
        {2, [](player_state& p) { p.systems[36].integrity = 5; }, "PAPI_FCBAY 3 PAPI_FCBAYDAMAGED"},
        {2, [](player_state& p) { p.systems[55].integrity = 5; }, "PAPI_FLIGHTDECKDAMAGED"},
        {2, [](player_state& p) { p.power[2] = 0; }, "PAPI_LCNEEDPOWER"},
        {2, [](player_state& p) { p.systems[33].integrity = 5; }, "FC CHARGER 2 PAPI_DESTROYED"},
        // Fighters beyond 3 have their charger too: 6 the second, 4 the first.
        {6, [](player_state& p) { p.systems[33].integrity = 5; }, "FC CHARGER 2 PAPI_DESTROYED"},
        {4, [](player_state& p) { p.systems[32].integrity = 5; }, "FC CHARGER 1 PAPI_DESTROYED"},
        {2, [](player_state& p) { p.fc[2].charge = 9; }, "FC 3 PAPI_FCLOWREACTORPOWER"},
    };
    for (const refusal& c : cases) {
        TearDown();  // every case from a fresh fixture; the test's end tears down the last
        SetUp();
        // Makes the launch on the next line certain to be refused, which leaves a text for FC 1
        // behind.
        ps->fc[0].state = kBayOffline;
        ps->launch_fc(0);  // an earlier refusal's text must not come back
        c.setup(*ps);
        // Read before the launch, because a refusal can itself change the state: low charge sends
        // the fighter offline. The check that it stayed in is limited to fighters that were ready,
        // since one case begins with the fighter already out.
        const int16_t state = ps->fc[c.fighter].state;
        EXPECT_EQ(text(ps->launch_fc(c.fighter)), c.text);
        if (state == kBayReady) {
            EXPECT_NE(ps->fc[c.fighter].state, kBayOut) << c.text;
        }
    }
}

TEST_F(FighterLaunch, ADeadChargerDrainsTheFighterAndAnotherChargerDoesNot) {
    ps->systems[33].integrity = 5;
    ps->fc[6].charge = 100;
    ps->launch_fc(6);
    // The drain varies between 5 and 21, so the test accepts 79 to 95 and not one fixed number.
    EXPECT_GE(ps->fc[6].charge, 100 - 21);
    EXPECT_LE(ps->fc[6].charge, 100 - 5);
    EXPECT_EQ(ps->launch_fc(4), nullptr) << "fighter 4 charges from the first charger";
    // Less than the smallest drain of 5, so the charge would turn negative if it were not held at
    // 0.
    ps->fc[6].charge = 3;
    ps->launch_fc(6);
    EXPECT_EQ(ps->fc[6].charge, 0);
    EXPECT_EQ(ps->fc[6].state, kBayReady) << "the charger refuses before the low charge does";
}

TEST_F(FighterLaunch, LowChargeTakesTheFighterOffline) {
    ps->fc[2].charge = 9;
    // The refused launch has an effect of its own: the fighter is no longer ready.
    ps->launch_fc(2);
    EXPECT_EQ(ps->fc[2].state, kBayOffline);
}

TEST_F(FighterLaunch, LaunchFreesTheBayAndCountsTheSortie) {
    // Frees the bay entered by SetUp. Bays 0, 2 and 3 are held by fighters 0, 4 and 6, so docking
    // has to choose bay 1 again. With no engineers the fighter then goes offline, which is why its
    // state is set to ready by hand.
    ps->fc_bay_craft[1] = 255;
    ASSERT_EQ(ps->bay_fc(2), nullptr);  // parked properly: links and systems
    ps->fc[2].state = kBayReady;
    const int bay = std::find(ps->fc_bay_craft, ps->fc_bay_craft + 16, 2) - ps->fc_bay_craft;
    ASSERT_LT(bay, 16);
    seat(80, 858, 61);  // a marine searching the cockpit
    service(2, 1);
    // Drops what docking said, so the last check sees the launch's message alone.
    spoken();
    EXPECT_EQ(ps->launch_fc(2), nullptr);
    EXPECT_EQ(ps->fc[2].state, kBayOut);
    EXPECT_EQ(ps->fc_bay_craft[bay], 255);
    EXPECT_FALSE(linked(33 + bay, 61) || linked(61, 33 + bay));
    EXPECT_EQ(ps->fc[2].systems[5].compartment, nullptr);
    // The marine is put out into compartment 33 plus the fighter's number, 35, not into 34, the
    // compartment of bay 1 where the fighter was parked.
    EXPECT_EQ(crew(80).current_compartment(), 33 + 2);
    EXPECT_EQ(crew(37).duty, kDutyOnStation);
    // Pilot and copilot are both credited with the sortie. The casts rely on crew members 9 and 10
    // being pilots.
    EXPECT_EQ(static_cast<PILOT_CLASS&>(crew(9)).sorties, 1);
    EXPECT_EQ(static_cast<PILOT_CLASS&>(crew(10)).sorties, 1);
    EXPECT_EQ(spoken(), rows{201});
}

TEST_F(FighterLaunch, HostilesAboardLaunchWithoutAPilot) {
    // The copilot is still seated, but that alone does not allow a launch: without the hostile in
    // cockpit 61 the answer would be that there are no pilots.
    crew(9).duty = kDutyOffDuty;
    crew(80).set_flags(kPersonHostile);
    place(80, 61);
    EXPECT_EQ(ps->launch_fc(2), nullptr);
    EXPECT_EQ(spoken(), rows{}) << "no pilot and copilot aboard";
}

TEST_F(FighterLaunch, LossesShotDownAndRecovery) {
    ps->fc_bay_craft[1] = 2;
    // Kills by compartment: crew member 9 sits in the lost fighter's cockpit, 61, while crew
    // member 11 in 65 lives. The bay entry is cleared too, or the bay would stay taken by a
    // fighter that is gone.
    ps->lose_fc(2);
    EXPECT_EQ(ps->fc[2].state, kBayLost);
    EXPECT_EQ(crew(9).get_health(), 0);
    EXPECT_EQ(crew(11).get_health() > 0, true) << "the kill stays in the cockpit";
    EXPECT_EQ(ps->fc_bay_craft[1], 255);
    EXPECT_EQ(spoken(), rows{207});

    ps->fc[6].state = kBayOut;
    seat(0, 745 + 6, 65);  // the commander flies, pilot 2 is the copilot
    crew(11).duty = 761 + 6;
    // Being shot down does not kill. Pilot and copilot move to duty 777 + 6, which marks them as
    // waiting for rescue from fighter 6 and lets the later calls find them.
    ps->fc_shot_down(6);
    EXPECT_EQ(ps->fc[6].state, kBayShotDown);
    EXPECT_EQ(crew(11).duty, 777 + 6);
    EXPECT_EQ(spoken(), rows{204});
    EXPECT_EQ(crew(0).duty, 777 + 6);
    // Recovery saves the people, not the craft, so the fighter ends as lost. The pilot goes to
    // compartment 32 off duty, but the commander goes straight back on station.
    ps->fc_crew_recovered(6);
    EXPECT_EQ(crew(11).current_compartment(), 32);
    EXPECT_EQ(crew(11).duty, kDutyOffDuty);
    EXPECT_EQ(crew(0).duty, kDutyOnStation);
    EXPECT_EQ(ps->fc[6].state, kBayLost);

    ps->fc[4].state = kBayShotDown;
    crew(12).duty = 777 + 4;
    // The other way a shot down fighter can end: the crew member with duty 777 + 4 dies, and the
    // fighter is lost just the same.
    ps->fc_crew_lost(4);
    EXPECT_EQ(crew(12).get_health(), 0);
    EXPECT_EQ(ps->fc[4].state, kBayLost);
}

TEST_F(FighterLaunch, InstantActionLossChangesOnlyTheState) {
    // In this mode a loss stops after setting the state: the pilot in the cockpit lives and
    // nothing is announced, unlike the same call in the test above.
    ps->mode = 2;
    ps->lose_fc(2);
    EXPECT_EQ(ps->fc[2].state, kBayLost);
    EXPECT_GT(crew(9).get_health(), 0);
    EXPECT_EQ(spoken(), rows{});
}

}  // namespace
