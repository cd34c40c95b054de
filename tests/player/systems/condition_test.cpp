// The ship's condition level and the radiation zones with their
// decontamination.
#include "player/hostiles.h"
#include "player/person.h"
#include "player/player_state.h"
#include "tests/player/systems/systems_fixture.h"

namespace {

using Condition = SystemsFixture;

// Each row wears one system while the others stay intact, so the level comes from that system
// alone. The rows touch the edges of the bands: 54 gives level 2 at 75 but 1 at 76, and 63 gives 2
// at 35 but 1 at 36. System 0 stays at level 1 even at integrity 0.
TEST_F(Condition, TheWorstSystemDecidesTheLevel) {
    struct damage {
        int system, integrity, level;
    };
    const damage cases[] = {
        {54, 25, 4}, {51, 15, 4}, {14, 0, 4},  {5, 0, 4},   {63, 10, 4}, {64, 10, 4},
        {54, 50, 3}, {51, 50, 3}, {14, 25, 3}, {5, 25, 3},  {63, 25, 3}, {64, 25, 3},
        {54, 75, 2}, {51, 75, 2}, {14, 50, 2}, {5, 50, 2},  {63, 35, 2}, {64, 35, 2},
        {54, 76, 1}, {51, 76, 1}, {14, 51, 1}, {63, 36, 1}, {0, 0, 1},
    };
    for (const damage& c : cases) {
        ps->systems[c.system].integrity = static_cast<int8_t>(c.integrity);
        ps->update_ship_condition();
        EXPECT_EQ(ps->ship_condition, c.level) << "system " << c.system << " at " << c.integrity;
        // Back to intact, or the damage would carry over into the next row's level.
        ps->systems[c.system].integrity = 100;
    }
}

TEST_F(Condition, HostilesAboardMakeItLevelTwo) {
    const int intruder = 197;
    // The crew array is indexed ten past the person's id: entry 207 holds person 197.
    ps->crew[intruder + 10]->setup(intruder, false);
    ps->update_ship_condition();
    EXPECT_EQ(ps->ship_condition, 1) << "an intruder nowhere aboard";
    ps->crew_member(intruder)->enter(at(28));
    ps->update_ship_condition();
    EXPECT_EQ(ps->ship_condition, 2);
    // With the intruder dead, the level 2 below can come only from the escaped guest.
    ps->kill_crew(intruder);
    ps->crew_member(120)->duty = kDutyEscaped;
    ps->crew_member(120)->enter(at(12));
    ps->update_ship_condition();
    EXPECT_EQ(ps->ship_condition, 2) << "an escaped guest";
}

TEST_F(Condition, AZoneIsContaminatedOnlyByItsOwnCompartments) {
    at(28)->set_flags(kLocContaminated);  // zone 2
    EXPECT_TRUE(ps->zone_contaminated(2));
    for (int zone : {0, 1, 3}) EXPECT_FALSE(ps->zone_contaminated(zone)) << "the turbo shaft joins the decks";
    ps->update_ship_condition();
    // Every system is intact here, so the contamination alone raises the level to 3.
    EXPECT_EQ(ps->ship_condition, 3);
    at(1)->set_flags(kLocContaminated);
    EXPECT_TRUE(ps->zone_contaminated(0)) << "the turbo shaft belongs to zone 0";
    EXPECT_FALSE(ps->zone_contaminated(1));
}

// contaminate_zone recomputes the condition itself, which is why level 3 is expected without a
// call to update_ship_condition. Zone 0 is contaminated by hand so that clearing zone 2 is not yet
// the end of the radiation.
TEST_F(Condition, DecontaminationClearsOneZoneAndItsPeople) {
    ps->contaminate_zone(2);
    at(5)->set_flags(kLocContaminated);  // zone 0
    EXPECT_EQ(ps->ship_condition, 3);
    place(12, 28);
    ps->crew_member(12)->set_flags(kPersonRadiated);
    ps->decontaminate_zone(2);
    for (int id : {22, 28, 31, 33, 36, 49}) EXPECT_FALSE(at(id)->is_contaminated()) << id;
    EXPECT_FALSE(ps->crew_flags(12) & kPersonRadiated);
    EXPECT_TRUE(at(5)->is_contaminated()) << "another zone keeps its radiation";
    EXPECT_EQ(spoken(), rows{}) << "the medical officer waits for the last zone";
    ps->decontaminate_zone(0);
    EXPECT_EQ(spoken(), rows{320});
    EXPECT_EQ(ps->ship_condition, 1);
}

TEST_F(Condition, DecontaminatingACleanZoneStillRecomputesTheCondition) {
    // A stale level with nothing wrong aboard: only a recomputation can bring it to 1.
    ps->ship_condition = 4;
    ps->decontaminate_zone(1);
    EXPECT_EQ(ps->ship_condition, 1);
}

}  // namespace
