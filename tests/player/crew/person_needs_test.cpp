// The base person model: recovery, injury, exposure, meals, the needs that
// interrupt a duty, the duty queue and the walking steps.
#include "player/officers.h"
#include "tests/player/crew/crew_life_fixture.h"

namespace {

// Puts one crew member at a time through the base person model and checks the state it leaves. A
// test usually takes a person from subject(), already standing in a chosen compartment, writes
// health, stress, flags or duty straight into it, then calls base_update() once per simulated
// minute or walk_step() once per step. The results show in the person's duty, its two queued
// duties and its target compartment, and in the occupant lists of the compartments. Setting
// integrity in ps->systems closes a compartment to walkers and occupants.
constexpr int16_t kPlanet = 107;
constexpr int16_t kGalley = 8;
constexpr int16_t kPersonnelQuarters = 9;
constexpr int16_t kMedibay = 17;

class PersonNeeds : public CrewLife {
protected:
    // A pilot (crew_index 9) as the test subject; the base model only.
    PERSON_CLASS& subject(int16_t id) { return standing(9, id); }
    // The qualified call runs PERSON_CLASS's own update even if the subject's class overrides it,
    // so no pilot behaviour mixes into the results.
    static void base_update(PERSON_CLASS& p) { p.PERSON_CLASS::update(); }
};

}  // namespace

TEST_F(PersonNeeds, RecoveryHealsFiveAMinuteThenTheRest) {
    PERSON_CLASS& p = crew(9);
    p.setup(9, false);  // in no compartment: no room rules apply
    p.duty = kDutyOffDuty;
    // Each update moves at most five points from recovery to health: 50 with 7 pending becomes 55
    // with 2, then 57 with 0.
    p.set_health(50);
    p.set_recovery(7);
    base_update(p);
    EXPECT_EQ(p.get_health(), 55);
    EXPECT_EQ(p.recovery, 2);
    base_update(p);
    EXPECT_EQ(p.get_health(), 57);
    EXPECT_EQ(p.recovery, 0);
}

TEST_F(PersonNeeds, InjuryKillsAtOrBelowTheDamage) {
    struct hit {
        int health, amount, left;
        bool dead;
    };
    // Damage equal to health kills, while one point less leaves 1. In the third row only the low
    // byte of the amount counts: 261 takes off 5, so 30 becomes 25.
    for (const hit h : {hit{30, 30, 0, true}, hit{30, 29, 1, false}, hit{30, 256 + 5, 25, false}}) {
        PERSON_CLASS& p = subject(3);
        p.set_health(h.health);
        p.injure(h.amount);
        EXPECT_EQ((p.flags() & kPersonDead) != 0, h.dead) << h.amount;
        EXPECT_EQ(p.get_health(), h.left) << h.amount;
    }
}

TEST_F(PersonNeeds, ThePlanetCanRadiateAndInfectInOneMinute) {
    PERSON_CLASS& p = subject(kPlanet);
    bool both = false;
    for (int minute = 0; minute < 2000 && !both; ++minute) {
        // Both flags have to come from a single update, so those of earlier minutes are cleared
        // first. Restoring health keeps the subject alive through the many tries.
        p.clear_flags(kPersonRadiated | kPersonInfected);
        p.set_health(100);
        base_update(p);
        both = (p.flags() & (kPersonRadiated | kPersonInfected)) == (kPersonRadiated | kPersonInfected);
    }
    EXPECT_TRUE(both);
}

TEST_F(PersonNeeds, AHungryPersonEatsAtAGalleyWithItsLastMeal) {
    ps->inventory[26] = 1;
    PERSON_CLASS& p = subject(kGalley);
    p.hunger = 500;
    for (int minute = 0; minute < 200 && p.hunger >= 480; ++minute) base_update(p);
    EXPECT_LT(p.hunger, 480);
    // The single meal in stock is still there after eating: the last one is not used up.
    EXPECT_EQ(ps->inventory[26], 1);
}

TEST_F(PersonNeeds, NeedsInterruptTheDutyForTheRightCompartment) {
    struct need {
        const char* what;
        int health, stress;
        int16_t flags;
        int16_t duty, target;
    };
    const need needs[] = {
        {"stressed: rest in the first reachable quarters", 100, 90, 0, kDutyOffDuty, kPersonnelQuarters},
        {"weak: the sick bay", 10, 0, 0, kDutyMedibay, kMedibay},
        {"infected: the sick bay", 100, 0, kPersonInfected, kDutyMedibay, kMedibay},
    };
    for (const need& n : needs) {
        PERSON_CLASS& p = subject(32);  // the flight deck
        // Gives the need a duty to interrupt; it must then wait in queued_duty_1 while the need is
        // seen to.
        p.assign_duty(kDutyOnStation);
        p.set_health(n.health);
        p.set_stress(n.stress);
        p.set_flags(n.flags);
        base_update(p);
        EXPECT_EQ(p.duty, n.duty) << n.what;
        EXPECT_EQ(p.target_compartment, n.target) << n.what;
        EXPECT_EQ(p.queued_duty_1, kDutyOnStation) << n.what;
    }
}

TEST_F(PersonNeeds, TheQueueKeepsTwoDutiesAndResumingEmptiesIt) {
    PERSON_CLASS& p = subject(32);
    p.duty = 1;
    p.push_duty(2, 32);
    p.push_duty(3, 32);
    // The queue holds two, so this push loses the oldest duty: 1 becomes 2 (1 waiting), then 3 (2,
    // 1 waiting), then 4 (3, 2 waiting).
    p.push_duty(4, 32);
    EXPECT_EQ(p.duty, 4);
    EXPECT_EQ(p.queued_duty_1, 3);
    EXPECT_EQ(p.queued_duty_2, 2);
    // Resuming takes the newest waiting duty, 3, and clears both slots, so the 2 behind it is
    // forgotten too.
    p.resume_duty();
    EXPECT_EQ(p.duty, 3);
    EXPECT_EQ(p.queued_duty_1, kDutyNone);
    EXPECT_EQ(p.queued_duty_2, kDutyNone);
    p.push_duty(5, 32);
    p.drop_duty(5);
    EXPECT_EQ(p.duty, 3) << "dropping the current duty resumes the queued one";
}

TEST_F(PersonNeeds, AFitPersonResumesItsDutyUnlessHeldInPlace) {
    // Duty 12 waits behind each of these. One update brings it back from off duty, but a person on
    // 879 stays there however fit.
    for (const int16_t held : {int16_t{kDutyOffDuty}, int16_t{879}}) {
        PERSON_CLASS& p = subject(32);
        p.duty = 12;
        p.push_duty(held, 32);
        base_update(p);
        EXPECT_EQ(p.duty, held == 879 ? 879 : 12) << held;
    }
}

TEST_F(PersonNeeds, DutiesSendThePersonToTheirCompartments) {
    struct table_row {
        int16_t code, target;
    };
    for (const table_row r : {table_row{745, 59}, table_row{748, 62}, table_row{860, 17}, table_row{861, 19},
                              table_row{842, 75}, table_row{883, 91}, table_row{12, 32}}) {
        PERSON_CLASS& p = subject(32);
        p.PERSON_CLASS::assign_duty(r.code);
        EXPECT_EQ(p.target_compartment, r.target) << r.code;
    }
}

TEST_F(PersonNeeds, AWalkerLeavesEachCompartmentHeCrosses) {
    PERSON_CLASS& p = subject(kPersonnelQuarters);
    p.head_to(kMedibay);
    LOCATION* quarters = at(kPersonnelQuarters);
    // Counted before the walk, because the compartment is not empty to begin with and only the
    // difference shows the arrival.
    const int in_medibay = at(kMedibay)->occupant_count();  // the medical officer
    int steps = 0;
    // The bound of 20 steps ends the loop if the walker never arrives; the check after it then
    // fails instead of the test hanging.
    while (p.current_compartment() != kMedibay && steps++ < 20) {
        LOCATION* before = p.get_location();
        p.walk_step();
        // A step may leave the walker where he is. Only after a real change of compartment must
        // the old one have dropped him from its list.
        if (p.get_location() == before) continue;
        for (auto* n = before->occupants.first; n; n = n->next) EXPECT_NE(n->item, &p) << before->get_name();
    }
    EXPECT_EQ(p.current_compartment(), kMedibay);
    EXPECT_EQ(at(kMedibay)->occupant_count(), in_medibay + 1);
    EXPECT_EQ(quarters->occupant_count(), 0);
}

TEST_F(PersonNeeds, TheEleventhRefusalInARowGivesTheWalkUp) {
    PERSON_CLASS& p = subject(4);        // deck 1 mid corridor
    p.head_to(5);                        // the transporter room next door
    ps->systems[6].integrity = 5;        // its main system: nobody may enter
    // Ten refusals leave the target at 5. The eleventh sets it to compartment 4, where the person
    // already stands, which ends the walk.
    for (int refusal = 1; refusal <= 10; ++refusal) p.walk_step();
    EXPECT_EQ(p.target_compartment, 5);
    p.walk_step();
    EXPECT_EQ(p.target_compartment, 4);
    EXPECT_EQ(p.current_compartment(), 4);
}

TEST_F(PersonNeeds, AnUnusableCompartmentSendsItsOccupantsNextDoor) {
    PERSON_CLASS& p = subject(5);
    ps->systems[6].integrity = 5;
    p.on_event(6);
    EXPECT_EQ(p.current_compartment(), 4);
    EXPECT_EQ(at(5)->occupant_count(), 0);
}
