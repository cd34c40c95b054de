// Waypoint actions as the programs install them: the craft tactics reach the
// AI's own route records, a waiting craft stamps its record, and a route
// moves on to its next waypoint's target.
#include <gtest/gtest.h>

#include "ai/waypoints/waypoint_record.h"
#include "builds/install_subsystems.h"
#include "motion/seams.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/tactics/waypoint_actions.h"
#include "shell/game_clocks.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

class WaypointActionsWiring : public testing::Test {
protected:
    // The wiring is installed first so that clearing the waypoints goes through the installed
    // seam. The clear then gives each test an empty route table, whatever an earlier test left
    // behind.
    void SetUp() override {
        install_subsystems();
        seam_waypoints_clear();
        // The minute clock is a global that the test sets by hand, so TearDown puts this value
        // back.
        saved_minute = game_minute_count;
        // The slot number is the craft's index into waypoint_table(), which is why the test edits
        // entry 17 directly.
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
        motion_seams_reset();
        seams_reset();
    }
    int32_t saved_minute = 0;
    region surface{};
    dynamic shuttle, beacon;
};

TEST_F(WaypointActionsWiring, AWaitingCraftStampsItsOwnRouteAndMovesOnToTheNextTarget) {
    EXPECT_EQ(seam_tac_waypoints(&shuttle), nullptr);
    // With nothing selected, the first insert makes waypoint 0, the plain point that later gets
    // the WAIT code, and the second makes waypoint 1, which targets the beacon.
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
    // The first call stamps the record one minute ahead, 40 + 1 = 41, and holds the craft in
    // place.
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

}  // namespace
