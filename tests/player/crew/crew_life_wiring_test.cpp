// Life aboard as the programs install it: the game tick's hook runs the
// player tick, and combat reads and ends the crew's health.
#include <optional>

#include "player/officers.h"
#include "tests/player/crew/crew_life_fixture.h"
#include "tests/support/installed_wiring.h"

namespace {

// Drives the crew through the installed seams instead of direct calls: the tick seam passes the
// minutes that clone a dead pilot, and the combat seams read, set and end a crew member's health.
// The wiring is built before the base fixture is set up and dropped after it is torn down, so the
// hooks are in place for as long as the fixture works.
class CrewLifeWiring : public CrewLife {
protected:
    void SetUp() override {
        wiring_.emplace();
        CrewLife::SetUp();
    }
    void TearDown() override {
        CrewLife::TearDown();
        wiring_.reset();
    }
    std::optional<test_support::installed_wiring> wiring_;
};

}  // namespace

TEST_F(CrewLifeWiring, TheGameTicksHookRunsTheCrewsMinutes) {
    ps->game_minute = 50;
    auto& pilot = static_cast<OFFICER_CLASS&>(crew(12));
    pilot.recruit(12);
    pilot.skill = 80;
    pilot.kill();
    pilot.on_event(2);  // cloning started from the ship's computer
    ps->power[19] = 20;
    // Five calls make one game minute, so 13 rounds move the clock from 50 to 63 and leave the
    // pilot one cloning tick short.
    for (int minute = 1; minute <= 13; ++minute)
        for (int call = 0; call < 5; ++call) seam_player_tick();
    EXPECT_EQ(ps->game_minute, 63u);
    EXPECT_TRUE(pilot.flags() & kPersonDead);
    for (int call = 0; call < 5; ++call) seam_player_tick();
    EXPECT_TRUE(pilot.is_active()) << "revived on the fourteenth cloning tick";
    EXPECT_EQ(pilot.skill, pilot.base_skill);
}

TEST_F(CrewLifeWiring, CombatReadsAndEndsTheCrewsHealth) {
    EXPECT_EQ(seam_crew_health(kCommsOfficer), 100);
    seam_crew_set_health(kCommsOfficer, 40);
    EXPECT_EQ(crew(kCommsOfficer).get_health(), 40);
    seam_kill_crew(kCommsOfficer);
    EXPECT_TRUE(crew(kCommsOfficer).flags() & kPersonDead);
    EXPECT_EQ(at(3)->occupant_count(), 3) << "the dead leave the bridge";
    EXPECT_EQ(seam_crew_health(300), -1);
    // Without a player state the health seam answers -1 and the tick 0. The pointer is put back
    // before the fixture is torn down.
    g_player_state = nullptr;
    EXPECT_EQ(seam_crew_health(kCommsOfficer), -1);
    EXPECT_EQ(seam_player_tick(), 0);
    g_player_state = ps;
}
