// The officers' stations and return to duty, the commander, the copilot's
// announcement, cloning, and the medical officer's patients.
#include <map>

#include "player/officers.h"
#include "tests/player/crew/crew_life_fixture.h"

namespace {

// Covers the officers from their orders to their death and return: where each order sends them,
// how a dead officer is cloned tick by tick, and whom the medical officer can treat. Single
// officers are driven by assign_duty, update and on_event. cloning_update on the player state does
// the ship's side, cloning the medical officer while module 19 has power and, when he is alive,
// treating one patient a call. Patients draw on two stocks, inventory 25 for kits and 38 for
// decontaminants, so the tests set these first.
constexpr int16_t kMedibay = 17;

class Officers : public CrewLife {
protected:
    OFFICER_CLASS& officer(int i) { return static_cast<OFFICER_CLASS&>(crew(i)); }
};

}  // namespace

TEST_F(Officers, StationsAndQuartersByClass) {
    struct row {
        int crew_index;
        int16_t code, target;
    };
    const row rows[] = {
        {kChiefEngineer, kDutyOnStation, 30}, {kChiefEngineer, kDutyOffDuty, 15}, {kCombatOfficer, kDutyOnStation, 6},
        {kMedicalOfficer, kDutyOnStation, 17}, {kResearchEngineer, kDutyOnStation, 18}, {kCommsOfficer, kDutyOnStation, 3},
        {9, kDutyOnStation, 32},  {9, kDutyOffDuty, 9},  {9, 747, 61}, {9, 761, 59}, {9, 764, 62},
        {9, kDutyMedibay, kMedibay},
    };
    for (const row& r : rows) {
        // Everybody starts in compartment 4, which no row expects, so a matching target must come
        // from the order.
        PERSON_CLASS& p = standing(r.crew_index, 4);
        p.assign_duty(r.code);
        EXPECT_EQ(p.duty, r.code);
        EXPECT_EQ(p.target_compartment, r.target) << r.crew_index << " " << r.code;
    }
}

TEST_F(Officers, TheCommanderAndThePlaceholderOfficer) {
    replace(0, new ALTER_EGO_CLASS);
    PERSON_CLASS& commander = standing(0, 4);
    commander.assign_duty(kDutyOnStation);
    EXPECT_EQ(commander.target_compartment, 3);
    commander.assign_duty(761);
    // The target is still the 3 of the order before. For officer 9 the same code gives 59.
    EXPECT_EQ(commander.target_compartment, 3) << "no copilot's seat";
    commander.set_stress(40);
    commander.hunger = 300;
    // One update clears the commander's stress and hunger altogether, however high they were.
    commander.update();
    EXPECT_EQ(commander.get_stress(), 0);
    EXPECT_EQ(commander.hunger, 0);

    replace(3, new EMPTY_OFFICER_CLASS);
    PERSON_CLASS& empty = standing(3, 4);
    empty.assign_duty(kDutyOnStation);
    // The placeholder keeps the target of where he stands, although the order would send a real
    // officer to his station.
    EXPECT_EQ(empty.target_compartment, 4);
}

TEST_F(Officers, AFullyRestedOfficerGoesBackToHisStation) {
    PERSON_CLASS& chief = standing(kChiefEngineer, 15);
    // One point short of full health keeps him off duty; at 100 and without stress the next update
    // sends him back.
    chief.set_health(99);
    chief.update();
    EXPECT_EQ(chief.duty, kDutyOffDuty);
    chief.set_health(100);
    chief.set_stress(0);
    chief.update();
    EXPECT_EQ(chief.duty, kDutyOnStation);
    EXPECT_EQ(chief.target_compartment, 30);
}

TEST_F(Officers, AnUnfitCopilotIsReportedByTheMedicalOfficer) {
    PERSON_CLASS& pilot = standing(10, 9);
    pilot.assign_duty(762);
    EXPECT_TRUE(spoken().empty()) << "a healthy pilot";
    // The same order that was silent for a healthy pilot now brings report 345. The further order,
    // 763, adds no second one.
    pilot.set_stress(30);
    pilot.set_health(70);
    pilot.assign_duty(762);
    pilot.assign_duty(763);
    EXPECT_EQ(spoken(), rows{345}) << "once";
}

TEST_F(Officers, ACloneRevivesOnTheFourteenthTickWithItsRecruitSkill) {
    OFFICER_CLASS& pilot = officer(11);
    pilot.recruit(11);
    pilot.kit[300] = 7;
    // Raised away from the recruit's value, so that the fall back to base_skill after cloning can
    // be seen.
    pilot.skill = 90;
    pilot.kill();
    // Event 5 is one cloning tick. It counts only after event 2 has set the cloning flag.
    EXPECT_EQ(pilot.on_event(5), 0) << "no cloning flag: nothing happens";
    EXPECT_EQ(pilot.get_health(), 0);
    pilot.on_event(2);
    EXPECT_EQ(pilot.flags(), kPersonDead | kPersonCloning);
    // Thirteen ticks return 0 and bring the health to 90 while he is still dead; the fourteenth
    // returns 1 and revives him.
    for (int tick = 1; tick <= 13; ++tick) ASSERT_EQ(pilot.on_event(5), 0) << tick;
    EXPECT_EQ(pilot.get_health(), 90);
    EXPECT_EQ(pilot.on_event(5), 1);
    EXPECT_EQ(pilot.skill, pilot.base_skill);
    EXPECT_EQ(pilot.kit[300], 7) << "the old kit";
    EXPECT_EQ(pilot.duty, kDutyMedibay);
    EXPECT_TRUE(pilot.is_active());
}

TEST_F(Officers, TheModuleClonesTheMedicalOfficerWhilePowered) {
    OFFICER_CLASS& doctor = officer(kMedicalOfficer);
    doctor.kill();
    ps->power[19] = 20;  // the cloning module (a kind the class does not list)
    for (int minute = 1; minute <= 6; ++minute) ps->cloning_update();
    // Too little power suspends the cloning but does not cancel it: the progress of the six
    // minutes before is kept.
    ps->power[19] = 5;
    ps->cloning_update();
    EXPECT_EQ(doctor.flags(), kPersonDead | kPersonCloningSuspended) << "too little power";
    ps->power[19] = 20;
    // Seven more powered minutes make thirteen with the first six, the one at power 5 not
    // counting, so the call after the loop is the fourteenth.
    for (int minute = 8; minute <= 14; ++minute) ps->cloning_update();
    EXPECT_TRUE(doctor.flags() & kPersonCloning);
    ps->cloning_update();
    EXPECT_TRUE(doctor.is_active());
    EXPECT_EQ(doctor.current_compartment(), kMedibay);
    EXPECT_EQ(at(kMedibay)->occupant_count(), 1);
}

TEST_F(Officers, APlaceholderIsNeverCloned) {
    replace(kMedicalOfficer, new EMPTY_OFFICER_CLASS);
    // Dead and with the module powered, a real medical officer would start cloning here; the
    // placeholder keeps the dead flag alone.
    crew(kMedicalOfficer).kill();
    ps->power[19] = 20;
    ps->cloning_update();
    EXPECT_EQ(crew(kMedicalOfficer).flags(), kPersonDead);
}

TEST_F(Officers, TreatablePatients) {
    struct patient {
        const char* what;
        int health;
        int16_t flags, compartment, duty;
        int kits, decontaminants;
        bool treatable;
    };
    // One kit is enough for an injury or an infection, but radiation takes two decontaminants, so
    // a single one does not do. The patient must also be both in the medibay and on medibay duty,
    // and the last two rows each lack one of these.
    const patient cases[] = {
        {"injured", 60, 0, kMedibay, kDutyMedibay, 1, 0, true},
        {"injured, no kits", 60, 0, kMedibay, kDutyMedibay, 0, 0, false},
        {"healthy", 100, 0, kMedibay, kDutyMedibay, 1, 2, false},
        {"infected", 100, kPersonInfected, kMedibay, kDutyMedibay, 1, 0, true},
        {"radiated, one decontaminant", 100, kPersonRadiated, kMedibay, kDutyMedibay, 0, 1, false},
        {"radiated", 100, kPersonRadiated, kMedibay, kDutyMedibay, 0, 2, true},
        {"elsewhere", 60, 0, 16, kDutyMedibay, 1, 0, false},
        {"not admitted", 60, 0, kMedibay, kDutyOffDuty, 1, 0, false},
    };
    for (const patient& c : cases) {
        // Sets the person up afresh, so it has to come before the row's duty, health and flags,
        // which it would otherwise wipe out.
        PERSON_CLASS& p = standing(12, c.compartment);
        p.duty = c.duty;
        p.set_health(c.health);
        p.set_flags(c.flags);
        ps->inventory[25] = static_cast<int16_t>(c.kits);
        ps->inventory[38] = static_cast<int16_t>(c.decontaminants);
        EXPECT_EQ(ps->treatable_patients(), c.treatable ? 1 : 0) << c.what;
    }
}

TEST_F(Officers, EveryTreatablePatientHasTheSameChance) {
    crew(kMedicalOfficer).skill = 100;
    ps->inventory[25] = 1000;
    std::map<int, int> treated;
    for (int round = 0; round < 400; ++round) {
        for (int i : {13, 14}) {
            PERSON_CLASS& p = standing(i, kMedibay);
            p.duty = kDutyMedibay;
            p.set_health(60);
        }
        ps->cloning_update();
        // A recovery of 25 marks the one who was treated. The set-up at the start of each round
        // clears it, so a round adds one to the total.
        for (int i : {13, 14}) treated[i] += crew(i).recovery == 25;
    }
    EXPECT_EQ(treated[13] + treated[14], 400) << "someone every time";
    // An even choice gives about 200 each with a spread of 10, so 150 is far outside chance, while
    // a fixed preference for one patient would fail.
    EXPECT_GT(treated[13], 150);
    EXPECT_GT(treated[14], 150);
    // One kit for each of the 400 treatments: 1000 - 400 = 600.
    EXPECT_EQ(ps->inventory[25], 600);
}

TEST_F(Officers, CuredPatientsGoOffDuty) {
    crew(kMedicalOfficer).skill = 100;
    // Exactly what one radiated patient needs, so the stock must end at 0.
    ps->inventory[38] = 2;
    PERSON_CLASS& p = standing(13, kMedibay);
    p.duty = kDutyMedibay;
    p.set_flags(kPersonRadiated);
    ps->cloning_update();
    EXPECT_FALSE(p.flags() & kPersonRadiated);
    EXPECT_EQ(p.duty, kDutyOffDuty);
    EXPECT_EQ(ps->inventory[38], 0);
}
