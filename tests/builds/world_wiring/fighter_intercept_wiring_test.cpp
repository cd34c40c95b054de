// A fighter of the commander's carrier on its own, as the programs fly it:
// launched from its bay with no target, it searches the region, pursues a
// Blue raider (a scout the test places beside the carrier), destroys it, and
// the kill is scored on the player's record.
#include <gtest/gtest.h>

#include "motion/transit/transit_launch.h"
#include "player/player_state.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "behaviours/travel/going_home.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/state_codes.h"

namespace {

struct intercept_log {
    int points_before = -1, points_after = -1;
    bool launched = false, pursued = false;
};
intercept_log intercept;

TEST(FighterIntercept, ALaunchedFighterDestroysARaiderAndTheKillScoresOnThePlayersRecord) {
    test_support::demo_session session;
    auto with_scout = test_support::demo_session::on_the_bridge("intercept");
    with_scout.files = [](test_support::ScratchDir& dir) { test_support::write_patrol_with_scout(dir.path()); };
    ASSERT_TRUE(session.open(with_scout));
    intercept = {};
    // 50 ms frames: the arrival is over by frame 200; then a minute of flight at most.
    session.fly([](int call) {
        player_ship& fighter = player_ships[1];
        if (call == 200) {
            intercept.points_before = g_player_state->career_points;
            g_player_state->fc[0].mission = 1;  // INTERCEPT, as the fighter's mission menu sets it
            transit_launch_fighter(0);
            intercept.launched = fighter.flight_state == 1;
            return intercept.launched;
        }
        if (call > 200) {
            intercept.pursued = intercept.pursued || fighter.ai_tactic == kTacticPursue;
            intercept.points_after = g_player_state->career_points;
            if (intercept.points_after != intercept.points_before) return false;
        }
        return call < 1400;
    });
    ASSERT_TRUE(intercept.launched) << "the fighter did not leave its bay";
    EXPECT_TRUE(intercept.pursued) << "the fighter never went after a target";
    EXPECT_EQ(intercept.points_after - intercept.points_before, 50) << "a raider fighter's points";
}

}  // namespace

namespace {

struct recall_log {
    bool launched = false, stowed = false;
    int flight_state_after = -1;
};
recall_log recall;

// Recalled (the orders menu's RTB sends each chosen craft home), the fighter
// flies back to the carrier and docks in its bay.
TEST(FighterIntercept, ARecalledFighterDocksBackInItsBay) {
    test_support::demo_session session;
    ASSERT_TRUE(session.open(test_support::demo_session::on_the_bridge("recall")));
    recall = {};
    session.fly([](int call) {
        player_ship& fighter = player_ships[1];
        if (call == 200) {
            transit_launch_fighter(0);
            recall.launched = fighter.flight_state == 1;
            return recall.launched;
        }
        if (call == 260) dynamic_go_home(&fighter);
        if (call > 260) {
            recall.flight_state_after = fighter.flight_state;
            if (fighter.flight_state == 0) {
                recall.stowed = true;
                return false;
            }
        }
        return call < 1400;
    });
    ASSERT_TRUE(recall.launched);
    EXPECT_TRUE(recall.stowed) << "the fighter did not dock (flight state " << recall.flight_state_after << ")";
}

}  // namespace
