// Guests, prisoners and intruders: escapes, attacks and roaming.
#include <algorithm>

#include "player/hostiles.h"
#include "player/player_state.h"
#include "tests/player/crew/visitors_fixture.h"
#include "world/random.h"

namespace {

// Runs guests, prisoners and intruders through their minutes and checks when they break out,
// strike, sabotage or change compartment. Most of this hangs on random draws, so the tests repeat
// a step many times and check limits, on a generator seeded after the base set-up.
class Hostiles : public VisitorsFixture {
protected:
    void SetUp() override {
        VisitorsFixture::SetUp();
        game::srand(9);
    }
    HOSTILE_CLASS* hostile(int i) { return static_cast<HOSTILE_CLASS*>(ps->crew_member(i)); }
};

TEST_F(Hostiles, APrisonerEscapesWhenTheHoldIsDestroyed) {
    const int prisoner = ps->add_prisoner(19);
    ps->crew_member(prisoner)->skill = 1;
    ps->systems[19].integrity = 100;
    // At 1 in 5000 a minute, twenty minutes give an escape a chance of about 0.4 percent, and the
    // fixed seed makes the outcome repeatable.
    for (int minute = 0; minute < 20; ++minute) hostile(prisoner)->update();
    ASSERT_EQ(ps->crew_duty(prisoner), kDutyOffDuty) << "skill 1 in 5000 a minute";
    ps->systems[19].integrity = 0;
    // Drops the reports made so far, so that 299 can only come from the break-out.
    spoken();
    hostile(prisoner)->update();
    EXPECT_EQ(ps->crew_duty(prisoner), kDutyEscaped);
    EXPECT_TRUE(ps->crew_flags(prisoner) & kPersonHostile);
    EXPECT_TRUE(at(19)->status_flags() & kLocHostile);
    const rows r = spoken();
    EXPECT_NE(std::find(r.begin(), r.end(), 299), r.end());
}

TEST_F(Hostiles, NothingHappensOnAPlanet) {
    const int intruder = ps->add_intruder(1300);
    ps->crew_member(intruder)->duty = kDutyEscaped;
    // The marine is put beside the intruder, whom the last check finds in 107 as well, so a victim
    // is within reach and still stays unhurt.
    place(77, 107);
    for (int minute = 0; minute < 50; ++minute) hostile(intruder)->update();
    EXPECT_EQ(ps->crew_member(77)->get_health(), 100);
    EXPECT_EQ(ps->crew_member(intruder)->current_compartment(), 107);
}

TEST_F(Hostiles, MarinesTakeHarderBlowsThanOthers) {
    const int intruder = ps->add_intruder(6);
    int worst[2] = {0, 0};  // others, marines
    for (int round = 0; round < 400; ++round) {
        const int victim = round % 2 ? 77 : 117;
        // Set up afresh each round, so the health lost is that of a single attack and not a sum
        // over rounds.
        ps->crew_member(victim)->setup(static_cast<int16_t>(victim), false);
        place(victim, 6);
        if (hostile(intruder)->attack_occupants())
            worst[round % 2] = std::max(worst[round % 2], 100 - ps->crew_member(victim)->get_health());
        // The victim is taken out again, so that the next round's attack finds the other one alone
        // with the intruder.
        at(6)->remove_occupant(ps->crew_member(victim));
    }
    EXPECT_LE(worst[0], 30);
    // A marine must at some time lose more than 30, which the others never do. With 200 rounds for
    // each victim, such a blow has ample chance to turn up.
    EXPECT_GT(worst[1], 30);
    EXPECT_LE(worst[1], 50);
}

TEST_F(Hostiles, OnlyHostileCompanySabotagesOrRoams) {
    const int a = ps->add_intruder(3), b = ps->add_intruder(3);
    // The other intruder shares the compartment but does not count as somebody to attack.
    EXPECT_EQ(hostile(a)->attack_occupants(), 0) << "nobody to attack";
    int sabotaged = 0;
    for (int minute = 0; minute < 300; ++minute) sabotaged += hostile(b)->sabotage();
    // The limits allow from about 1 in 30 to 1 in 5 a minute, wide enough not to depend on the
    // exact draws.
    EXPECT_GT(sabotaged, 10);
    EXPECT_LT(sabotaged, 60);
}

TEST_F(Hostiles, RoamingOnlyToAStrictlyBetterNeighbour) {
    const int intruder = ps->add_intruder(4);  // a corridor: nothing beats it
    for (int minute = 0; minute < 40; ++minute) hostile(intruder)->wander();
    EXPECT_EQ(ps->crew_member(intruder)->current_compartment(), 4);

    ps->systems[7].integrity = 50;  // OPERATIONS' own system
    ps->move_person(ps->crew_member(intruder), 6);
    // His target is where he stands, so no earlier errand can draw him away and a move has to come
    // from wander.
    ps->crew_member(intruder)->target_compartment = 6;
    // A single call need not move him, so up to a hundred are allowed. The loop stops at the first
    // move, before he can roam on from 4.
    int tries = 0;
    while (ps->crew_member(intruder)->current_compartment() == 6 && tries++ < 100) hostile(intruder)->wander();
    EXPECT_EQ(ps->crew_member(intruder)->current_compartment(), 4);
}

TEST_F(Hostiles, VisitorsKeepTheirQuarters) {
    const int guest = ps->add_guest("Envoy", 5);
    ps->assign_duty(guest, kDutyOnStation);
    EXPECT_EQ(ps->crew_member(guest)->target_compartment, 12);
    ps->assign_duty(guest, kDutyEscaped);
    // Quarters go with the kind of visitor: 12 for a guest, 19 for a prisoner. The change of duty
    // leaves the guest's target alone.
    EXPECT_EQ(ps->crew_member(guest)->target_compartment, 12) << "turning hostile moves nobody";
    const int prisoner = ps->add_prisoner(5);
    ps->send_off_duty(prisoner);
    EXPECT_EQ(ps->crew_member(prisoner)->target_compartment, 19);
}

}  // namespace
