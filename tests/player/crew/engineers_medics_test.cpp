// System engineers' repairs and decontamination, flight engineers' bays and
// the medics' treatment.
#include "player/crew_hands.h"
#include "player/player_state.h"
#include "tests/player/crew/visitors_fixture.h"
#include "world/random.h"

namespace {

// Gives orders to system engineers, flight engineers and medics and checks where they head and
// what one or more updates achieve. An order sets the duty and a target compartment, and the work
// itself happens in update or treat_patients once the person stands in the right place. The
// generator is seeded after the base set-up, so that the draws repeat from run to run.
class EngineersMedics : public VisitorsFixture {
protected:
    void SetUp() override {
        VisitorsFixture::SetUp();
        game::srand(21);
    }
};

TEST_F(EngineersMedics, SystemEngineersHeadForTheirWork) {
    struct order {
        int16_t code;
        int16_t target;
    };
    const order orders[] = {{744, 30}, {0x7fff, 11}, {1, 3}, {17, 17}, {738, 1}, {739, 16}, {740, 31}, {741, 52}, {742, 13}, {860, 17}};
    for (const order& o : orders) {
        // Each order is given in the same compartment, so no row depends on where the one before
        // left him.
        place(17, 13);
        engineer(0)->assign_duty(o.code);
        EXPECT_EQ(engineer(0)->get_duty(), o.code);
        EXPECT_EQ(engineer(0)->target_compartment, o.target) << o.code;
    }
}

TEST_F(EngineersMedics, ADeadEngineerIgnoresOrders) {
    engineer(1)->kill();
    engineer(1)->assign_duty(1);
    EXPECT_EQ(engineer(1)->get_duty(), kDutyOffDuty);
    EXPECT_TRUE(engineer(1)->flags() & kPersonDead);
}

TEST_F(EngineersMedics, ARepairTargetAdmitsItsEngineer) {
    // The pod is filled so that a free place cannot explain the admission: with the repair order
    // for system 25 he may enter, and back on station the same full pod refuses him.
    for (int i = 0; i < 5; ++i) place(77 + i, 23);  // the weapons pod holds five
    ps->systems[25].integrity = 5;
    place(17, 22);
    engineer(0)->assign_duty(25);
    EXPECT_TRUE(engineer(0)->can_use(at(23)));
    engineer(0)->assign_duty(kDutyOnStation);
    EXPECT_FALSE(engineer(0)->can_use(at(23)));
}

TEST_F(EngineersMedics, DecontaminationMovesOnToTheNextZone) {
    at(16)->set_flags(kLocContaminated);
    at(31)->set_flags(kLocContaminated);
    place(17, 16);
    engineer(0)->assign_duty(739);
    // One update cleans the zone he stands in and turns his target to the next contaminated one,
    // without irradiating him.
    engineer(0)->update();
    EXPECT_FALSE(at(16)->is_contaminated());
    EXPECT_EQ(engineer(0)->target_compartment, 31);
    EXPECT_FALSE(engineer(0)->flags() & kPersonRadiated);
}

TEST_F(EngineersMedics, FlightEngineersGoToTheirBays) {
    put(37, new FLIGHT_ENGINEER_CLASS);
    // Fetched after put, so that the pointer is to the new flight engineer and not to the slot's
    // former person.
    PERSON_CLASS* fe = ps->crew_member(37);
    place(37, 32);
    const int16_t orders[][2] = {{744, 32}, {0x7fff, 11}, {793, 59}, {796, 62}, {809, 53}};
    for (const auto& o : orders) {
        fe->assign_duty(o[0]);
        EXPECT_EQ(fe->target_compartment, o[1]) << o[0];
    }
}

// A seed whose first draw picks patient k of two.
uint32_t seed_picking(int k) {
    // The loop has no other end than a match, so k must be a value that the draw can give, here 0
    // or 1.
    for (uint32_t seed = 0;; ++seed) {
        game::srand(seed);
        if (static_cast<int>(rand_float(2)) == k) return seed;
    }
}

TEST_F(EngineersMedics, MedicsTreatFromARandomPatientOn) {
    put(57, new MEDIC_CLASS);
    auto* medic = static_cast<MEDIC_CLASS*>(ps->crew_member(57));
    place(57, 17);
    place(77, 17);
    place(78, 17);
    for (int k : {0, 1}) {
        for (int i : {77, 78}) {
            ps->crew_member(i)->set_health(60);
            // A mark for "not treated": a treatment leaves 5 to 15 here, so a recovery still at 99
            // means the patient was passed over.
            ps->crew_member(i)->recovery = 99;
        }
        // The search has already used up the matching draw; seeding again makes it the first one
        // that the treatment sees.
        game::srand(seed_picking(k));
        medic->treat_patients();
        // From patient 0 the medic treats 77 and then 78. From patient 1 he treats 78 and does not
        // wrap round to 77, so 78 is treated in both passes.
        EXPECT_EQ(ps->crew_member(77)->recovery == 99, k == 1) << k;
        const int16_t second = ps->crew_member(78)->recovery;
        EXPECT_GE(second, 5);
        EXPECT_LE(second, 15);
    }
}

TEST_F(EngineersMedics, NoTreatmentOnAPlanet) {
    put(57, new MEDIC_CLASS);
    place(57, 107);
    place(77, 107);
    ps->crew_member(77)->set_health(40);
    for (int minute = 0; minute < 20; ++minute) ps->crew_member(57)->update();
    EXPECT_EQ(ps->crew_member(77)->recovery, 0);
}

}  // namespace
