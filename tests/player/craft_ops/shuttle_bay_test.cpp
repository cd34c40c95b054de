// Shuttles launched and docked through the launch bay, the ATVs and drones
// they carry, hits on them and the drones' cargo collection.
#include "player/craft_ops/bay_updates.h"
#include "tests/player/craft_ops/bay_fixture.h"

namespace {

// Runs shuttles, ground vehicles and drones through launch, docking, loss, loading, damage and
// periodic updates, and checks craft states, crew duties, compartment links and spoken lines. The
// fixture gives shuttle 1 a crew that is partly aboard, a searcher and vehicle 0 as cargo. Crew
// belong to a craft by duty number and are aboard by compartment, and most cases turn on the
// difference between the two. Launching cuts the links between bay 53 and the craft's
// compartments, and docking restores them.
class Shuttles : public BayFixture {
protected:
    void SetUp() override {
        BayFixture::SetUp();
        // Duty 842 + n assigns a person to shuttle n, and compartment 75 + n is its inside, so
        // shuttle 1 uses 843 and 76.
        seat(80, 842 + 1, 76);  // shuttle 1's crew: two aboard, one still in the barracks
        seat(81, 842 + 1, 76);
        seat(82, 842 + 1, 20);
        seat(83, 858, 76);      // searching the shuttle
        ps->sc[1].atv = 0;
    }
};

TEST_F(Shuttles, LaunchRefusals) {
    struct refusal {
        // Lambdas without captures convert to this plain function pointer; each spoils one launch
        // condition in the state it is handed.
        void (*setup)(player_state&);
        const char* text;
    };
    const refusal cases[] = {
        {[](player_state& p) { p.sc[1].state = kBayLost; }, "SHUTTLE 2 PAPI_DESTROYED"},
        {[](player_state& p) { p.sc[1].state = kBayOut; }, "SHUTTLE 2 PAPI_DEPLOYED"},
        {[](player_state& p) { p.sc[1].state = kBayStolen; }, "SHUTTLE 2 PAPI_STOLEN"},
        {[](player_state& p) { p.sc[1].state = kBayEngineering; }, "SHUTTLE 2 ENGINEERING"},
        {[](player_state& p) { p.power[2] = 0; }, "PAPI_LCNEEDPOWER"},
        {[](player_state& p) { p.systems[58].integrity = 14; }, "PAPI_SCLBAYDESTROYED"},
        {[](player_state& p) {
             // Person 83 is still aboard under the search duty 858, yet the launch is refused: a
             // searcher alone does not count as crew.
             p.crew_member(80)->enter(compartment_by_id(p, 20));
             p.crew_member(81)->enter(compartment_by_id(p, 20));
         },
         "SHUTTLE 2 PAPI_SCNOCREW"},
    };
    for (const refusal& c : cases) {
        TearDown();  // every case from a fresh fixture; the test's end tears down the last
        SetUp();
        ps->sc[0].state = kBayOut;
        ps->launch_sc(0);  // an earlier refusal's text must not come back
        c.setup(*ps);
        EXPECT_EQ(text(ps->launch_sc(1)), c.text);
    }
}

TEST_F(Shuttles, LaunchLeavesTheCrewOutsideBehind) {
    ASSERT_TRUE(linked(53, 76) && linked(53, 91));
    // A null result means the launch went ahead; otherwise the refusal text comes back.
    EXPECT_EQ(ps->launch_sc(1), nullptr);
    EXPECT_EQ(ps->sc[1].state, kBayOut);
    EXPECT_EQ(crew(82).duty, kDutyOffDuty) << "left behind, its shuttle duty dropped";
    EXPECT_EQ(crew(80).duty, 842 + 1);
    EXPECT_EQ(crew(83).duty, 842 + 1) << "the searcher aboard becomes crew";
    EXPECT_FALSE(linked(53, 76) || linked(76, 53));
    EXPECT_FALSE(linked(53, 91)) << "its ATV leaves with it";
    EXPECT_EQ(spoken(), rows{211});
}

TEST_F(Shuttles, DroppedDutyResumesTheQueuedOne) {
    crew(82).duty = 30;
    crew(82).queued_duty_1 = 842 + 1;
    // The shuttle duty sits first in the queue. Dropping it leaves the current duty 30 alone and
    // moves 5 up into its place.
    crew(82).queued_duty_2 = 5;
    // The position counts from zero, so 2 is the third person assigned, after 80 and 81. Person
    // 83, on the search duty, is not among them.
    ASSERT_EQ(ps->nth_on_sc(1, 2), 82) << "a queued duty counts as assigned";
    ps->launch_sc(1);
    EXPECT_EQ(crew(82).duty, 30);
    EXPECT_EQ(crew(82).queued_duty_1, 5);
}

TEST_F(Shuttles, DockingBringsBackALiveAtvAndDropsALostOne) {
    ps->launch_sc(1);
    ps->sc[1].fuel = 20;
    // Both craft come back with fuel 70, the integrity given to system 57 here, and not with the
    // 20 the shuttle had left.
    ps->systems[57].integrity = 70;
    ps->oc[0].state = kBayOut;
    place(0, 91);  // the commander in the carried ATV
    // 883 is the crew duty of vehicle 0. Docking ends it and puts the commander back on station.
    crew(0).duty = 883;
    EXPECT_EQ(ps->dock_sc(1), nullptr);
    EXPECT_EQ(ps->sc[1].state, kBayReady);
    EXPECT_EQ(ps->sc[1].fuel, 70);
    EXPECT_EQ(ps->oc[0].state, kBayReady);
    EXPECT_EQ(ps->oc[0].fuel, 70);
    EXPECT_TRUE(linked(53, 76) && linked(53, 91));
    EXPECT_EQ(crew(0).duty, kDutyOnStation);

    ps->launch_sc(1);
    ps->oc[0].state = kBayLost;
    ps->dock_sc(1);
    EXPECT_EQ(ps->sc[1].atv, kNoCarriedCraft);
}

TEST_F(Shuttles, LosingAShuttleLosesWhatItCarries) {
    ps->sc[1].drone = 4;
    ps->lose_sc(1);
    EXPECT_EQ(ps->sc[1].state, kBayLost);
    EXPECT_EQ(crew(80).get_health(), 0);
    // Person 82 has the shuttle's duty but sits in compartment 20, so the loss does not reach
    // them.
    EXPECT_GT(crew(82).get_health(), 0);
    EXPECT_EQ(ps->drones[4].state, kBayLost);
    EXPECT_EQ(ps->oc[0].state, kBayLost);
    EXPECT_EQ(ps->sc[1].drone, kNoCarriedCraft);
    EXPECT_EQ(ps->sc[1].atv, kNoCarriedCraft);
    EXPECT_FALSE(linked(53, 76) || linked(53, 91));
    EXPECT_EQ(spoken(), rows{214});
}

TEST_F(Shuttles, AtvsAndDronesGoOutAndComeBack) {
    ps->deploy_oc(1, 7);
    EXPECT_EQ(ps->oc[0].state, kBayOut);
    EXPECT_EQ(ps->oc[0].site, 7);
    EXPECT_EQ(ps->sc[1].atv, kNoCarriedCraft);
    // Despite its name the call does the loading: 0 means vehicle 0 is now on shuttle 0 and ready
    // again, 1 means it was refused.
    EXPECT_EQ(ps->can_load_oc(0, 0), 0);
    EXPECT_EQ(ps->sc[0].atv, 0);
    EXPECT_EQ(ps->oc[0].state, kBayReady);
    EXPECT_EQ(ps->can_load_oc(0, 1), 1) << "no longer out";

    ps->sc[1].drone = 3;
    ps->deploy_drone(1, 9);
    EXPECT_EQ(ps->drones[3].state, kBayOut);
    EXPECT_EQ(ps->drones[3].site, 9);
    EXPECT_EQ(ps->can_load_drone(3, 0), 0);
    EXPECT_EQ(ps->drones[3].site, 0);
    EXPECT_EQ(ps->sc[0].drone, 3);
    EXPECT_EQ(ps->can_load_drone(3, 1), 1);
    EXPECT_EQ(spoken(), (rows{294, 445, 446}));
}

TEST_F(Shuttles, AnAtvTakesFourAndAShuttleTwenty) {
    for (int i = 84; i < 88; ++i) seat(i, 842 + 1, 76);
    // These four take the vehicle's duty 883 in place of the shuttle's, which fills the vehicle.
    for (int i : {80, 81, 84, 85}) EXPECT_EQ(ps->board_oc(i, 1), 1);
    EXPECT_EQ(crew(80).duty, 883) << "shuttle crew become the ATV's crew";
    EXPECT_EQ(crew(80).current_compartment(), 91);
    EXPECT_EQ(ps->board_oc(86, 1), 0) << "four are assigned to the ATV";
    EXPECT_EQ(ps->board_oc(82, 1), 0) << "not in the shuttle";
    EXPECT_EQ(ps->leave_oc(80, 1), 1);
    EXPECT_EQ(crew(80).current_compartment(), 76);
    EXPECT_EQ(crew(80).duty, 842 + 1);
    // The twenty sit in compartment 20, not in the shuttle. Its limit counts duties, so person 81
    // cannot go back to being shuttle crew.
    for (int i = 88; i < 88 + 20; ++i) seat(i, 842 + 1, 20);
    EXPECT_EQ(ps->leave_oc(81, 1), 0) << "twenty are assigned to the shuttle";
}

TEST_F(Shuttles, DroneHitsLeavingFifteenSurviveAndFourteenDestroy) {
    ps->sc[1].drone = 2;
    ps->drones[2].strength = 85;
    ps->damage_drone(2, 70);
    EXPECT_EQ(ps->drones[2].strength, 15);
    EXPECT_EQ(ps->drones[2].state, kBayReady);
    // One more point would leave 14, which destroys the drone. The fatal hit is not subtracted, so
    // the strength still reads 15 below.
    ps->damage_drone(2, 1);
    EXPECT_EQ(ps->drones[2].state, kBayLost);
    EXPECT_EQ(ps->sc[1].drone, kNoCarriedCraft);
    EXPECT_EQ(spoken(), rows{447});
    ps->damage_drone(2, 5);
    EXPECT_EQ(ps->drones[2].strength, 15) << "a lost drone takes no more hits";
    ps->drones[5].strength = 50;
    ps->damage_drone(5, -200);
    EXPECT_EQ(ps->drones[5].strength, 50) << "a negative hit mends nothing";
}

TEST_F(Shuttles, HullHitsCostAThirdToTwoThirdsOfTheCargo) {
    ps->sc[1].drone = 2;
    ps->sc[1].cargo[50] = 1000;
    ps->drones[2].cargo_item[0] = 42;
    ps->drones[2].cargo_count[0] = 300;
    ps->damage_sc_system(1, 11, 100);
    EXPECT_EQ(ps->sc[1].systems[11].integrity, 0);
    // Between 34 and 67 percent is left: 340 to 670 of 1000 here, and 102 to 201 of the drone's
    // 300 below.
    EXPECT_GE(ps->sc[1].cargo[50], 340);
    EXPECT_LE(ps->sc[1].cargo[50], 670);
    EXPECT_GE(ps->drones[2].cargo_count[0], 102);
    EXPECT_LE(ps->drones[2].cargo_count[0], 201);
    // Adds up what each system of the carried vehicle lost from 100, as the hit may be spread over
    // several of them.
    int atv_damage = 0;
    for (const system_record& s : ps->oc[0].systems) atv_damage += 100 - s.integrity;
    EXPECT_GE(atv_damage, 1);
    EXPECT_LE(atv_damage, 101);
}

TEST(Drones, CollectCargoAtASiteUpToAThousand) {
    drone_record d;
    drone_record_init(d);
    d.state = kBayOut;
    d.site = 3;
    d.strength = 90;
    // Enough updates to reach the limit of 1000, which covers all ten slots together, and to mend
    // the ten points from 90 to 100.
    for (int m = 0; m < 400; ++m) drone_update(d);
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        if (d.cargo_item[i] == kEmptySlot) continue;
        EXPECT_GE(d.cargo_item[i], 41);
        EXPECT_LE(d.cargo_item[i], 94);
        for (int j = 0; j < i; ++j) EXPECT_NE(d.cargo_item[j], d.cargo_item[i]) << "one slot per type";
        sum += d.cargo_count[i];
    }
    EXPECT_EQ(sum, 1000);
    EXPECT_EQ(d.strength, 100) << "mended a point at a time";

    // A drone full of goods no site yields stays as it is instead of searching for ever.
    for (int i = 0; i < 10; ++i) d.cargo_item[i] = static_cast<int16_t>(200 + i), d.cargo_count[i] = 1;
    // The ten slots hold types 200 to 209, outside the 41 to 94 found at sites, so no slot is free
    // and none can be added to.
    drone_update(d);
    EXPECT_EQ(d.cargo_count[0], 1);

    // A freshly initialised drone is not out at a site, so an update collects nothing.
    drone_record aboard;
    drone_record_init(aboard);
    drone_update(aboard);
    EXPECT_EQ(aboard.cargo_item[0], kEmptySlot);
}

TEST_F(Shuttles, RepairsEndInReadinessAndAtvsRearm) {
    ps->sc[1].state = kBayEngineering;
    ps->sc[1].systems[2].status = kSystemUnderRepair;
    ps->sc_update(1);
    EXPECT_EQ(ps->sc[1].state, kBayReady) << "the idle repair is suspended";
    EXPECT_EQ(ps->sc[1].systems[2].status, kSystemSuspended);
    ps->oc[0].loadout[3] = kEmptySlot;
    ps->oc[0].loadout[4] = kEmptySlot;
    // One item for two empty slots: the lower slot is filled and the other stays empty.
    ps->inventory[283] = 1;
    ps->oc_update(0);
    EXPECT_EQ(ps->oc[0].loadout[3], 283);
    EXPECT_EQ(ps->oc[0].loadout[4], kEmptySlot) << "the stock ran out";
    EXPECT_EQ(spoken(), rows{290});
}

}  // namespace
