// Crew person classes: set-up, death, recruitment, flags, save records and
// the condition shown on the displays.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "player/crew_hands.h"
#include "player/hostiles.h"
#include "player/location.h"
#include "player/marines.h"
#include "player/officers.h"
#include "shell/byte_reader.h"
#include "world/random.h"

namespace {

// Drives the person classes directly, without a player record: objects are built on the spot,
// taken through init, setup, recruit, kill and restore, and then asked for their flags, duty, kit
// and compartment. Saving is checked by writing a person into a ByteWriter and looking at the
// bytes, their number or what another object reads back. Values drawn at random are tested against
// ranges or under a fixed seed. The display tests write the stored flags straight into the object,
// so the texts and colours are checked apart from the rules for setting flags.
size_t record_size(const PERSON_CLASS& p) {
    ByteWriter out;
    p.save(out);
    return out.size();
}

}  // namespace

TEST(Person, SaveRecordSizesByClass) {
    // The sizes add up by layer. The plain person takes 952 bytes, an officer adds 2 (954) and a
    // pilot 9 more (963). A guest adds 20 to the plain record, room for a name of 19 characters
    // and its terminator.
    const std::pair<std::unique_ptr<PERSON_CLASS>, size_t> rows[] = {
        {std::make_unique<SYSTEM_ENGINEER_CLASS>(), 952}, {std::make_unique<MEDIC_CLASS>(), 952},
        {std::make_unique<INTRUDER_CLASS>(), 952},        {std::make_unique<CHIEF_ENGINEER_CLASS>(), 954},
        {std::make_unique<MARINE5_CLASS>(), 954},         {std::make_unique<ROGUE_CLASS>(), 963},
        {std::make_unique<ALTER_EGO_CLASS>(), 963},       {std::make_unique<GUEST_CLASS>(), 972},
    };
    // The class name in the message tells which row failed, since the sizes repeat.
    for (const auto& [person, size] : rows) EXPECT_EQ(record_size(*person), size) << typeid(*person).name();
}

TEST(Person, PilotRecordReadsBackItsOwnFieldsFirst) {
    game::srand(11);
    SCORPION_CLASS pilot;
    pilot.recruit(9);
    pilot.sorties = 12;
    pilot.kills = 300;
    pilot.pilot_reserved = 7;
    // A high kit row with a negative count shows that the counts are stored signed and that rows
    // far down the kit are saved too.
    pilot.kit[461] = -5;
    pilot.away_site = 44;
    ByteWriter out;
    pilot.save(out);
    EXPECT_EQ(out.data()[0], pilot.rating_1);
    EXPECT_EQ(out.data()[9], pilot.base_skill);  // the officer's two bytes follow the pilot's nine
    EXPECT_EQ(out.data()[11], pilot.skill);      // then the person's record

    // The record is read into a different pilot class on purpose: the layout is shared, and the
    // bytes do not depend on which pilot wrote them.
    NIGHTWING_CLASS back;
    ByteReader in(out.data().data(), out.size());
    back.load(in);
    // Nothing left over means load takes exactly as many bytes as save wrote; a field added to one
    // side alone would break this.
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(back.rating_2, pilot.rating_2);
    EXPECT_EQ(back.kills, 300);
    EXPECT_EQ(back.pilot_reserved, 7);
    EXPECT_EQ(back.base_skill, pilot.base_skill);
    EXPECT_EQ(back.crew_index, 9);
    EXPECT_EQ(back.kit[461], -5);
    // This count was issued by recruit, not set by the test.
    EXPECT_EQ(back.kit[25], 2);
    EXPECT_EQ(back.away_site, 44);
    EXPECT_EQ(back.flags(), kPersonActive);
}

TEST(Person, SetupMakesALivingPersonAndKeepsTheKitWhenAsked) {
    MEDIC_CLASS medic;
    medic.init();
    // Row 38 is an ordinary kit row, while rows 25 and 26 belong to the basic issue that setup
    // writes afresh. Keeping the kit therefore preserves the 9 but turns the 7 into 1.
    medic.kit[38] = 9;
    medic.kit[25] = 7;
    medic.set_flags(kPersonInfected | kPersonErrand);
    medic.setup(60, true);
    // Setup replaces the flags instead of adding to them, so the infection and the errand are
    // gone.
    EXPECT_EQ(medic.flags(), kPersonActive);
    EXPECT_EQ(medic.kit[38], 9);
    EXPECT_EQ(medic.kit[25], 1);
    EXPECT_EQ(medic.kit[26], 2);
    EXPECT_EQ(medic.get_duty(), kDutyNone);
    EXPECT_EQ(medic.get_health(), 100);
    EXPECT_GE(medic.skill, 5);
    EXPECT_LE(medic.skill, 20);
    // Without keeping, the kit is emptied first and the basic issue put in afterwards; the other
    // order would lose row 26.
    medic.setup(60, false);
    EXPECT_EQ(medic.kit[38], 0);
    EXPECT_EQ(medic.kit[26], 2);
}

TEST(Person, KillEndsCloningAndLeavesVacantSlotsAlone) {
    COMBAT_OFFICER_CLASS officer;
    officer.recruit(5);
    officer.set_flags(kPersonCloning);
    officer.kill();
    // Exactly the dead flag: neither the active nor the cloning mark survives the kill.
    EXPECT_EQ(officer.flags(), kPersonDead);
    EXPECT_EQ(officer.get_stress(), 100);
    EXPECT_EQ(officer.get_duty(), kDutyOffDuty);

    // After init the slot is vacant, and killing a vacant slot must not turn it into a dead
    // person.
    officer.init();
    officer.kill();
    EXPECT_EQ(officer.flags(), kPersonVacant);
    EXPECT_STREQ(person_condition_text(officer), "VACANT");
}

TEST(Person, PlaceholdersAreDeadAndNotReal) {
    std::unique_ptr<PERSON_CLASS> slots[] = {
        std::make_unique<EMPTY_OFFICER_CLASS>(), std::make_unique<EMPTY_PILOT_CLASS>(),
        std::make_unique<EMPTY_SYSTEM_ENGINEER_CLASS>(), std::make_unique<EMPTY_FLIGHT_ENGINEER_CLASS>(),
        std::make_unique<EMPTY_MEDIC_CLASS>(), std::make_unique<EMPTY_MARINE_CLASS>(),
        std::make_unique<EMPTY_GUEST_CLASS>(), std::make_unique<EMPTY_PRISONER_CLASS>()};
    for (auto& p : slots) {
        SCOPED_TRACE(typeid(*p).name());
        // Each cast yields null for an object of another class, so a placeholder is recruited
        // through the interfaces it really has. Even after recruitment it must read as dead.
        if (auto* o = dynamic_cast<OFFICER_CLASS*>(p.get())) o->recruit(1);
        if (auto* e = dynamic_cast<SYSTEM_ENGINEER_CLASS*>(p.get())) e->recruit(17);
        if (auto* e = dynamic_cast<FLIGHT_ENGINEER_CLASS*>(p.get())) e->recruit(37);
        if (auto* m = dynamic_cast<MEDIC_CLASS*>(p.get())) m->recruit(57);
        if (auto* m = dynamic_cast<MARINE_CLASS*>(p.get())) m->recruit(77);
        if (auto* g = dynamic_cast<GUEST_CLASS*>(p.get())) g->recruit(117, "Ann");
        if (auto* q = dynamic_cast<EMPTY_PRISONER_CLASS*>(p.get())) q->recruit(157);
        EXPECT_FALSE(p->is_real());
        EXPECT_STREQ(person_condition_text(*p), "DEAD");
        // A placeholder refuses recovery: 25 is asked for and 0 stays.
        p->set_recovery(25);
        EXPECT_EQ(p->recovery, 0);
    }
    // Positions 6 and 5 follow the order of the list above. The guest keeps its fixed name
    // although it was recruited as "Ann", and the marine's corps 0 lies outside the 1 to 7 of the
    // real marines.
    EXPECT_STREQ(static_cast<GUEST_CLASS&>(*slots[6]).name, "Empty Guest");
    EXPECT_EQ(static_cast<MARINE_CLASS&>(*slots[5]).corps(), 0);
}

TEST(Person, RecruitmentDrawsWithinItsRanges) {
    // Each seed from 1 to 59 repeats the same draws on every run, so a range that is overstepped
    // fails again in the same way.
    for (uint32_t seed = 1; seed < 60; ++seed) {
        game::srand(seed);
        TACTICAL_OFFICER_CLASS officer;
        officer.recruit(8);
        EXPECT_GE(officer.skill, 15);
        EXPECT_LE(officer.skill, 26);
        // The drawn skill is also kept as the base value, which return_to_duty goes back to later.
        EXPECT_EQ(officer.skill, officer.base_skill);

        ALTER_EGO_CLASS commander;
        commander.recruit(0);
        EXPECT_GE(commander.rating_1, 5);
        EXPECT_LE(commander.rating_2, 16);
        EXPECT_EQ(commander.rating_1, commander.base_rating_1);
        EXPECT_EQ(commander.kit[302], 4);
        EXPECT_EQ(commander.kit[339], 2);

        GUEST_CLASS guest;
        guest.recruit(120, "Visitor");
        EXPECT_GE(guest.skill, 35);
        EXPECT_LE(guest.skill, 81);

        SYSTEM_ENGINEER_CLASS engineer;
        engineer.recruit(17);
        int tools = 0;
        // The tools are spread over twelve kit rows by chance, so the sum is fixed at 5 but the
        // single rows are not.
        for (int row = 83; row <= 94; ++row) tools += engineer.kit[row];
        EXPECT_EQ(tools, 5);
        EXPECT_EQ(engineer.kit[116], 1);
    }
}

TEST(Person, MarineCorpsAndKits) {
    struct row {
        int order, corps;
        int16_t item, count;
    };
    // The order a marine is made by is not its corps number: orders 1 and 2 give corps 2 and 1,
    // and from 3 to 7 the two agree. The last two columns name a kit row and the count that
    // recruitment puts there, such as 16 in row 96 for order 6.
    const row rows[] = {{1, 2, 341, 1}, {2, 1, 344, 1}, {3, 3, 334, 1}, {4, 4, 331, 1},
                        {5, 5, 325, 1}, {6, 6, 96, 16}, {7, 7, 25, 16}};
    for (const row& r : rows) {
        std::unique_ptr<MARINE_CLASS> m(marine_make(r.order));
        ASSERT_NE(m, nullptr);
        // A leftover countdown is planted to show that recruit resets it.
        m->deploy_countdown = 5;
        m->recruit(80);
        EXPECT_EQ(m->corps(), r.corps) << r.order;
        EXPECT_EQ(m->kit[r.item], r.count) << r.order;
        EXPECT_EQ(m->deploy_countdown, 0);
    }
    // Order 8 is past the last corps and yields null, so a caller has to check the result.
    EXPECT_EQ(marine_make(8), nullptr);
    // The temporary owner lives until the end of the statement: the cast looks at a live object,
    // which is then freed.
    EXPECT_NE(dynamic_cast<MARINE2_CLASS*>(std::unique_ptr<MARINE_CLASS>(marine_make(3)).get()), nullptr);
}

TEST(Person, RestoreAndReturnToDutyOfAPilot) {
    game::srand(3);
    LACE_CLASS pilot;
    pilot.recruit(13);
    // The draw is noted before restore raises the rating to 100, for comparison after the return
    // to duty.
    const uint8_t drawn = pilot.base_rating_1;
    pilot.kill();
    pilot.set_flags(kPersonCloning | kPersonInfected);
    // Restore brings the dead pilot back with full ratings and skill, and drops the cloning and
    // infection marks along with the death.
    pilot.restore();
    EXPECT_EQ(pilot.rating_1, 100);
    EXPECT_EQ(pilot.skill, 100);
    EXPECT_EQ(pilot.flags(), kPersonActive);
    EXPECT_EQ(pilot.get_duty(), kDutyOffDuty);

    pilot.kill();
    // Return to duty also revives, but from the base values: the 100 given by restore is replaced
    // by the number first drawn. The pilot comes back with medibay duty and in no compartment.
    pilot.return_to_duty();
    EXPECT_EQ(pilot.rating_1, drawn);
    EXPECT_EQ(pilot.skill, pilot.base_skill);
    EXPECT_EQ(pilot.get_duty(), kDutyMedibay);
    EXPECT_EQ(pilot.flags(), kPersonActive);
    EXPECT_EQ(pilot.get_location(), nullptr);
}

TEST(Person, HostilityByClassAndDuty) {
    INTRUDER_CLASS intruder;
    // An intruder is hostile from setup on, whereas guests and prisoners become so through the
    // escaped duty alone.
    intruder.setup(200, false);
    EXPECT_EQ(intruder.flags(), kPersonActive | kPersonHostile);

    GUEST_CLASS guest;
    guest.recruit(117, "Ann");
    PRISONER_CLASS prisoner;
    prisoner.setup(160, false);
    EXPECT_EQ(guest.flags() & kPersonHostile, 0);
    EXPECT_EQ(prisoner.flags() & kPersonHostile, 0);
    guest.assign_duty(kDutyEscaped);
    prisoner.assign_duty(kDutyEscaped);
    EXPECT_NE(guest.flags() & kPersonHostile, 0);
    EXPECT_NE(prisoner.flags() & kPersonHostile, 0);

    EMPTY_PRISONER_CLASS empty;
    empty.init();
    EXPECT_EQ(empty.flags() & kPersonVacant, 0);  // a search for vacant prisoner slots skips it
}

TEST(Person, EngineersAtWorkAreNotMarkedRadiated) {
    SYSTEM_ENGINEER_CLASS engineer;
    engineer.recruit(20);
    engineer.assign_duty(12);  // repairing component 12
    // A duty that is a component number means repair work, and during it a request for just the
    // radiation mark is ignored.
    engineer.set_flags(kPersonRadiated);
    EXPECT_EQ(engineer.flags() & kPersonRadiated, 0);
    engineer.set_flags(kPersonRadiated | kPersonInfected);  // not exactly the radiation mark
    EXPECT_NE(engineer.flags() & kPersonRadiated, 0);
    // The mark is taken off again so that the last check can succeed only through the new
    // set_flags call.
    engineer.clear_flags(kPersonRadiated);
    engineer.assign_duty(kDutyOffDuty);
    engineer.set_flags(kPersonRadiated);
    EXPECT_NE(engineer.flags() & kPersonRadiated, 0);
}

TEST(Person, GuestNamesAreCutTo19Characters) {
    GUEST_CLASS guest;
    // These are exactly 19 letters, A to S, the longest name kept whole; the 26 letters below end
    // at the same S.
    guest.recruit(117, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_STREQ(guest.name, "ABCDEFGHIJKLMNOPQRS");
    guest.recruit(117, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_STREQ(guest.name, "ABCDEFGHIJKLMNOPQRS");
    // Clearing gives the placeholder name as well as the vacant flag.
    guest.clear();
    EXPECT_STREQ(guest.name, "- - -");
    EXPECT_EQ(guest.flags(), kPersonVacant);
}

TEST(Person, EmptiedOrMovedPersonLeavesItsOldCompartment) {
    // Both compartments are declared before the medic, so the medic is destroyed while they still
    // exist. The first argument is the number that current_compartment reports.
    LOCATION galley(8, 100, 0, "GALLEY", -1, nullptr, nullptr);
    LOCATION quarters(9, 30, 0x8, "PERSONNEL QTRS 1", -1, nullptr, nullptr);
    MEDIC_CLASS medic;
    medic.recruit(57);
    medic.enter(&galley);
    EXPECT_EQ(galley.occupant_count(), 1);
    EXPECT_EQ(medic.current_compartment(), 8);

    // Entering a second compartment takes the person out of the first, so nobody is counted in two
    // places.
    medic.enter(&quarters);
    EXPECT_EQ(galley.occupant_count(), 0);
    EXPECT_EQ(quarters.occupant_count(), 1);

    // Emptying the slot removes the occupant too, and -1 then stands for no compartment.
    medic.init();
    EXPECT_EQ(quarters.occupant_count(), 0);
    EXPECT_EQ(medic.current_compartment(), -1);

    medic.setup(57, false);
    medic.enter(&galley);
    // This second setup finds the medic inside the galley and must remove them; a compartment
    // would otherwise go on counting someone who is no longer there.
    medic.setup(57, false);
    EXPECT_EQ(galley.occupant_count(), 0);

    medic.enter(&galley);
    medic.kill();
    EXPECT_EQ(galley.occupant_count(), 0);
}

TEST(Person, ConditionTextsAndColours) {
    struct row {
        int16_t flags;
        const char* text;
        uint32_t colour;
    };
    // Infection and radiation come before readiness in the texts, and their colour wins over the
    // ready colour. A suspended cloning reads like a running one. With no flags at all the text is
    // that of a vacant slot, but the colour is that of an active person.
    const row rows[] = {
        {kPersonActive | kPersonInfected | kPersonRadiated | kPersonReady, "RA/IN/RD", 0xffff7300},
        {kPersonActive | kPersonRadiated | kPersonReady, "RAD/RDY", 0xffff7300},
        {kPersonActive | kPersonRadiated, "RADIATED", 0xffff7300},
        {kPersonActive | kPersonInfected | kPersonReady, "INF/RDY", 0xffff7300},
        {kPersonActive | kPersonInfected, "INFECTED", 0xffff7300},
        {kPersonActive | kPersonReady, "READY", 0xff55ff55},
        {kPersonDead | kPersonCloning, "CLONING", 0xffffd2b9},
        {kPersonDead | kPersonCloningSuspended, "CLONING", 0xffffd2b9},
        {kPersonActive, "ACTIVE", 0xff55ff55},
        {kPersonDead, "DEAD", 0xff555555},
        {kPersonVacant, "VACANT", 0xffaaaaaa},
        {0, "VACANT", 0xff55ff55},
    };
    MEDIC_CLASS p;
    for (const row& r : rows) {
        // The field is written directly because set_flags adds to what is there and may refuse a
        // mark.
        p.stored_flags = r.flags;
        EXPECT_STREQ(person_condition_text(p), r.text) << r.flags;
        EXPECT_EQ(person_condition_colour(p), r.colour) << r.flags;
    }

    p.stored_flags = kPersonActive;
    p.set_stress(50);
    p.set_health(95);
    EXPECT_EQ(person_colour(p), 0xffffff00u);  // stress between 11 and 85
    // A stress of 5 is under the band that starts at 11, so the duty decides the colour from here
    // on.
    p.set_stress(5);
    p.duty = kDutyMedibay;
    EXPECT_EQ(person_colour(p), 0xffffff00u);  // the duty colour
    p.duty = 744;
    EXPECT_EQ(person_colour(p), 0xff55ffffu);
    // Low health outranks the duty colour: the duty is still 744, yet the colour changes. The
    // person nevertheless remains available.
    p.set_health(14);
    EXPECT_EQ(person_colour(p), 0xffff0000u);
    EXPECT_TRUE(person_available(p));
}
