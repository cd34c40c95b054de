// The rotation, visitors and moves as the programs install them: the
// officers' reports run the rotations, the world's boarders come aboard, and
// docking and transit move persons and read who is in a compartment.
#include <optional>

#include "player/marines.h"
#include "player/player_state.h"
#include "tests/player/crew/visitors_fixture.h"
#include "tests/support/installed_wiring.h"

namespace {

// Checks through the installed seams that boarders, marines, prisoners and persons in transit
// reach the player's crew. A test prepares persons directly on the player state, calls a seam, and
// reads the result back from duties, flags and compartment lists. The wiring encloses the base
// fixture's set-up and tear-down, so it has to be created first and released last.
class CrewVisitorsWiring : public VisitorsFixture {
protected:
    void SetUp() override {
        wiring_.emplace();
        VisitorsFixture::SetUp();
    }
    void TearDown() override {
        VisitorsFixture::TearDown();
        wiring_.reset();
    }
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(CrewVisitorsWiring, BoardersComeAboardAndTheMarinesTurnOut) {
    // All forty marines start off duty, so whoever has duty 858 afterwards was sent by the
    // rotation.
    for (int i = 77; i <= 116; ++i) ps->crew_member(i)->duty = kDutyOffDuty;
    EXPECT_EQ(seam_player_add_intruder(30), 197);
    EXPECT_TRUE(at(30)->status_flags() & kLocHostile);
    seam_crew_rotation(kRotationMarines);
    int searching = 0;
    for (int i = 77; i <= 116; ++i) searching += ps->crew_duty(i) == 858;
    EXPECT_EQ(searching, 5);
}

TEST_F(CrewVisitorsWiring, TheGameTicksHookPreparesMarines) {
    auto* marine = static_cast<MARINE_CLASS*>(ps->crew_member(77));
    place(77, 54);
    marine->assign_duty(879);
    // Five calls a minute make 75 ticks in all, enough for the preparation to end and the duty to
    // move on from 879 to 880.
    for (int minute = 0; minute < 15; ++minute)
        for (int call = 0; call < 5; ++call) seam_player_tick();
    EXPECT_TRUE(marine->flags() & kPersonReady) << "prepared within fifteen minutes";
    EXPECT_EQ(marine->get_duty(), 880);
}

TEST_F(CrewVisitorsWiring, TheGameTicksHookLetsPrisonersBreakOut) {
    const int prisoner = ps->add_prisoner(19);
    ps->crew_member(prisoner)->skill = 20;
    // With the hold at integrity 0, the five calls of a single minute are enough for the
    // break-out.
    ps->systems[19].integrity = 0;
    for (int call = 0; call < 5; ++call) seam_player_tick();
    EXPECT_EQ(ps->crew_duty(prisoner), kDutyEscaped);
}

TEST_F(CrewVisitorsWiring, TransitMovesPersonsAndListsThem) {
    // He is put in 32 first, so the listing check shows that the move also took him off the old
    // compartment's list.
    place(90, 32);
    EXPECT_TRUE(seam_crew_enter(90, 75, 842));
    EXPECT_EQ(ps->crew_duty(90), 842);
    EXPECT_FALSE(listed(32, 90));
    place(91, 32);
    EXPECT_TRUE(seam_crew_enter(91, 75, 842));
    uint8_t aboard[20] = {};
    ASSERT_EQ(seam_crew_in_compartment(75, aboard, 20), 2);
    // Person 90 entered first and also has the lower index, so either order of listing satisfies
    // these two lines.
    EXPECT_EQ(aboard[0], 90);
    EXPECT_EQ(aboard[1], 91);
    EXPECT_EQ(seam_crew_in_compartment(75, aboard, 1), 1) << "never more than asked for";
    EXPECT_FALSE(seam_crew_enter(400, 75, 842));
}

}  // namespace
