// Damage to the carrier's systems: the officers' warnings, the side effects
// on people, stores and craft, what a system that goes down takes with it,
// and the ship's condition.
#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "player/texts/announcements.h"
#include "tests/player/systems/systems_fixture.h"
#include "world/random.h"
#include "world/tables/items_table.h"

namespace {

// The seam lambdas capture nothing, so they record into variables at namespace level. These
// outlive each test and are emptied in SetUp.
std::vector<int> lost_fighters, lost_shuttles;
// For a craft parked in a bay, the bay field receives the craft's number: fighter 5 in "FC BAY 3"
// is recorded as 5.
struct craft_hit {
    int bay, system, amount;
};
std::vector<craft_hit> fighter_hits, shuttle_hits;

// Replaces the seams for losing and damaging craft with recorders, after the base fixture is set
// up, and puts officers 1 to 8 on station so that their warnings are spoken.
class Damage : public SystemsFixture {
protected:
    void SetUp() override {
        SystemsFixture::SetUp();
        lost_fighters.clear(), lost_shuttles.clear(), fighter_hits.clear(), shuttle_hits.clear();
        seam_lose_fc = [](int bay) { lost_fighters.push_back(bay); };
        seam_lose_sc = [](int bay) { lost_shuttles.push_back(bay); };
        seam_damage_fc_system = [](int bay, int system, int amount) { fighter_hits.push_back({bay, system, amount}); };
        seam_damage_sc_system = [](int bay, int system, int amount) { shuttle_hits.push_back({bay, system, amount}); };
        for (int officer = 1; officer <= 8; ++officer) ps->crew_member(officer)->duty = kDutyOnStation;
    }
    void TearDown() override {
        player_seams_reset();
        // One test points the table at a local vector, which is gone by now.
        items_table = nullptr;
        SystemsFixture::TearDown();
    }
};

// Each row sets the integrity before the hit, so the rows do not depend on each other. For
// example, 50 less 40 leaves the hull at 10, which counts as going down and brings two reports,
// while the same hull going from 15 to 5 was already down and brings none.
TEST_F(Damage, HullAndShieldWarningsTakeTheFirstRowThatApplies) {
    struct hit {
        int system, before, amount;
        rows expected;
        const char* why;
    };
    const hit hits[] = {
        {63, 100, 100, {407}, "a hit on an intact hull: the chief engineer alone"},
        {63, 50, 40, {244, 407}, "a hull going down: tactical officer, then chief engineer"},
        {63, 15, 10, {}, "a hull already at 15 is not going down"},
        {64, 100, 5, {409}, "the first hit on the shield"},
        {64, 20, 10, {242, 410}, "a shield going down"},
        {7, 95, 10, {279}, "OPERATIONS falling below 90"},
        {36, 90, 1, {284}, "an FC BAY falling below 90"},
        {31, 90, 80, {437}, "ENGINEERING going down"},
        {31, 90, 10, {}, "ENGINEERING damaged but not down"},
    };
    for (const hit& h : hits) {
        // An announcement is made once until its checklist entry is cleared, and several rows
        // expect the same one, such as 407.
        for (int row : {407, 409, 410, 242, 244, 279, 284, 437}) announce_clear(row);
        ps->systems[h.system].integrity = static_cast<int8_t>(h.before);
        ps->damage_system(h.system, h.amount);
        EXPECT_EQ(spoken(), h.expected) << h.why;
    }
}

TEST_F(Damage, AHundredOnAnIntactHullLeavesTheShipInTheWorstCondition) {
    ps->damage_system(63, 250);
    EXPECT_EQ(ps->systems[63].integrity, 0) << "an amount above 100 counts as 100";
    EXPECT_EQ(ps->ship_condition, 4);
    EXPECT_EQ(spoken(), rows{407});
    // A false level is planted: had the hit on the dead hull recomputed the condition, it would
    // return to 4.
    ps->ship_condition = 1;
    ps->damage_system(63, 10);
    EXPECT_EQ(ps->ship_condition, 1) << "a system at 0 is left alone";
}

// System 36 is the third fighter bay, index 2 in fc_bay_craft. The first hit takes it from 100 to
// 40, which damages the bay and passes the hit to the fighter's system 15. The second takes it to
// 10, which counts as down: the fighter is lost and the entry becomes 255, the mark of an empty
// bay.
TEST_F(Damage, AnFcBayGoingDownLosesTheFighterParkedInIt) {
    ps->fc_bay_craft[2] = 5;  // "FC BAY 3" holds fighter 5
    ps->damage_system(36, 60);
    EXPECT_TRUE(lost_fighters.empty()) << "damaged, not down";
    ASSERT_EQ(fighter_hits.size(), 1u);
    EXPECT_EQ(fighter_hits[0].bay, 5);
    EXPECT_EQ(fighter_hits[0].system, 15) << "the parked fighter's hull takes the amount";
    ps->damage_system(36, 30);
    EXPECT_EQ(lost_fighters, std::vector<int>{5});
    EXPECT_EQ(ps->fc_bay_craft[2], 255) << "the bay is empty";
    // Above 0, since a system at 0 ignores further hits and the empty bay would not be tried at
    // all.
    ps->systems[36].integrity = 10;
    ps->damage_system(36, 5);
    EXPECT_EQ(lost_fighters.size(), 1u) << "an empty bay loses nothing more";
}

// Of the 16 shuttles, 0 is out and 1 is lost, so the 14 from number 2 on are first hit in their
// system 11 and, as the bay falls to 0, also lost.
TEST_F(Damage, TheShuttleBayHitsEveryShuttleAboardAndLosesThemWhenDown) {
    ps->sc[0].state = kBayOut;
    ps->sc[1].state = kBayLost;
    ps->damage_system(58, 100);
    EXPECT_EQ(shuttle_hits.size(), 14u) << "shuttles out or lost are not hit";
    EXPECT_EQ(shuttle_hits[0].bay, 2);
    EXPECT_EQ(shuttle_hits[0].system, 11);
    EXPECT_EQ(lost_shuttles.size(), 14u);
    EXPECT_EQ(spoken(), rows{288});
}

// Every hit of 90 leaves 10 of 100, enough to count as down. The cargo_bay of an item counts from
// 0, so "CARGO BAY 1" takes item 200 and leaves item 201. Weapon slot 9 belongs to the first pod
// and slot 10 to the second, and system 30 takes the first probe slot.
TEST_F(Damage, DownSystemsTakeTheirStoresWithThem) {
    std::vector<item_record> items(kItemCount);
    items[200].cargo_bay = 0;
    items[201].cargo_bay = 1;
    items_table = items.data();
    ps->inventory[200] = 12;
    ps->inventory[201] = 8;
    ps->inventory[442] = 3;
    ps->damage_system(21, 90);  // CARGO BAY 1 down
    EXPECT_EQ(ps->inventory[200], 0);
    EXPECT_EQ(ps->inventory[201], 8) << "the other bay keeps its stores";
    ps->damage_system(17, 90);  // MEDIBAY
    EXPECT_EQ(ps->inventory[442], 0);
    ps->damage_system(25, 90);  // WEAPONS POD 1
    EXPECT_EQ(ps->weapon_slots[9], kEmptySlot);
    EXPECT_EQ(ps->weapon_slots[10], 100) << "pod 2's slots stay loaded";
    ps->damage_system(30, 90);
    EXPECT_EQ(ps->probe_slots[0], kEmptySlot);
    EXPECT_EQ(ps->probe_state[0], 9);
}

// The delay equals the amount of the hit: 10 ticks left become 30, and 0 become 20. A fighter's
// repairs are delayed only while its state is kBayEngineering, so fighter 2 keeps its 0 although
// its system is marked as under repair.
TEST_F(Damage, AHitOnEngineeringDelaysEveryRunningRepair) {
    ps->systems[3].status = kSystemUnderRepair;
    ps->systems[3].repair_left = 10;
    ps->fc[1].state = kBayEngineering;
    ps->fc[1].systems[7].status = kSystemUnderRepair;
    ps->fc[2].systems[7].status = kSystemUnderRepair;  // its fighter is not waiting for repairs
    ps->damage_system(31, 20);
    EXPECT_EQ(ps->systems[3].repair_left, 30);
    EXPECT_EQ(ps->fc[1].systems[7].repair_left, 20);
    EXPECT_EQ(ps->fc[2].systems[7].repair_left, 0);
}

// Suspended cloning is no protection. Person 14, in neither state, shows that the rest of the crew
// is spared.
TEST_F(Damage, TheCloningModuleDownKillsThoseBeingCloned) {
    ps->crew_member(12)->set_flags(kPersonCloning);
    ps->crew_member(13)->set_flags(kPersonCloningSuspended);
    ps->damage_system(23, 90);
    EXPECT_TRUE(ps->crew_flags(12) & kPersonDead);
    EXPECT_TRUE(ps->crew_flags(13) & kPersonDead);
    EXPECT_FALSE(ps->crew_flags(14) & kPersonDead);
}

// Contamination comes from crossing the threshold, not from being under it: system 50 going from
// 65 to 64 contaminates the room, but from 64 to 54 it does not. System 54 going from 90 to 80 has
// not reached its limit, which lies just below 75.
TEST_F(Damage, ReactorSystemsContaminateTheReactorRoomAtTheirThresholds) {
    struct hit {
        int system, before, amount;
        bool contaminated;
    };
    const hit hits[] = {
        {50, 65, 1, true}, {50, 64, 10, false}, {51, 50, 1, true},
        {52, 45, 1, true}, {54, 75, 1, true},  {54, 90, 10, false},
    };
    for (const hit& h : hits) {
        // The flag stays once set, so without this a row expecting a clean room would see the
        // previous row's radiation.
        at(49)->clear_flags(kLocContaminated);
        ps->systems[h.system].integrity = static_cast<int8_t>(h.before);
        ps->damage_system(h.system, h.amount);
        EXPECT_EQ(at(49)->is_contaminated(), h.contaminated) << "system " << h.system << " from " << h.before;
    }
}

TEST_F(Damage, TheShieldBelow35ContaminatesTheSubDeck) {
    // 40 less 10 gives 30, which crosses the limit of 35.
    ps->systems[64].integrity = 40;
    ps->damage_system(64, 10);
    for (int id = 50; id <= 58; ++id) EXPECT_TRUE(at(id)->is_contaminated()) << id;
    EXPECT_FALSE(at(49)->is_contaminated());
}

TEST_F(Damage, PeopleInTheCompartmentAreHurt) {
    place(12, 3);  // a pilot on the bridge
    // Injuries are drawn at random, so a fixed seed makes the run repeatable. Twenty hits of 5 are
    // all that a system at 100 can take, and the loop stops at the first loss of health.
    game::srand(1);
    for (int i = 0; i < 20 && ps->crew_member(12)->get_health() == 100; ++i) ps->damage_system(1, 5);
    EXPECT_LT(ps->crew_member(12)->get_health(), 100);
}

}  // namespace
