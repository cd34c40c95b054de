// The transporter: refusals, beaming down and back up, and losses.
#include <string>

#include "player/player_state.h"
#include "tests/player/crew/visitors_fixture.h"
#include "world/random.h"

namespace {

// Checks transport_deploy() and transport_extract() by the text they return and by where people
// end up. SetUp gives the carrier a transporter control and enough power, and on_pad() puts a
// member in compartment 5 with duty 841; deploying takes people who have both. They go to
// compartment 107 with duty 859 and the place number in away_site. Extracting brings back those
// who wait there with duty 882 for the same place, so the tests set that duty by hand.
class Transporter : public VisitorsFixture {
protected:
    void SetUp() override {
        VisitorsFixture::SetUp();
        carrier_->power.push_back({"transporter control", 10, 20});
        // Ten is just enough: the refusal test lowers it to 9 and is told that power is lacking.
        ps->power[4] = 10;
    }
    // Marine i stands on the transporter.
    void on_pad(int i) {
        place(i, 5);
        ps->crew_member(i)->duty = 841;
    }
};

TEST_F(Transporter, RefusalsInOrder) {
    struct refusal {
        const char* breaks;
        void (*apply)(player_state&);
        const char* text;
    };
    const refusal cases[] = {
        {"no crew", [](player_state& p) { p.crew_member(1)->duty = p.crew_member(8)->duty = kDutyOffDuty; },
         "PAPI_TPNEEDCREW"},
        {"room destroyed", [](player_state& p) { p.systems[6].integrity = 14; }, "PAPI_TPDESTROYED"},
        {"no power", [](player_state& p) { p.power[4] = 9; }, "PAPI_TPNEEDPOWER"},
        {"tactical down", [](player_state& p) { p.systems[12].integrity = 14; }, "PAPI_TPNEEDTACTICAL"},
    };
    // Broken from the last check to the first: each newly broken one is reported first.
    on_pad(77);
    // Nothing is mended between passes, so the faults pile up. At k = 0 all four stand, and the
    // missing crew is the one reported.
    for (int k = 3; k >= 0; --k) {
        cases[k].apply(*ps);
        EXPECT_EQ(std::string(ps->transport_deploy(1300)), cases[k].text) << cases[k].breaks;
        EXPECT_EQ(std::string(ps->transport_extract(1300)), cases[k].text) << cases[k].breaks;
    }
    EXPECT_EQ(ps->crew_duty(77), 841);
    EXPECT_TRUE(listed(5, 77));
}

TEST_F(Transporter, OneCrewOfficerSuffices) {
    // Member 8 is still on duty and can work the transporter alone; the refusal for lack of crew
    // needs both 1 and 8 away.
    ps->crew_member(1)->duty = kDutyOffDuty;
    on_pad(77);
    EXPECT_EQ(std::string(ps->transport_deploy(1300)), "PAPI_TPPERSONDEPLOYED");
}

TEST_F(Transporter, DeployBeamsThePadDownAndEmptiesTheHold) {
    on_pad(77);
    on_pad(78);
    ps->crew_member(79)->duty = 841;  // assigned, but not in the room
    place(79, 4);
    ps->hold[30] = 5;
    ps->hold_space = 200;
    EXPECT_EQ(std::string(ps->transport_deploy(1300)), "2 PAPI_TPPEOPLEDEPLOYED");
    for (int i : {77, 78}) {
        PERSON_CLASS* p = ps->crew_member(i);
        EXPECT_EQ(p->get_duty(), 859);
        EXPECT_EQ(p->away_site, 1300);
        EXPECT_TRUE(listed(107, i));
        // One listing in all shows that the person was moved and not left behind in the
        // transporter room as well.
        EXPECT_EQ(listed_anywhere(i), 1);
    }
    EXPECT_EQ(ps->crew_duty(79), 841);
    EXPECT_EQ(ps->hold[30], 0);
    EXPECT_EQ(ps->hold_space, 1500);
    EXPECT_EQ(at(5)->occupant_count(), 0);
}

TEST_F(Transporter, ExtractBringsBackThoseWaitingAtThePlace) {
    // The fixture leaves slot 160 vacant, so it needs setting up before it can stand for a person
    // on the planet.
    ps->crew_member(160)->setup(160, false);
    for (int i : {5, 90, 160}) {
        ps->move_person(ps->crew_member(i), 107);
        ps->crew_member(i)->duty = 882;
        ps->crew_member(i)->set_away_site(1300);
    }
    ps->move_person(ps->crew_member(91), 107);
    ps->crew_member(91)->duty = 882;
    // Member 91 differs from the others only in the place, so the place alone must keep him out of
    // the first extraction.
    ps->crew_member(91)->set_away_site(1400);
    EXPECT_EQ(std::string(ps->transport_extract(1300)), "3 PAPI_TPPEOPLEEXTRACTED");
    EXPECT_EQ(ps->crew_duty(5), kDutyOnStation) << "an officer returns to station";
    EXPECT_EQ(ps->crew_duty(90), kDutyOffDuty);
    EXPECT_EQ(ps->crew_duty(160), kDutyOnStation);
    EXPECT_FALSE(listed(107, 90));
    EXPECT_EQ(ps->crew_member(91)->current_compartment(), 107) << "another place waits";

    ps->move_person(ps->crew_member(91), 107);
    EXPECT_EQ(std::string(ps->transport_extract(1400)), "PAPI_TPPERSONEXTRACTED");
    // The call before has already fetched member 91, so nobody waits at 1400 any more.
    EXPECT_EQ(std::string(ps->transport_extract(1400)), "PAPI_TPNOBODY");
}

TEST_F(Transporter, ADamagedTransporterLosesAboutOneInTen) {
    game::srand(11);
    int dead = 0, beamed = 0;
    for (int run = 0; run < 400; ++run) {
        ps->systems[6].integrity = 25;
        // Member 77 may have died or been beamed down in the run before, so he is made anew and
        // put back on the pad.
        ps->crew_member(77)->setup(77, false);
        on_pad(77);
        const std::string text = ps->transport_deploy(1300);
        if (ps->crew_member(77)->flags() & kPersonDead) {
            ++dead;
            EXPECT_EQ(text, "PAPI_TPMALFUNCTION 1 PAPI_TPDEAD");
        } else {
            ++beamed;
        }
    }
    // One in ten of 400 runs is about 40 deaths. The limits of 15 and 70 lie far enough to either
    // side to allow for chance.
    EXPECT_GT(dead, 15);
    EXPECT_LT(dead, 70);
    // Above 25 integrity nobody is lost.
    ps->systems[6].integrity = 26;
    for (int run = 0; run < 50; ++run) {
        ps->crew_member(77)->setup(77, false);
        on_pad(77);
        ps->transport_deploy(1300);
        EXPECT_FALSE(ps->crew_member(77)->flags() & kPersonDead);
    }
}

}  // namespace
