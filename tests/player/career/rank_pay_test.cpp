// Rank and pay from the career points, the pay clock, violations, the
// credit balance and the navigation targets.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "player/texts/announcements.h"
#include "tests/player/career/career_fixture.h"

namespace {

class RankAndPay : public CareerTest {
protected:
    // Race 1 with caste 2 is the pair that is paid and that loses points for violations. The tests
    // start from it and change one or the other to reach the exceptions.
    void SetUp() override {
        CareerTest::SetUp();
        start_career();
        ps->race = 1;
        ps->caste = 2;
    }
};

TEST_F(RankAndPay, RankAndPayFollowThePointsCasteAndMode) {
    struct row {
        int16_t career, caste, mode;
        int32_t points;
        int16_t rank;
        uint32_t pay;
    };
    // The rows sit on the edges of the rules. With career 0, 24999 points give rank 0 and 25000
    // give rank 1, while career 2 has rank 1 at 15000. Mode 1 lifts the pay of rank 0 from 75000
    // to 90000. Caste 13 has neither rank nor pay, even with 300000 points, and negative points
    // still count as rank 0.
    const row rows[] = {
        {0, 2, 0, 24999, 0, 75000},   {0, 2, 1, 24999, 0, 90000},  {0, 2, 0, 25000, 1, 125000},
        {0, 0, 1, 100000, 3, 375000}, {0, 1, 0, 250000, 4, 500000}, {2, 6, 0, 15000, 1, 125000},
        {5, 2, 1, 99999, 3, 375000},  {0, 13, 0, 300000, 0, 0},     {0, 2, 0, -5, 0, 75000},
    };
    for (const row& r : rows) {
        ps->career = r.career;
        ps->caste = r.caste;
        ps->mode = r.mode;
        ps->career_points = r.points;
        EXPECT_EQ(ps->update_rank(), r.rank) << r.career << "/" << r.caste << "/" << r.points;
        EXPECT_EQ(ps->pay, r.pay) << r.career << "/" << r.caste << "/" << r.points;
    }
}

TEST_F(RankAndPay, CourtMartialKeepsRankAndPay) {
    ps->rank = 3;
    ps->pay = 300000;
    // Status 1 freezes both values. With 0 points an ordinary update would drop the rank to 0.
    ps->status = 1;
    ps->career_points = 0;
    EXPECT_EQ(ps->update_rank(), 3);
    EXPECT_EQ(ps->pay, 300000u);
}

TEST_F(RankAndPay, PayDayComesEvery720Minutes) {
    ps->career_points = 1000;
    ps->update_rank();
    ps->credits = 0;
    // After 719 calls the clock is one minute short, so nothing may be paid yet. The 720th call
    // pays and sets the clock back to zero.
    for (int minute = 0; minute < 719; ++minute) ps->pay_update();
    EXPECT_EQ(ps->credits, 0);
    ps->pay_update();
    EXPECT_EQ(ps->credits, 40000);
    EXPECT_EQ(ps->pay_minutes, 0);
}

TEST_F(RankAndPay, NoPayWhenCourtMartialledInDebtOrOutsideTheService) {
    struct row {
        int16_t status, caste;
        int32_t points;
    };
    // Each row breaks one condition and keeps the others good: the status, then points below zero,
    // then caste 13. The debt is one of career points, not of credits.
    for (const row& r : {row{1, 2, 1000}, row{0, 2, -1}, row{0, 13, 1000}}) {
        ps->status = r.status;
        ps->caste = r.caste;
        ps->career_points = r.points;
        ps->credits = 7;
        // One minute short of a pay day, so the single call below would pay if the row allowed it.
        ps->pay_minutes = 719;
        ps->pay_update();
        EXPECT_EQ(ps->credits, 7) << r.status << "/" << r.caste << "/" << r.points;
    }
}

TEST_F(RankAndPay, CreditsNeverWrapAround) {
    ps->credits = 500;
    ps->add_credits(-800);
    EXPECT_EQ(ps->credits, 0);
    // Adding 1000 here would overflow a signed 64-bit value, which is undefined in C++. The limit
    // has to be checked before the addition, not afterwards.
    ps->credits = std::numeric_limits<int64_t>::max() - 10;
    ps->add_credits(1000);
    EXPECT_EQ(ps->credits, std::numeric_limits<int64_t>::max());
    // A pay day on a full balance stays full.
    ps->pay_minutes = 719;
    ps->pay_update();
    EXPECT_EQ(ps->credits, std::numeric_limits<int64_t>::max());
}

TEST_F(RankAndPay, ViolationsCostALawfulTerranCareerPoints) {
    ps->career_points = 200;
    // A violation costs 100 points, as the later step from 1000 to 800 for two of them shows.
    // Three would cost 300, but only 200 are there, so the points stop at 0.
    ps->add_violations(3);
    EXPECT_EQ(ps->violations, 3);
    EXPECT_EQ(ps->career_points, 0);
    EXPECT_EQ(ps->violations_changed, 1);
    ps->career_points = 1000;
    // Taking away more violations than there are stops at 0, and forgiven violations give no
    // points back.
    ps->add_violations(-5);
    EXPECT_EQ(ps->violations, 0);
    EXPECT_EQ(ps->career_points, 1000);
    ps->add_violations(2);
    EXPECT_EQ(ps->career_points, 800);

    // Other races and castes answer to no one.
    for (auto [race, caste] : {std::pair{2, 2}, std::pair{1, 6}}) {
        ps->race = static_cast<int16_t>(race);
        ps->caste = static_cast<int16_t>(caste);
        ps->add_violations(4);
        // The count stays at the 2 left from before instead of rising to 6, so for these people
        // the call changes neither value.
        EXPECT_EQ(ps->violations, 2);
        EXPECT_EQ(ps->career_points, 800);
    }
}

TEST_F(RankAndPay, TargetsToggleAndTheJumpTargetIsReportedOnce) {
    ps->set_nav_target("VEGA");
    EXPECT_STREQ(ps->Setnavpoint, "VEGA");
    // Setting the target that is already set clears it, so a caller that repeats a request undoes
    // it.
    ps->set_nav_target("VEGA");
    EXPECT_STREQ(ps->Setnavpoint, "");
    ps->set_nav_target("A NAME LONGER THAN ITS FIELD");
    // The name is cut to leave one byte for the terminator.
    EXPECT_EQ(std::strlen(ps->Setnavpoint), sizeof ps->Setnavpoint - 1);
    ps->clear_nav_target();
    EXPECT_STREQ(ps->Setnavpoint, "");

    // The count is taken here because starting the career may already have queued messages, so
    // only the difference matters.
    const int queued = comms_count();
    ps->set_jump_target("SOL");
    EXPECT_STREQ(ps->Sethsdnavpoint, "SOL");
    EXPECT_EQ(comms_count(), queued + 1);
    EXPECT_TRUE(checklist_has(180));
    ps->set_jump_target("SOL");
    EXPECT_STREQ(ps->Sethsdnavpoint, "");
    // Clearing the jump target by naming it again queues no second message.
    EXPECT_EQ(comms_count(), queued + 1);

    ps->set_location_name("TERRA");
    EXPECT_STREQ(ps->Currentloc, "TERRA");
}

}  // namespace
