// Where the player's craft starts: beside the launch station in space, at a
// model's start waypoint, at a scripted point of a planet's grid cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "shell/run_mode.h"
#include "tests/world/fake_model.h"
#include "world/class_db.h"
#include "world/model_tags.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/session/launch_placement.h"
#include "world/session/restart.h"

namespace {

char station_name[32];

class Launch : public testing::Test {
protected:
    void SetUp() override {
        seams_reset();
        run_mode_reset();
        local_player = true;
        std::strcpy(station_name, "");
        seam_player_start = [] {
            player_start_view v;
            v.exists = true;
            v.launch_station = station_name;
            v.mzone_name = "B7";
            return v;
        };
        station_class.category = 26;
        station.class_record = &station_class;
        station.flags = kDynHeadSet | kDynFull;
        station.status = kStatusActive;
        station.radius = 100.0f;
        station.position = vec3d(10000, 0, 0);
        space.objects = &station;
        craft = &player_ships[3];
        craft->craft_slot = 3;
        craft->region = &space;
        player_craft = craft;
    }
    void TearDown() override {
        player_craft = nullptr;
        craft->region = nullptr;
        craft->speed = 0.0f;
        mzone_start_x = mzone_start_y = -1.0f;
        mzone_start_altitude = 0;
        seams_reset();
        run_mode_reset();
    }
    dynamic_class station_class;
    dynamic station;
    region space;
    player_ship* craft = nullptr;
};

// Along D (outward from the origin here), A = 2r along D and B = 2r across.
TEST_F(Launch, PicksSpreadCraftOverHeightsAndDistancesBesideTheStation) {
    const struct {
        int32_t pick;
        double up, along;
    } cases[] = {{0, 0, 0}, {5, 3750, 15000}, {20, -9000, 12000}};
    for (const auto& c : cases) {
        ASSERT_TRUE(restart_planet_launch(craft, &space, false, c.pick)) << c.pick;
        EXPECT_NEAR(craft->position.x, 10000 + 200 + c.along, 1e-2) << c.pick;
        EXPECT_NEAR(craft->position.y, 200, 1e-2) << c.pick;
        EXPECT_NEAR(craft->position.z, c.up, 1e-2) << c.pick;
        EXPECT_EQ(craft->speed, 20.0f);
    }
    EXPECT_EQ(station.scan_progress, kScanFullyKnown) << "the launch station is fully identified";
}

TEST_F(Launch, ATryInSpaceWithoutItsStationPlacesNothing) {
    std::strcpy(station_name, "Nowhere");
    local_player = false;  // a client names its station
    craft->position = vec3d(1, 2, 3);
    EXPECT_FALSE(restart_planet_launch(craft, &space, true, 0));
    EXPECT_EQ(craft->position.x, 1.0);
}

TEST_F(Launch, AStartWaypointIsTheFirstLocallyAndSpreadElsewhere) {
    FakeModel model;
    for (int i = 0; i < 3; ++i)
        FakeModel::tag(model.root, 12, kvVector(float(i), 0, 0), kvVector(float(i), 1, 0));
    object_group g;
    g.model = reinterpret_cast<kvModel*>(model.root);
    seam_model_root = [](kvModel* m) { return reinterpret_cast<model_node*>(m); };
    const struct {
        bool local, client;
        int32_t pick;
        int expected;
    } cases[] = {{true, false, 5, 0}, {true, true, 5, 2}, {false, false, 5, 2}, {false, false, -4, 1}};
    for (const auto& c : cases) {
        local_player = c.local;
        mp_client = c.client;
        vec3d first, second;
        ASSERT_EQ(start_waypoint(&g, &first, &second, false, c.pick), 1);
        vec3d expected;
        tag_point_to_world(&expected, kvVector(float(c.expected), 0, 0), kvMatrix());
        EXPECT_NEAR(first.x, expected.x, 1e-5) << c.pick << " local " << c.local << " client " << c.client;
        EXPECT_NEAR(first.y, expected.y, 1e-5);
        EXPECT_NEAR(first.z, expected.z, 1e-5);
    }
}

TEST_F(Launch, AScriptedStartAboveWaterIsFlyingAt500Feet) {
    region surface;
    surface.surface = 1;
    craft->region = &surface;
    seam_terrain_planet_cells = [] { return int32_t{8}; };
    seam_terrain_mzone = [](const char* name, int32_t* column, int32_t* row) {
        *column = 2;
        *row = 3;
        return std::strcmp(name, "B7") == 0;
    };
    seam_terrain_ground_at = [](double, double) { return -40.0f; };  // below sea level
    mzone_start_x = 1000.0f;
    mzone_start_y = 2000.0f;
    mzone_start_altitude = 500;
    craft->landed = 1;
    ASSERT_TRUE(restart_planet_launch(craft, &surface, false, 0));
    EXPECT_NEAR(craft->position.z, 152.4, 1e-3);
    EXPECT_EQ(craft->landed, 0);
    EXPECT_TRUE(craft->template_bits & 0x01);
}

TEST_F(Launch, AnUnknownPlanetIsReportedAndNothingIsPlaced) {
    region surface;
    surface.surface = 1;
    surface.name = "NOWHERE";
    craft->position = vec3d(7, 8, 9);
    EXPECT_TRUE(restart_planet_launch(craft, &surface, false, 0));
    EXPECT_EQ(craft->position.x, 7.0) << "without the planet's grid nothing is dereferenced";
}

}  // namespace
