// Routes and visitors as the programs install them: the world file keeps
// them byte for byte, a restart clears and relabels the routes, a reset
// frees the visitors, a craft follows its route through the world's orders,
// and objects or crew leaving play leave the routes.
#include <gtest/gtest.h>

#include <vector>

#include "ai/waypoints/visitors.h"
#include "ai/waypoints/waypoint_record.h"
#include "motion/seams.h"
#include "player/save/save_stream.h"
#include "player/save/waypoint_blocks.h"
#include "player/save/world_file.h"
#include "tests/player/save_world_fixture.h"
#include "tests/support/installed_wiring.h"
#include "behaviours/orders/orders.h"
#include "world/combat/combat_seams.h"
#include "world/seams.h"

namespace {

// The route and visitor blocks as the world file writes them.
std::vector<uint8_t> route_and_visitor_blocks() {
    save_number_objects();
    save_writer w;
    waypoint_records_save(w);
    visitor_save_all(w);
    return w.out.take();
}

class WaypointsWiring : public testing::Test {
protected:
    void SetUp() override {
        seam_waypoints_clear();
        seam_visitors_free();
    }
    void TearDown() override {
        seam_waypoints_clear();
        seam_visitors_free();
    }
    test_support::installed_wiring wiring;
};

TEST_F(WaypointsWiring, TheWorldFileKeepsRoutesAndVisitorsByteForByte) {
    save_fixture::World world(2);
    world.populate(4);
    world.carrier(0);
    dynamic* beacon = world.at(1).objects;
    waypoint_set_selected(0, -1);
    waypoint_insert(0);
    waypoint_set_target(&world.at(1), 0, beacon);
    waypoint_insert(0);
    waypoint_set_point(&world.at(0), 0, 10.0, 20.0);
    waypoint_table()[0].code[1] = kWaypointRepeat;
    waypoint_crew_map[30] = 0;
    const int16_t prisoners[] = {6, 160, 7, 161};
    visitor_list_set(1, prisoners, 2);

    const std::vector<uint8_t> blocks = route_and_visitor_blocks();
    const std::vector<uint8_t> file = world_save_bytes();
    seam_waypoints_clear();
    seam_visitors_free();
    EXPECT_EQ(visitor_lists[1], nullptr);
    ASSERT_EQ(world_load_bytes(file.data(), file.size()), "");
    EXPECT_EQ(route_and_visitor_blocks(), blocks);
    ASSERT_NE(visitor_lists[1], nullptr);
    EXPECT_EQ(visitor_lists[1]->script_id, 6);
    const dynamic* loaded = waypoint_table()[0].target(0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->region, &world.at(1));
    EXPECT_EQ(waypoint_crew_map[30], 0);
}

TEST_F(WaypointsWiring, ACraftFollowsItsRouteAndLosesTargetsThatLeavePlay) {
    region space{}, other{};
    space.index = 0;
    other.index = 1;
    dynamic fighter, beacon;
    fighter.craft_slot = 3;
    fighter.region = &space;
    fighter.flags = beacon.flags = kDynHeadSet | kDynFull;
    beacon.region = &other;
    beacon.position = {1.0, 2.0, 3.0};
    EXPECT_FALSE(seam_has_waypoints(&fighter));
    waypoint_set_selected(3, -1);
    waypoint_insert(3);
    waypoint_set_target(&other, 3, &beacon);
    EXPECT_TRUE(seam_has_waypoints(&fighter));

    follow_waypoints(&fighter);
    EXPECT_EQ(fighter.target, &beacon);
    EXPECT_EQ(fighter.waypoint_region, &other);

    beacon.deactivate();
    EXPECT_EQ(waypoint_table()[3].kind[0], kWaypointKindPoint);
    EXPECT_EQ(waypoint_table()[3].points[0].z, 3.0);

    // A craft lost clears its own route; a crew person's entry goes with it.
    waypoint_crew_map[12] = 3;
    seam_crew_waypoint_clear(12);
    EXPECT_EQ(waypoint_crew_map[12], -1);
    seam_clear_slot_waypoints(&fighter);
    EXPECT_FALSE(seam_has_waypoints(&fighter));
}

}  // namespace
