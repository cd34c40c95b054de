// Waypoint actions as the programs install them: the craft tactics reach the
// AI's own route records, a waiting craft stamps its record, a route moves on
// to its next waypoint's target, and a craft flying its route in the world
// step acts at each waypoint it reaches.
#include <gtest/gtest.h>

#include "ai/waypoints/waypoint_record.h"
#include "motion/seams.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/tactics/waypoint_actions.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

class WaypointActionsWiring : public testing::Test {
protected:
    void SetUp() override {
        seam_waypoints_clear();
        saved_minute = game_minute_count;
        shuttle.craft_slot = 17;
        shuttle.region = &surface;
        shuttle.flags = beacon.flags = kDynHeadSet | kDynFull;
        surface.surface = 1;
        beacon.region = &surface;
        beacon.position = {400.0, -300.0, 12.0};
    }
    void TearDown() override {
        game_minute_count = saved_minute;
        seam_waypoints_clear();
    }
    test_support::installed_wiring wiring;
    int32_t saved_minute = 0;
    region surface{};
    dynamic shuttle, beacon;
};

TEST_F(WaypointActionsWiring, AWaitingCraftStampsItsOwnRouteAndMovesOnToTheNextTarget) {
    EXPECT_EQ(seam_tac_waypoints(&shuttle), nullptr);
    waypoint_set_selected(17, -1);
    waypoint_insert(17);
    waypoint_set_point(&surface, 17, 100.0, 200.0);
    waypoint_insert(17);
    waypoint_set_target(&surface, 17, &beacon);
    waypoint_table()[17].code[0] = kWaypointWait;
    waypoint_record* route = seam_tac_waypoints(&shuttle);
    ASSERT_EQ(route, &waypoint_table()[17]);
    EXPECT_EQ(seam_tac_waypoint_wait_ms(route), 10000) << "a WAIT on a planet surface is a stop";

    game_minute_count = 40;
    EXPECT_EQ(dyn_tac_waypoint_action(&shuttle, route), kWaypointStay);
    EXPECT_EQ(route->ask_expiry_minute, 41);

    EXPECT_EQ(dynamic_next_waypoint(&shuttle, route, -1), kRouteNext);
    EXPECT_EQ(route->last_reached, 0);
    EXPECT_EQ(shuttle.target, &beacon);
    vec3d at;
    ASSERT_TRUE(seam_tac_waypoint_in(&shuttle, &surface, &at)) << "planet entry aims at the next waypoint";
    EXPECT_EQ(at.x, 400.0);
    EXPECT_EQ(at.y, -300.0);
}

// A fighter of the player's wing flies its route through the region step:
// it passes a waypoint that only labels the way and halts at the next one,
// both within reach in the same step.
TEST_F(WaypointActionsWiring, ACraftFlyingItsRouteHaltsAtAHaltWaypointInTheWorldStep) {
    local_player = true;
    engage_table_build();
    region space{};
    dynamic_class fighter_class{};
    fighter_class.category = 22;
    fighter_class.flags = 0x28;
    fighter_class.top_speed = 400;
    fighter_class.cruise_speed = 300;
    fighter_class.max_yaw_rate = fighter_class.max_roll_rate = fighter_class.max_pitch_rate = 90.0f;
    fighter_class.arrival_range = 500.0f;
    player_ships_set_roles();
    player_ship& fighter = player_ships[3];
    player_ship_reset(&fighter);
    fighter.class_record = &fighter_class;
    fighter.flags = kDynHeadSet | kDynFull;
    fighter.status = kStatusActive;
    fighter.region = &space;
    fighter.radius = 10.0f;
    fighter.position = fighter.placement.origin = fighter.old_position = fighter.new_position = {};
    fighter.destination_region = -1;
    fighter.integrity = fighter.hull = fighter.hull_max = 100;
    for (uint8_t& c : fighter.system_condition) c = 100;
    fighter.velocity = {80.0, 0.0, 0.0};
    fighter.ai_order = kOrderNone;
    fighter.ai_tactic = kTacticWayfollow;
    fighter.ai_countdown = 60000;  // no new decision during the run
    loaded_regions = &space;
    region_add_dynamic(&space, &fighter, nullptr);

    waypoint_set_selected(3, -1);
    waypoint_insert(3);
    waypoint_set_point(&space, 3, 100.0, 0.0);
    waypoint_insert(3);
    waypoint_set_point(&space, 3, 200.0, 50.0);
    waypoint_table()[3].code[0] = kWaypointProceed;
    waypoint_table()[3].code[1] = 237;  // HALT
    ASSERT_EQ(seam_tac_waypoints(&fighter), &waypoint_table()[3]);

    shell_seams.world_regions_step(100);
    EXPECT_EQ(waypoint_table()[3].last_reached, 0) << "passed the first waypoint";
    EXPECT_EQ(fighter.ai_tactic, kTacticHalt) << "and halted at the second";

    region_remove_dynamic(&space, &fighter, 0);
    player_ship_reset(&fighter);
    fighter.status = 0;
    loaded_regions = nullptr;
}

}  // namespace
