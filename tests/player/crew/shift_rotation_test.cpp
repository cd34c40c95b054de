// The shift rotation of the marines, medics and engineers.
#include <algorithm>

#include "player/crew/shift_rotation.h"
#include "player/crew_hands.h"
#include "player/player_state.h"
#include "tests/player/crew/visitors_fixture.h"
#include "world/random.h"

namespace {

// Runs crew_rotation() for one crew at a time, then counts who holds which duty and looks for the
// rows spoken. SetUp gives members 77 to 116 the same rested, healthy, off-duty start, and each
// test changes just the members its case needs. Duty 858 stands for the marines' search and the
// medics' rounds, and stress decides who can be called and who is sent off. The system engineer
// tests instead damage systems and check which one the watch is sent to, and the flight engineer
// test sets the states of the fighters.
class Rotation : public VisitorsFixture {
protected:
    void SetUp() override {
        VisitorsFixture::SetUp();
        // A fixed seed makes any random choice in the rotation the same on every run.
        game::srand(5);
        for (int i = 77; i <= 116; ++i) set(i, kDutyOffDuty, 0);
    }
    // Writes the duty field directly instead of through assign_duty(), so the member simply holds
    // that duty when the rotation looks at it.
    void set(int i, int16_t duty, int stress, int health = 100) {
        PERSON_CLASS* p = ps->crew_member(i);
        p->duty = duty;
        p->set_stress(stress);
        p->set_health(health);
    }
    int with_duty(int first, int last, int16_t duty) {
        int n = 0;
        for (int i = first; i <= last; ++i) n += ps->crew_duty(i) == duty;
        return n;
    }
    static bool said(const rows& r, int row) { return std::find(r.begin(), r.end(), row) != r.end(); }
};

TEST_F(Rotation, MarinesSearchWhileBoardersAreLoose) {
    for (int i = 77; i <= 86; ++i) set(i, kDutyOnStation, 0);
    ps->add_intruder(30);
    // Discards whatever boarding the intruder caused to be spoken, so that the rows read below
    // come from the rotation alone.
    spoken();
    crew_rotation(*ps, rotation_crew::marines);
    // Five go searching, and the watch of ten is filled again from the thirty who were off duty
    // with no stress.
    EXPECT_EQ(with_duty(77, 116, 858), 5);
    EXPECT_EQ(with_duty(77, 116, kDutyOnStation), 10) << "the watch is made up again from the rested";
    const rows first = spoken();
    EXPECT_TRUE(said(first, 300));
    EXPECT_TRUE(said(first, 301));
    EXPECT_FALSE(said(first, 299));
    EXPECT_FALSE(said(first, 302));

    // Gone: the searchers keep searching until they tire, the alarm ends.
    ps->kill_crew(197);
    crew_rotation(*ps, rotation_crew::marines);
    EXPECT_EQ(with_duty(77, 116, 858), 5);
    EXPECT_FALSE(checklist_has(300));
}

TEST_F(Rotation, AnEscapedPrisonerIsReportedAndSearchedFor) {
    const int prisoner = ps->add_prisoner(19);
    // Only the duty marks the prisoner as escaped. This brings row 299, while row 300 belongs to
    // boarders.
    ps->crew_member(prisoner)->duty = kDutyEscaped;
    crew_rotation(*ps, rotation_crew::marines);
    EXPECT_EQ(with_duty(77, 116, 858), 5);
    const rows r = spoken();
    EXPECT_TRUE(said(r, 299));
    EXPECT_FALSE(said(r, 300));
}

TEST_F(Rotation, TiredWorkersAreRelievedByTheWatchThenTheRestedElseSentOff) {
    struct relief {
        const char* name;
        int16_t fresh_duty;
        int fresh_stress;
        int16_t fresh_after;
    };
    const relief cases[] = {
        {"a fit watch takes over", kDutyOnStation, 0, 858},
        {"a ready member takes over", kDutyOffDuty, 0, 858},
        {"nobody fresh: the tired one just rests", kDutyOffDuty, 20, kDutyOffDuty},
    };
    for (const relief& c : cases) {
        // Leaves member 78 as the only possible relief, since stress 20 is too much to be called.
        // Member 77 goes off duty in all three cases; 78 takes over the search only with stress 0.
        for (int i = 77; i <= 116; ++i) set(i, kDutyOffDuty, 20);  // resting, not ready
        set(77, 858, 30);                                           // tired searcher
        set(78, c.fresh_duty, c.fresh_stress);
        crew_rotation(*ps, rotation_crew::marines);
        EXPECT_EQ(ps->crew_duty(77), kDutyOffDuty) << c.name;
        EXPECT_EQ(ps->crew_duty(78), c.fresh_after) << c.name;
    }
}

TEST_F(Rotation, ACrewAllRestingKeepsNobodyOnWatch) {
    // Stress 16 already keeps a resting member from being called, so when the tired member 80 goes
    // off nobody replaces him.
    for (int i = 77; i <= 116; ++i) set(i, kDutyOffDuty, 16);
    set(80, kDutyOnStation, 40);  // a tired watch goes off too
    crew_rotation(*ps, rotation_crew::marines);
    EXPECT_EQ(with_duty(77, 116, kDutyOnStation), 0);
    EXPECT_EQ(with_duty(77, 116, kDutyOffDuty), 40);
}

TEST_F(Rotation, MedicsMakeRoundsAndKeepAWatch) {
    for (int i = 57; i <= 76; ++i) {
        // put() installs a new object in the slot, so the duty, stress and health have to be set
        // after it.
        put(i, new MEDIC_CLASS);
        set(i, kDutyOffDuty, 0);
    }
    crew_rotation(*ps, rotation_crew::medics);
    EXPECT_EQ(with_duty(57, 76, 858), 5);
    // Five on rounds and five on watch make the ten. The marines differ: they keep ten on watch
    // besides their five searchers.
    EXPECT_EQ(with_duty(57, 76, kDutyOnStation), 5) << "searchers count towards the ten";
    EXPECT_FALSE(said(spoken(), 343));

    for (int i = 57; i <= 76; ++i) set(i, kDutyOffDuty, 50);
    crew_rotation(*ps, rotation_crew::medics);
    EXPECT_TRUE(said(spoken(), 343)) << "nobody on rounds";
}

TEST_F(Rotation, TheChiefEngineerSendsTheWatchToTheMostUrgentRepair) {
    struct urgent {
        const char* name;
        int damaged[3];
        int32_t reactor_module;
        int expected;
    };
    // Each row damages two systems and names the one to be repaired first; -1 fills the unused
    // place. The second and third rows have the same damage, and only the reactor module turns the
    // choice from 51 to 14.
    const urgent cases[] = {
        {"the core before life support", {14, 54, -1}, 0, 54},
        {"the reactor before life support", {14, 51, -1}, 0, 51},
        {"an upgraded reactor waits", {14, 51, -1}, 440, 14},
        {"auxiliary life support before the engine", {52, 5, -1}, 0, 5},
        {"any other carrier system", {40, 33, -1}, 0, 33},
    };
    for (const urgent& c : cases) {
        // Mends everything first, or damage from the previous row could still attract the
        // engineers.
        for (int s = 0; s < kCarrierSystems; ++s) ps->systems[s].integrity = 100, ps->systems[s].status = 1;
        for (int d : c.damaged)
            if (d >= 0) ps->systems[d].integrity = 50;
        carrier_->upgrades[0] = {c.reactor_module};
        for (int e = 0; e < 20; ++e) engineer(e)->duty = kDutyOnStation;
        // Skill 35 is enough to send the watch out; the next test shows that 34 is not.
        ps->crew_member(kChiefEngineer)->skill = 35;
        crew_rotation(*ps, rotation_crew::system_engineers);
        EXPECT_EQ(ps->engineers_on(c.expected), 20) << c.name;
    }
}

TEST_F(Rotation, AnUnskilledChiefSendsNobody) {
    ps->systems[14].integrity = 50;
    ps->crew_member(kChiefEngineer)->skill = 34;
    crew_rotation(*ps, rotation_crew::system_engineers);
    EXPECT_EQ(ps->engineers_on(14), 0);
    EXPECT_EQ(ps->engineers_available(), 20);
}

TEST_F(Rotation, FlightEngineersServiceTheFightersBeingReadied) {
    for (int i = 37; i <= 56; ++i) {
        put(i, new FLIGHT_ENGINEER_CLASS);
        set(i, kDutyOnStation, 0);
    }
    ps->fc[0].state = 7;   // readying
    ps->fc[1].state = 6;   // ready: its engineers are released
    set(56, 794, 0);
    set(55, 794, 40);
    crew_rotation(*ps, rotation_crew::flight_engineers);
    EXPECT_EQ(with_duty(37, 56, 793), 2);
    // Both engineers leave duty 794 because fighter 1 is ready, but stress decides where they go:
    // 56 with none joins the watch, 55 with 40 goes off duty.
    EXPECT_EQ(ps->crew_duty(56), kDutyOnStation);
    EXPECT_EQ(ps->crew_duty(55), kDutyOffDuty);
    EXPECT_TRUE(said(spoken(), 293)) << "nobody was off duty";
}

}  // namespace
