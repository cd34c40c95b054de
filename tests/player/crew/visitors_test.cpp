// Visitors coming aboard and leaving, and moves between compartments.
#include <cstring>

#include "player/player_state.h"
#include "tests/player/crew/visitors_fixture.h"

namespace {

using Visitors = VisitorsFixture;

// Brings guests, prisoners and intruders aboard through the player state and follows them through
// the occupant lists. Each kind has its own forty slots, starting at 117, 157 and 197, and the add
// calls return the slot taken, or 255 for a guest when none is free. Later tests release or kill
// people to free slots again, then move members between compartments, where a person may be listed
// only once.
TEST_F(Visitors, NewcomersMakeTheirCompartmentHome) {
    const int guest = ps->add_guest("Ambassador Orr", 12);
    ASSERT_EQ(guest, 117);
    EXPECT_STREQ(static_cast<GUEST_CLASS*>(ps->crew_member(guest))->name, "Ambassador Orr");
    EXPECT_EQ(ps->crew_duty(guest), kDutyOffDuty);
    EXPECT_TRUE(listed(12, guest));

    const int prisoner = ps->add_prisoner(19);
    ASSERT_EQ(prisoner, 157);
    EXPECT_EQ(ps->crew_duty(prisoner), kDutyOffDuty);
    EXPECT_FALSE(ps->crew_flags(prisoner) & kPersonHostile);

    const int intruder = ps->add_intruder(30);
    ASSERT_EQ(intruder, 197);
    EXPECT_EQ(ps->crew_duty(intruder), kDutyEscaped);
    EXPECT_TRUE(ps->crew_flags(intruder) & kPersonHostile);
    EXPECT_TRUE(at(30)->status_flags() & kLocHostile);
}

TEST_F(Visitors, APlaceOnAPlanetWaitsDeployedInPlanet) {
    // 1207 is a place on a planet and not a compartment, so the guest is kept in compartment 107
    // with the place in away_site.
    const int guest = ps->add_guest("Scout", 1207);
    ASSERT_NE(guest, 255);
    PERSON_CLASS* p = ps->crew_member(guest);
    EXPECT_EQ(p->current_compartment(), 107);
    EXPECT_EQ(p->get_duty(), 859);
    EXPECT_EQ(p->away_site, 1207);
}

TEST_F(Visitors, SlotsAreVacantFirstThenDeadAndNeverPlaceholders) {
    for (int i = 117; i <= 156; ++i) ps->add_guest("Guest", 12);
    EXPECT_EQ(ps->add_guest("One more", 12), 255) << "all forty hold living guests";
    EXPECT_EQ(ps->guests_present(), 40);

    ps->kill_crew(130);
    ps->release_guest(140);  // vacant again
    // The vacant slot 140 is taken before the dead guest's 130, although 130 has the lower number;
    // the next newcomer gets 130.
    EXPECT_EQ(ps->add_guest("Next", 12), 140);
    EXPECT_EQ(ps->add_guest("After", 12), 130);

    // A placeholder slot stands for a berth the carrier lacks.
    put(117, new EMPTY_GUEST_CLASS);
    // Slot 117 is now empty but only a placeholder, so the next guest passes over it and takes the
    // dead guest's 118.
    ps->crew_member(117)->init();
    ps->kill_crew(118);
    EXPECT_EQ(ps->add_guest("Late", 12), 118);
}

TEST_F(Visitors, LeavingTakesThePersonOffTheOccupants) {
    const int guest = ps->add_guest("Leaving", 12);
    const int prisoner = ps->add_prisoner(19);
    ps->release_guest(guest);
    ps->clear_person_a(prisoner);
    EXPECT_EQ(listed_anywhere(guest), 0);
    EXPECT_EQ(listed_anywhere(prisoner), 0);
    // Releasing a guest also resets the name, so the slot no longer carries the old one.
    EXPECT_STREQ(static_cast<GUEST_CLASS*>(ps->crew_member(guest))->name, "- - -");
    EXPECT_EQ(at(12)->occupant_count(), 0);
}

TEST_F(Visitors, MovesKeepAPersonInOneCompartment) {
    place(77, 10);
    ps->place_crew(77, 6);
    EXPECT_FALSE(listed(10, 77)) << "placing aboard takes the person out of its old compartment";
    EXPECT_TRUE(listed(6, 77));

    EXPECT_TRUE(ps->move_person(ps->crew_member(77), 5));
    EXPECT_EQ(listed_anywhere(77), 1);
    EXPECT_TRUE(listed(5, 77));
}

TEST_F(Visitors, AFullCompartmentRefusesButPlanetAndSpaceNever) {
    for (int i = 78; i < 88; ++i) place(i, 5);  // the transporter room holds 10
    place(77, 6);
    // With ten inside, the move returns false and leaves the person where he was, in compartment
    // 6.
    EXPECT_FALSE(ps->move_person(ps->crew_member(77), 5));
    EXPECT_TRUE(listed(6, 77));
    for (int id : {107, 108}) {
        EXPECT_TRUE(ps->move_person(ps->crew_member(77), id)) << id;
        EXPECT_TRUE(listed(id, 77));
    }
}

TEST_F(Visitors, OutOfTableIndexesAreIgnored) {
    // 255 is what add_guest() returns when it finds no slot, so passing that answer on must do
    // nothing. The other calls try a negative index, a far too large one and 237, one past the
    // last intruder slot.
    ps->release_guest(255);
    ps->clear_person_b(-3);
    ps->send_off_duty(400);
    ps->place_crew(237, 6);
    EXPECT_EQ(at(6)->occupant_count(), 0);
}

}  // namespace
