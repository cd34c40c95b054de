// Marines: preparing for combat, handing kits back, fighting boarders.
#include <algorithm>

#include "player/marines.h"
#include "player/player_state.h"
#include "player/texts/officer_reports.h"
#include "tests/player/crew/visitors_fixture.h"
#include "world/random.h"

namespace {

// Takes marines through a kit's whole course: fetching it at the troop bay, fighting boarders with
// or without it, and handing it back before they rest. Orders and events set the duty and the
// countdown, and update then does one minute's work depending on the compartment the marine is in.
// The combat officer is on station with a skill of 20, below the 35 at which he sends idle marines
// for kits, so he does not disturb the other tests.
class Marines : public VisitorsFixture {
protected:
    void SetUp() override {
        VisitorsFixture::SetUp();
        game::srand(3);
        ps->inventory[6] = 0;  // no kits in the troop bay's stock
        on_station(kCombatOfficer, 6);
        place(kCombatOfficer, 6);
        ps->crew_member(kCombatOfficer)->skill = 20;
    }
    MARINE_CLASS* marine(int i) { return static_cast<MARINE_CLASS*>(ps->crew_member(i)); }
    static bool said(const rows& r, int row) { return std::find(r.begin(), r.end(), row) != r.end(); }
};

TEST_F(Marines, PreparationTakesFifteenUpdatesEvenWithAnEmptyStock) {
    MARINE_CLASS* m = marine(77);
    place(77, 54);
    m->assign_duty(879);
    EXPECT_EQ(m->on_event(1), -1) << "started";
    // Minutes 1 to 14 must leave him unready and still preparing; the fifteenth update, after the
    // loop, completes the kit.
    for (int minute = 1; minute < 15; ++minute) {
        m->update();
        ASSERT_FALSE(m->flags() & kPersonReady) << minute;
        EXPECT_TRUE(m->is_preparing());
    }
    m->update();
    EXPECT_TRUE(m->flags() & kPersonReady);
    // He gets the token although the stock is empty, and the stock stays at 0 instead of going
    // negative.
    EXPECT_EQ(m->team_token, 1);
    EXPECT_EQ(m->get_duty(), 880) << "nothing queued: ready to deploy";
    EXPECT_EQ(m->target_compartment, 6);
    EXPECT_EQ(ps->inventory[6], 0);
}

TEST_F(Marines, EventSevenHurriesOnlyAtTheTroopBay) {
    struct hurry {
        int8_t countdown;
        int16_t compartment;
        int8_t after;
    };
    // At the troop bay the event takes four off, 9 to 5, and stops at 0 for 3, 2 and 1. The last
    // row is in compartment 6, where the countdown stays at 9.
    const hurry cases[] = {{9, 54, 5}, {3, 54, 0}, {2, 54, 0}, {1, 54, 0}, {9, 6, 9}};
    for (const hurry& c : cases) {
        MARINE_CLASS* m = marine(78);
        place(78, c.compartment);
        m->deploy_countdown = c.countdown;
        m->on_event(7);
        EXPECT_EQ(m->deploy_countdown, c.after) << int(c.countdown) << " at " << c.compartment;
    }
}

TEST_F(Marines, EventSevenWithTwoLeftEndsThePreparationAtTheNextUpdate) {
    MARINE_CLASS* m = marine(77);
    place(77, 54);
    m->assign_duty(879);
    // Thirteen of the fifteen updates leave a countdown of 2. The event brings it to 0, so one
    // more update is enough instead of two.
    for (int minute = 0; minute < 13; ++minute) m->update();
    ASSERT_EQ(m->deploy_countdown, 2);
    m->on_event(7);
    m->update();
    EXPECT_TRUE(m->flags() & kPersonReady);
}

TEST_F(Marines, ASkilledCombatOfficerSendsIdleMarinesForKits) {
    // The two skills lie on either side of the limit: 34 leaves the marine alone, 35 sends him to
    // the troop bay.
    for (int skill : {34, 35}) {
        MARINE_CLASS* m = marine(79);
        m->setup(79, false);
        place(79, 6);
        m->duty = kDutyOnStation;
        ps->crew_member(kCombatOfficer)->skill = static_cast<uint8_t>(skill);
        m->update();
        if (skill < 35) {
            EXPECT_EQ(m->get_duty(), kDutyOnStation);
        } else {
            EXPECT_EQ(m->get_duty(), 879);
            // The duty he was taken from is queued, so that it is not lost while he fetches the
            // kit.
            EXPECT_EQ(m->queued_duty_1_of(), kDutyOnStation);
            EXPECT_EQ(m->target_compartment, 54);
            EXPECT_EQ(m->deploy_countdown, 0) << "the kit is taken at the first update there";
        }
    }
}

TEST_F(Marines, StandingDownHandsTheKitBackFirst) {
    MARINE_CLASS* m = marine(80);
    place(80, 6);
    m->take_team_kit();
    m->assign_duty(kDutyOffDuty);
    // The off-duty order does not lead straight to quarters: while he still has the kit, the
    // update sends him to the troop bay.
    m->update();
    EXPECT_EQ(m->target_compartment, 54);
    // Putting him in the bay directly spares the walk; the next update there takes the kit back
    // and sets the quarters as his target.
    place(80, 54);
    m->update();
    EXPECT_FALSE(m->flags() & kPersonReady);
    EXPECT_EQ(m->team_token, 0);
    EXPECT_EQ(m->target_compartment, 10) << "then on to the troop quarters";
}

TEST_F(Marines, FightingBoardersRaisesTheDeckAlarmOnce) {
    const int intruder = ps->add_intruder(30);
    place(81, 30);
    // Empties the reports, so that 305 must come from the update that follows.
    spoken();
    marine(81)->update();
    EXPECT_LT(ps->crew_member(intruder)->get_health(), 100);
    EXPECT_EQ(ps->intruder_alert[2], 1);
    EXPECT_TRUE(said(spoken(), 305));
    place(82, 30);
    // The deck's alarm is already up, so a second marine joining the fight brings no second
    // report.
    marine(82)->update();
    EXPECT_FALSE(said(spoken(), 305));

    // The combat officer stands the alarm down once no boarder is left.
    officer_reports(*ps);
    EXPECT_EQ(ps->intruder_alert[2], 1);
    ps->kill_crew(intruder);
    officer_reports(*ps);
    EXPECT_EQ(ps->intruder_alert[2], 0);
}

TEST_F(Marines, KillingABoarderCanTakeAWoundedPrisoner) {
    // Draws: the foe (any but the top), the damage, then one in five for a prisoner.
    uint32_t seed = 0;
    // Repeats the fight's three draws in order. The first must not be 32767, the second may be
    // anything, and the third must divide by 5, which is the one in five for a prisoner.
    for (;; ++seed) {
        game::srand(seed);
        const int pick = game::rand();
        game::rand();
        if (pick != 32767 && game::rand() % 5 == 0) break;
    }
    const int intruder = ps->add_intruder(30);
    // With 1 point of health left the blow kills, whatever damage is drawn.
    ps->crew_member(intruder)->set_health(1);
    place(83, 30);
    // Seeded last, so that nothing done since the search can use up a draw meant for the fight.
    game::srand(seed);
    EXPECT_EQ(marine(83)->fight_intruders(), 1);
    EXPECT_TRUE(ps->crew_flags(intruder) & kPersonDead);
    // The prisoner is a new person in a slot of his own; the boarder he stands for stays dead in
    // the intruder's slot.
    const int prisoner = 157;
    ASSERT_TRUE(ps->crew_member(prisoner)->is_active());
    EXPECT_EQ(ps->crew_duty(prisoner), kDutyDetention);
    EXPECT_LT(ps->crew_member(prisoner)->get_health(), 71);
    EXPECT_EQ(ps->crew_member(prisoner)->target_compartment, 19);
}

TEST_F(Marines, AnInjuryCanCostTheKitTokenButNotTheReadyFlag) {
    MARINE_CLASS* m = marine(84);
    m->take_team_kit();
    int lost_at = 0;
    for (int hit = 1; hit <= 200 && !lost_at; ++hit) {
        // Losing the token is a matter of chance at each injury. Health is restored before each
        // hit, so the marine outlives the up to 200 hits that it may take.
        m->set_health(100);
        m->injure(1);
        if (m->team_token == 0) lost_at = hit;
    }
    EXPECT_GT(lost_at, 0);
    EXPECT_TRUE(m->flags() & kPersonReady);
}

}  // namespace
