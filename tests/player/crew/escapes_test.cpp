// Visitors on the run: a stolen fighter or shuttle, and the reports of it.
#include "player/seams.h"
#include "tests/player/crew/crew_life_fixture.h"

namespace {

// Checks that an escaped visitor standing in a fighter's compartment steals the craft, and that he
// gets nothing if the launch fails. escapes_update looks for such persons and launches through
// seam_launch_fc, which here merely marks the bay as out. The seams are reset after each test, so
// a test may install its own launch.
class Escapes : public CrewLife {
protected:
    void SetUp() override {
        CrewLife::SetUp();
        seam_launch_fc = [](int bay) { g_player_state->fc[bay].state = kBayOut; };
    }
    void TearDown() override {
        player_seams_reset();
        CrewLife::TearDown();
    }
    PERSON_CLASS& escaped(int i, int16_t compartment) {
        PERSON_CLASS& p = standing(i, compartment);
        p.duty = kDutyEscaped;
        return p;
    }
};

}  // namespace

TEST_F(Escapes, AnEscapedPrisonerInAFighterStealsIt) {
    escaped(160, 61);
    // The result names the craft as 6 plus the bay, here bay 2 for compartment 61; 0 means that
    // nothing was stolen.
    EXPECT_EQ(ps->escapes_update(), 6 + 2);
    EXPECT_EQ(ps->fc[2].state, kBayStolen);
    EXPECT_EQ(spoken(), (rows{307, 269}));
}

TEST_F(Escapes, AFailedLaunchStealsNothing) {
    // This launch leaves the bay's state as it was, and that is how escapes_update can tell that
    // it failed.
    seam_launch_fc = [](int) {};
    ps->fc[1].state = kBayReady;
    escaped(160, 60);
    EXPECT_EQ(ps->escapes_update(), 0);
    EXPECT_EQ(ps->fc[1].state, kBayReady);
    EXPECT_TRUE(spoken().empty());
}

TEST_F(Escapes, OnlyTheEscapedRun) {
    // Compartment 61 is where the theft above succeeds, so the duty is what holds the guest back.
    PERSON_CLASS& guest = standing(120, 61);
    guest.duty = kDutyDetention;
    EXPECT_EQ(ps->escapes_update(), 0);
    EXPECT_NE(ps->fc[2].state, kBayStolen);
}
