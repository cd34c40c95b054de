// The player object's crew table: operations by crew_index and group counts.
#include <gtest/gtest.h>

#include <cstring>

#include "player/crew_hands.h"
#include "player/hostiles.h"
#include "player/player_state.h"

namespace {

// A record whose every slot holds a vacant medic, until a test recruits some.
class CrewTable : public testing::Test {
protected:
    // The record is raw zeroed memory, with no constructor run. Filling the whole crew table with
    // vacant medics means that a lookup in it finds an object and not null.
    void SetUp() override {
        ps_ = static_cast<player_state*>(::operator new(sizeof(player_state)));
        std::memset(static_cast<void*>(ps_), 0, sizeof *ps_);
        for (PERSON_CLASS*& p : ps_->crew) {
            auto* medic = new MEDIC_CLASS;
            medic->init();
            p = medic;
        }
    }
    // The crew objects go first, while the table that points to them still exists, and then the
    // raw memory. One test has already freed the record by then, so player_state_free must accept
    // a record it has emptied before.
    void TearDown() override {
        player_state_free(ps_);
        ::operator delete(ps_);
    }
    // The cast holds because SetUp puts a medic in every slot. The lookup goes by crew_index,
    // which differs from the slot number above 36.
    MEDIC_CLASS& at(int crew_index) { return static_cast<MEDIC_CLASS&>(*ps_->crew_member(crew_index)); }
    void activate(int crew_index) { at(crew_index).recruit(static_cast<int16_t>(crew_index)); }

    player_state* ps_ = nullptr;
};

}  // namespace

TEST_F(CrewTable, GroupsCountTheirActivePeople) {
    // These are the first and last indexes of the groups, and 197 lies just past the counted
    // prisoners. All of them are medics, so the counts depend on the index and not on the class.
    for (int i : {0, 8, 9, 16, 17, 36, 37, 56, 57, 76, 77, 116, 117, 156, 157, 196, 197}) activate(i);
    at(8).kill();
    // Raw slot 40 is one of slots 37 to 46, which no crew_index reaches.
    ps_->crew[40]->setup(0, false);  // an extra engineer slot: in no group
    EXPECT_EQ(ps_->officers_present(), 1);
    EXPECT_EQ(ps_->pilots_present(), 2);
    EXPECT_EQ(ps_->system_engineers_present(), 2);
    EXPECT_EQ(ps_->flight_engineers_present(), 2);
    EXPECT_EQ(ps_->medics_present(), 2);
    EXPECT_EQ(ps_->marines_present(), 2);
    EXPECT_EQ(ps_->guests_present(), 2);
    EXPECT_EQ(ps_->prisoners_present(), 2);
}

TEST_F(CrewTable, ErrandsAreCountedAmongThePresent) {
    for (int i : {3, 50, 120, 200}) {
        activate(i);
        at(i).set_flags(kPersonErrand);
    }
    at(120).kill();
    at(121).set_flags(kPersonErrand);  // vacant
    // Of the five marked, 120 is dead and 121 vacant, leaving 3, 50 and 200. They are numbered
    // from 0 in index order, and 255 reports that there are no more.
    EXPECT_EQ(ps_->flagged_count(), 3);
    EXPECT_EQ(ps_->nth_flagged(0), 3);
    EXPECT_EQ(ps_->nth_flagged(2), 200);
    EXPECT_EQ(ps_->nth_flagged(3), 255);
}

TEST_F(CrewTable, OperationsByIndexAndTheNoneIndex) {
    activate(0);
    activate(60);
    EXPECT_EQ(ps_->crew_flags(255), kPersonVacant);
    EXPECT_EQ(ps_->crew_duty(255), 0x7fff);
    // Index 255 stands for nobody, so these four calls must pass without touching a crew member.
    ps_->crew_injure(255, 50);
    ps_->kill_crew(255);
    ps_->assign_duty(255, 744);
    ps_->crew_set_flags(255, kPersonInfected);

    ps_->crew_set_flags(60, kPersonInfected);
    EXPECT_EQ(ps_->crew_flags(60), kPersonActive | kPersonInfected);
    ps_->cure_infection(60);
    EXPECT_EQ(ps_->crew_flags(60), kPersonActive);
    ps_->assign_duty(60, 744);
    EXPECT_EQ(ps_->crew_duty(60), 744);
    ps_->crew_recover(60);
    EXPECT_EQ(at(60).recovery, 25);
    // An injury of 60 takes health from 100 to 40 and raises stress by the same amount.
    ps_->crew_injure(60, 60);
    EXPECT_EQ(at(60).get_health(), 40);
    EXPECT_EQ(at(60).get_stress(), 60);
    EXPECT_EQ(ps_->crew_colour(60), 0xff55ff55u);

    ps_->status = 1;
    EXPECT_TRUE(ps_->commander_on_duty());
    // Index 0 is the commander, whose death also moves the player's status from 1 to 2.
    ps_->kill_crew(0);
    EXPECT_EQ(ps_->status, 2);
    EXPECT_FALSE(ps_->commander_on_duty());
    EXPECT_EQ(ps_->crew_colour(0), 0xff555555u);
}

TEST_F(CrewTable, FreeingDeletesEveryCrewObject) {
    player_state_free(ps_);
    for (PERSON_CLASS* p : ps_->crew) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(ps_->compartments, nullptr);
}
