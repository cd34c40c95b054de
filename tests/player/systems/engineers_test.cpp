// The system engineers on repairs and decontamination, and when their
// repairs end.
#include "player/person.h"
#include "player/player_state.h"
#include "tests/player/systems/systems_fixture.h"

namespace {

// Lists, in ascending order, the numbers of the engineers whose duty is the given component.
// Numbers 0 to 19 are the regular engineers and 20 to 29 the extra ones.
class Engineers : public SystemsFixture {
protected:
    std::vector<int> on(int component) {
        std::vector<int> list;
        for (int e = 0; e < 30; ++e)
            if (engineer(e)->get_duty() == component) list.push_back(e);
        return list;
    }
};

// assign_engineers takes the total wanted, not a change. Of the 20 regulars one is dead and one
// busy, so asking for 19 yields 18, with engineer 0 called from off duty. Lowering the total to 1
// releases from the highest number down, which leaves engineer 0 although he joined last.
TEST_F(Engineers, TheIdleComeFirstAndTheLastGoBackFirst) {
    engineer(0)->duty = kDutyOffDuty;
    engineer(1)->kill();
    engineer(2)->duty = 12;  // busy elsewhere
    ps->game_minute = 5000;
    ps->assign_engineers(3, 3);
    EXPECT_EQ(on(3), (std::vector<int>{3, 4, 5})) << "engineers on station before the one off duty";
    EXPECT_EQ(ps->systems[3].assigned_minute, 5000u);
    ps->assign_engineers(3, 19);
    EXPECT_EQ(on(3).size(), 18u) << "never the dead nor the busy: those there are";
    EXPECT_EQ(ps->engineers_available(), 0);
    ps->assign_engineers(3, 1);
    EXPECT_EQ(on(3), std::vector<int>{0});
    EXPECT_EQ(engineer(19)->get_duty(), kDutyOnStation);
    ps->game_minute = 6000;
    ps->assign_engineers(3, 1);
    EXPECT_EQ(ps->systems[3].assigned_minute, 5000u) << "no change, nothing recorded";
}

// Unlike assign_engineers, set_engineers and set_extra_engineers take a change: 2 less 5 stops at
// 0, and 3 less 1 leaves two extra engineers at work and 8 of 10 available.
TEST_F(Engineers, TheScheduleFollowsTheCount) {
    ps->set_engineers(7, 2);
    EXPECT_EQ(ps->engineers_on(7), 2);
    EXPECT_EQ(ps->systems[7].status, kSystemUnderRepair);
    ps->set_engineers(7, -5);
    EXPECT_EQ(ps->engineers_on(7), 0);
    EXPECT_EQ(ps->systems[7].status, kSystemSuspended);
    ps->set_extra_engineers(7, 3);
    EXPECT_EQ(ps->extra_engineers_on(7), 3);
    EXPECT_EQ(ps->engineers_on(7), 0) << "the extra engineers are counted apart";
    EXPECT_EQ(on(7), (std::vector<int>{20, 21, 22}));
    ps->set_extra_engineers(7, -1);
    EXPECT_EQ(engineer(22)->get_duty(), kDutyOffDuty) << "an extra engineer goes back off duty";
    EXPECT_EQ(ps->extra_engineers_available(), 8);
}

TEST_F(Engineers, ARepairEndsByItsTicksSharedOutAmongTheWorkers) {
    ps->game_minute = 100;
    ps->systems[7].repair_left = 90;
    EXPECT_EQ(ps->repair_done_time(7), 0u) << "nobody works on it";
    ps->assign_engineers(7, 2);
    ps->assign_extra_engineers(7, 1);
    // 90 ticks shared by three workers take 30 minutes, counted from minute 100.
    EXPECT_EQ(ps->repair_done_time(7), 130u);
}

TEST_F(Engineers, ADecontaminationTeamIsReleasedWhenItsZoneIsClean) {
    ::system_record before[kCarrierSystems];
    // A raw copy of all the records, compared at the end to catch a write to any of them.
    std::memcpy(before, ps->systems, sizeof before);
    at(5)->set_flags(kLocContaminated);
    // 738 is the duty of zone 0's team. It lies beyond the carrier's systems, so the assignment
    // must not touch a system record.
    ps->assign_engineers(738, 2);
    ps->decon_team[0] = 1;
    ps->release_decon_teams();
    EXPECT_EQ(ps->engineers_on(738), 2) << "zone 0 is still contaminated";
    ps->decontaminate_zone(0);
    ps->release_decon_teams();
    EXPECT_EQ(ps->engineers_on(738), 0);
    EXPECT_EQ(ps->decon_team[0], 0);
    EXPECT_EQ(engineer(0)->get_duty(), kDutyOnStation);
    EXPECT_EQ(std::memcmp(before, ps->systems, sizeof before), 0) << "decontamination has no system record";
}

}  // namespace
