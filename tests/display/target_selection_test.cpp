/*
 * Checks how the player's target is chosen from the radar contacts: by stepping through them, by
 * keeping or dropping the current one, by nearness to the nose and by distance under a rule. Each
 * test starts with the carrier at the origin facing +x and four objects around it. A test that
 * moves or hides an object after a radar call sets radar_contact_count to -1, so that the contacts
 * are gathered afresh.
 */
#include <gtest/gtest.h>

#include "display/targeting/target_selection.h"
#include "tests/display/targeting_fixture.h"

namespace {

using namespace targeting_test;

class TargetSelection : public TargetingFixture {
protected:
    void SetUp() override {
        TargetingFixture::SetUp();
        // The order of these calls is the order in which cycling meets the objects: a_, b_,
        // beacon_, c_.
        a_ = &add(kCraft, vec3d(1000, 0, 0));
        b_ = &add(kCraft, vec3d(0, 1000, 0), kHostileCaste);
        beacon_ = &add(kNavigation, vec3d(-1000, 0, 0));
        c_ = &add(kMissile, vec3d(1000, 10, 0), kHostileCaste);
    }
    dynamic* target() const { return carrier().target; }
    dynamic *a_ = nullptr, *b_ = nullptr, *beacon_ = nullptr, *c_ = nullptr;
};

TEST_F(TargetSelection, CyclingStepsThroughTheContactsTheFocusedDisplayOffers) {
    carrier().display_focus = 0;  // centre: everything but navigation objects
    radar_cycle_target(kCycleNext);
    EXPECT_EQ(target(), a_);
    EXPECT_EQ(view().camera_subject, a_) << "the pick is also the camera subject";
    radar_cycle_target(kCycleNext);
    EXPECT_EQ(target(), b_);
    radar_cycle_target(kCycleNext);
    EXPECT_EQ(target(), c_) << "the navigation object is skipped";
    radar_cycle_target(kCycleNext);
    EXPECT_EQ(target(), a_) << "after the last comes the first";
    radar_cycle_target(kCyclePrevious);
    EXPECT_EQ(target(), c_);

    carrier().target = nullptr;
    radar_cycle_target(kCyclePrevious);
    EXPECT_EQ(target(), c_) << "previous with no target takes the last";

    carrier().display_focus = 1;  // left: navigation objects only
    // The target is still c_ at first, which this display does not offer; after that the sole
    // navigation object is its own successor.
    for (int i = 0; i < 3; ++i) {
        radar_cycle_target(kCycleNext);
        EXPECT_EQ(target(), beacon_);
    }
}

TEST_F(TargetSelection, CyclingByClassSkipsContactsOfTheTargetsClass) {
    carrier().target = a_;
    radar_cycle_target(kCycleNextClass);
    // b_ is a craft like a_, so the step passes it and lands on the missile. Going back from the
    // missile, b_ is the first craft met.
    EXPECT_EQ(target(), c_);
    radar_cycle_target(kCyclePreviousClass);
    EXPECT_EQ(target(), b_);
}

TEST_F(TargetSelection, KeepDropsATargetNoLongerOnTheRadarUnlessLocked) {
    carrier().target = a_;
    radar_cycle_target(kCycleKeep);
    EXPECT_EQ(target(), a_);
    a_->status = kStatusHidden;
    radar_contact_count = -1;
    carrier().target_lock = 1;
    radar_cycle_target(kCycleKeep);
    EXPECT_EQ(target(), a_) << "a locked target stays";
    // Nothing but the lock changes here, which shows that the lock alone held the target.
    carrier().target_lock = 0;
    radar_cycle_target(kCycleKeep);
    EXPECT_EQ(target(), nullptr);
}

TEST_F(TargetSelection, AheadPicksTheContactNearestTheNoseAndIgnoresThoseBehind) {
    radar_get_ahead_target();
    EXPECT_EQ(target(), a_) << "the contact on the nose axis, not the later one just beside it";

    carrier().target = b_;
    // The beacon is already behind and b_ lies exactly abeam, so no contact is left with a
    // positive x.
    a_->position = c_->position = vec3d(-1000, 5, 0);
    radar_contact_count = -1;
    radar_get_ahead_target();
    EXPECT_EQ(target(), b_) << "nothing ahead: the target stays";
}

TEST_F(TargetSelection, NearestPicksTheClosestCandidateOfTheRule) {
    dynamic& close_hostile = add(kCraft, vec3d(300, 0, 0), kHostileCaste);
    EXPECT_TRUE(radar_select_nearest(kNearestNotShips));
    EXPECT_EQ(target(), &close_hostile) << "the nearest hostile craft; friends and weapons are no candidates";

    // Both hostiles now target the carrier, so the aiming condition has to decide: it rules out
    // the nearer one at 300 m in favour of b_ at 1000 m.
    refer(&close_hostile, close_hostile.target, &carrier());
    refer(b_, b_->target, &carrier());
    b_->state_bits |= 0x08;  // its armed weapons aim at the player
    EXPECT_TRUE(radar_select_nearest(kNearestTargeting | kNearestEngaging));
    EXPECT_EQ(target(), b_) << "only the attacker whose weapons are aimed";

    carrier().target = nullptr;
    EXPECT_FALSE(radar_select_nearest(kNearestFromTarget)) << "measured from a target that is not there";
}

}  // namespace
