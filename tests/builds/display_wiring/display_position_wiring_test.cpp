// Display positions as the programs wire them: the world's position query
// follows a copy of another machine's object between its reports, carries
// an object moved here on from the time its position was committed, and
// a shot along its flight; the tow's carrying place asks the same.
#include <gtest/gtest.h>

#include "shell/game_clocks.h"
#include "tests/support/installed_wiring.h"
#include "world/dynamic.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

struct DisplayPositionWiring : ::testing::Test {
    test_support::installed_wiring wiring;
    void SetUp() override { sim_clock = sim_target = 5000; }
    void TearDown() override { game_clocks_reset(); }
};

TEST_F(DisplayPositionWiring, ThePositionQueryFollowsACopyBetweenItsReports) {
    dynamic copy;
    copy.flags = kDynFull | kDynRemote;
    network_snapshot& display = copy.snapshots[0];
    network_snapshot& latest = copy.snapshots[1];
    display.time = 5000;
    latest.time = 5400;
    latest.position = vec3d(400, 0, 0);
    latest.velocity = vec3d(100, 0, 0);
    latest.valid = 1;
    EXPECT_DOUBLE_EQ(copy.position_at(5100).x, 100.0);
    EXPECT_DOUBLE_EQ(copy.position.x, 100.0);  // the copy is shown there
    EXPECT_DOUBLE_EQ(copy.position_at(5600).x, 420.0);
}

TEST_F(DisplayPositionWiring, AnObjectMovedHereIsCarriedOnFromItsCommitAndAShotAlongItsFlight) {
    dynamic craft;
    craft.flags = kDynFull;
    craft.velocity = vec3d(0, 50, 0);
    scratch_position = vec3d(10, 0, 0);
    craft.commit_position();
    EXPECT_EQ(craft.frame_stamp, 5000);
    EXPECT_DOUBLE_EQ(craft.position_at(5000).y, 0.0);
    const vec3d later = craft.position_at(5200);
    EXPECT_DOUBLE_EQ(later.x, 10.0);
    EXPECT_DOUBLE_EQ(later.y, 10.0);
    EXPECT_DOUBLE_EQ(craft.position.y, 0.0);

    projectile shot;
    shot.flags = kDynProjectile;
    shot.velocity = vec3d(-300, 0, 0);
    shot.frame_stamp = 4900;
    vec3d at;
    ASSERT_TRUE(seam_predict_position(&shot, 5000, &at));
    EXPECT_DOUBLE_EQ(at.x, -30.0);
}

TEST_F(DisplayPositionWiring, TheCarryingPlaceFollowsTheTowersDisplayAndATowLoopEnds) {
    dynamic tower, held;
    for (dynamic* d : std::initializer_list<dynamic*>{&tower, &held}) {
        d->flags = kDynFull;
        d->radius = 10.0f;
    }
    tower.velocity = vec3d(100, 0, 0);
    tower.frame_stamp = 4000;
    refer(&tower, tower.tow_partner, &held);
    refer(&held, held.held_by, &tower);
    vec3d carry;
    tower.formation_position(carry);
    EXPECT_NEAR(carry.x, 100.0 - 0.866 * 20, 1e-9);  // a second on along its velocity
    vec3d shown;
    held.display_position(shown, sim_target);
    EXPECT_DOUBLE_EQ(shown.x, carry.x);

    // Peers may report two copies towing each other.
    refer(&held, held.tow_partner, &tower);
    refer(&tower, tower.held_by, &held);
    held.display_position(shown, sim_target);
    EXPECT_TRUE(vec3d_finite(shown));
}

}  // namespace
