// The craft tactics of stops and routes as the programs install them: a
// shuttle stopped on a planet counts down its dust-off in the world step,
// announcing it, and at 0 takes up its route again, which code 211 has sent
// back to its start. A shuttle holding its position halts until the hold
// is lifted. The arrival range and the lowest speed come from the class
// record as the class file holds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/waypoints/waypoint_record.h"
#include "motion/seams.h"
#include "motion/tactics/craft_tactics_more.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/support/writers/class_files_writer.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

std::vector<std::string> said;

struct stop_rig {
    test_support::installed_wiring wiring;
    region ground{};
    dynamic_class shuttle_class{};
    player_ship& shuttle = player_ships[17];

    stop_rig() {
        seam_waypoints_clear();
        local_player = true;
        said.clear();
        seam_crew_message_post = [](int, const char* text, const char*, int, int, int) { said.push_back(text); };
        ground.surface = 1;
        ground.name = "ALPHAZ";
        loaded_regions = &ground;
        shuttle_class.category = 23;
        shuttle_class.flags = 0x28;
        shuttle_class.top_speed = 300;
        shuttle_class.cruise_speed = 200;
        shuttle_class.arrival_range = 100.0f;
        shuttle_class.max_yaw_rate = shuttle_class.max_roll_rate = shuttle_class.max_pitch_rate = 90.0f;
        player_ship_reset(&shuttle);
        shuttle.class_record = shuttle.class_record_full = &shuttle_class;
        shuttle.flags = kDynHeadSet | kDynFull;
        shuttle.status = kStatusActive;
        shuttle.radius = 10.0f;
        // At rest at the origin, whatever an earlier test left in the record.
        shuttle.position = shuttle.old_position = shuttle.new_position = vec3d();
        shuttle.velocity = vec3d();
        shuttle.placement.reset();
        shuttle.craft_slot = 17;
        shuttle.destination_region = -1;
        shuttle.integrity = shuttle.hull = shuttle.hull_max = 100;
        shuttle.ai_order = kOrderNone;
        shuttle.ai_countdown = 600000;  // no new decision during the stop
        shuttle.flight_state = 1;       // flying: its planet region is live
        region_add_dynamic(&ground, &shuttle, nullptr);
    }
    ~stop_rig() {
        seam_waypoints_clear();
        while (dynamic* d = ground.objects) region_remove_dynamic(&ground, d, 0);
        player_ship_reset(&shuttle);
        loaded_regions = nullptr;
    }
};

TEST(CraftTacticsWiring, ADustOffCountsDownInTheWorldStepAndTheRouteLoops) {
    stop_rig rig;
    ASSERT_EQ(seam_craft_tactics_more, dyn_tac_craft_more);
    // Two points and code 211; the stop was at the second point.
    waypoint_set_selected(17, -1);
    for (double x : {4000.0, 8000.0, 9000.0}) {
        waypoint_insert(17);
        waypoint_set_point(&rig.ground, 17, x, 0.0);
    }
    waypoint_table()[17].code[2] = kWaypointRepeat;
    waypoint_table()[17].last_reached = 1;

    rig.shuttle.ai_tactic = kTacticHalt;
    rig.shuttle.dust_off_timer = 65000;
    int steps = 0;
    while (rig.shuttle.dust_off_timer != 0 && steps++ < 1000) shell_seams.world_regions_step(100);
    EXPECT_EQ(steps, 650);
    const std::string sign = seam_object_label(&rig.shuttle);
    std::vector<std::string> expected;
    for (int s = 60; s >= 10; s -= 10) expected.push_back(sign + ", DUST-OFF IN " + std::to_string(s) + " SECONDS");
    for (int s = 5; s >= 1; --s) expected.push_back(sign + ", DUST-OFF IN " + std::to_string(s) + "...");
    EXPECT_EQ(said, expected);
    EXPECT_EQ(waypoint_table()[17].last_reached, -1) << "code 211 sent the route back to its start";
    EXPECT_EQ(rig.shuttle.ai_tactic, kTacticWayfollow) << "and the shuttle follows it";

    shell_seams.world_regions_step(100);
    EXPECT_EQ(rig.shuttle.ai_tactic, kTacticWayfollow);
    EXPECT_NEAR(rig.shuttle.dist_to_goal, 4000.0, 50.0) << "flying to the first point";
}

// A craft told to hold its position halts in the world step while it has no
// destination region, without giving up its route; lifted, it flies the route.
TEST(CraftTacticsWiring, ACraftHoldingItsPositionHaltsUntilTheHoldIsLifted) {
    stop_rig rig;
    waypoint_set_selected(17, -1);
    for (double x : {4000.0, 8000.0}) {
        waypoint_insert(17);
        waypoint_set_point(&rig.ground, 17, x, 0.0);
    }
    rig.shuttle.ai_tactic = kTacticWayfollow;
    rig.shuttle.hold_position = 1;
    for (int i = 0; i < 10; ++i) shell_seams.world_regions_step(100);
    EXPECT_EQ(rig.shuttle.ai_tactic, kTacticWayfollow);
    EXPECT_EQ(rig.shuttle.dist_to_goal, 0.0f) << "halted";
    EXPECT_NEAR(rig.shuttle.position.x, 0.0, 1e-6);
    EXPECT_NEAR(rig.shuttle.position.y, 0.0, 1e-6);

    rig.shuttle.hold_position = 0;
    shell_seams.world_regions_step(100);
    EXPECT_NEAR(rig.shuttle.dist_to_goal, 4000.0, 50.0) << "flying to the first point";
}

// The shuttle's class as the class file gives it, loaded by the programs' reader.
dynamic_class class_from_file(const test_support::class_record& record) {
    const std::string file = test_support::objdefs_bytes({{record, "SHUTTLE.3D", "", 0}}, 0);
    objdefs_load_buffer(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "objdefs.dat");
    const dynamic_class loaded = objdefs[0];
    objdefs_free();
    return loaded;
}

// A point within the class's arrival range counts as reached: the shuttle
// flies on to the next one in the same step.
TEST(CraftTacticsWiring, APointWithinTheArrivalRangeIsPassedAtOnce) {
    stop_rig rig;
    test_support::class_record record;
    record.category = 23;
    record.flags = 0x28;
    record.top_speed = 300;
    record.cruise_speed = 200;
    record.max_yaw_rate = record.max_roll_rate = record.max_pitch_rate = 90.0f;
    record.arrival_range = 500.0f;
    record.dock_param = 5;  // how long a docking takes: no distance
    rig.shuttle_class = class_from_file(record);
    waypoint_set_selected(17, -1);
    for (double x : {300.0, 4000.0}) {
        waypoint_insert(17);
        waypoint_set_point(&rig.ground, 17, x, 0.0);
    }
    rig.shuttle.ai_tactic = kTacticWayfollow;
    shell_seams.world_regions_step(100);
    EXPECT_EQ(waypoint_table()[17].last_reached, 0);
    EXPECT_NEAR(rig.shuttle.dist_to_goal, 4000.0, 50.0) << "flying to the second point";
}

// Closing on a slow craft ahead, a pursuer asks for no less than its
// class's lowest speed.
TEST(CraftTacticsWiring, APursuerKeepsItsClassMinimumSpeed) {
    for (const int32_t lowest : {0, 50}) {
        SCOPED_TRACE(lowest);
        stop_rig rig;
        sin_table_init();
        rig.ground.surface = 0;
        test_support::class_record record;
        record.category = 23;
        record.flags = 0x28;
        record.top_speed = 300;
        record.cruise_speed = 200;
        record.acceleration = 10000.0f;
        record.max_yaw_rate = record.max_roll_rate = record.max_pitch_rate = 90.0f;
        record.min_speed = lowest;
        dynamic_class chaser_class = class_from_file(record);
        dynamic craft[2];  // the slow one ahead, the chaser behind
        for (dynamic& d : craft) {
            d.class_record = d.class_record_full = &chaser_class;
            d.flags = kDynHeadSet | kDynFull;
            d.status = kStatusActive;
            d.radius = 10.0f;
            d.destination_region = -1;
            d.ai_order = kOrderNone;
            d.ai_tactic = kTacticDrift;
            d.ai_countdown = 600000;  // no new decision in this step
            d.integrity = d.hull = d.hull_max = 100;
            region_add_dynamic(&rig.ground, &d, rig.ground.objects_tail);
        }
        dynamic& slow = craft[0];
        dynamic& chaser = craft[1];
        slow.position = slow.old_position = slow.new_position = vec3d(200, 5000, 0);
        slow.velocity = vec3d(10, 0, 0);
        chaser.position = chaser.old_position = chaser.new_position = vec3d(0, 5000, 0);
        chaser.velocity = vec3d(30, 0, 0);
        refer(&chaser, chaser.target, &slow);
        chaser.ai_tactic = kTacticPursue;
        // The first step asks for the speed, the next one flies it.
        for (int step = 0; step < 2; ++step) shell_seams.world_regions_step(100);
        EXPECT_EQ(chaser.ai_tactic, kTacticPursue);
        if (lowest == 0) EXPECT_LT(chaser.velocity.x, 30.0) << "slows toward a third of the other's speed";
        else EXPECT_GT(chaser.velocity.x, 30.0) << "speeds up toward its lowest speed";
        for (dynamic& d : craft) region_remove_dynamic(&rig.ground, &d, 0);
    }
}

}  // namespace
