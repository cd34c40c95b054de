#include <gtest/gtest.h>

#include "mission/script_ids.h"
#include "mission/start_placement.h"
#include "shell/run_mode.h"
#include "tests/mission/mission_fixture.h"
#include "world/fixed_point.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/regions/region_lists.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

using test_support::ScriptAsm;

TEST_F(MissionFixture, StartRecordsPlaceBesideTheAnchorAndHideUntilTheirDelay) {
    dynamic& anchor = statics[0][0];  // static id 1
    anchor.position = anchor.placement.origin = vec3d(1000, 0, 0);
    anchor.radius = 100;
    for (uint32_t delay : {0u, 5000u}) {
        ScriptAsm s;
        s.u8(127);  // records before the start record are stepped over
        s.start_beside(1, 2, 0, delay);
        dynamic* d = scripted(0, static_cast<int16_t>(2100 + delay / 1000), s.bytes());
        d->radius = 10;
        script_place_object(&regions[0], d);
        // Along the anchor's forward axis: rand() % 500 + radii + 500 + 2 x 1000.
        const double along = d->position.x - 1000.0;
        EXPECT_GE(along, 2610.0) << delay;
        EXPECT_LT(along, 3110.0) << delay;
        EXPECT_LT(std::abs(d->position.y), along / 2);
        EXPECT_EQ(d->ai_tactic, kTacticWayfollow);
        EXPECT_EQ(d->movement_state, kMoveFollow);
        EXPECT_EQ(d->wreck_timer(), int32_t(delay));
        EXPECT_EQ((d->flags & 0x01000000u) != 0, delay == 0);
        EXPECT_EQ(d->status, delay ? kStatusHidden : kStatusActive);
    }
}

TEST_F(MissionFixture, OrbitStartCirclesTheAnchorAtItsDistance) {
    dynamic& anchor = statics[0][0];  // static id 1
    anchor.position = anchor.placement.origin = vec3d(1000, 0, 0);
    anchor.radius = 100;
    ScriptAsm s;
    s.start_orbit(1, 5000, 300, 7, 9);
    dynamic* d = scripted(0, 2100, s.bytes());
    script_place_object(&regions[0], d);
    EXPECT_EQ(d->position.x, 1000.0);
    EXPECT_EQ(d->position.y, 5100.0);
    EXPECT_EQ(d->orbit_body, &anchor);
    EXPECT_EQ(d->orbit_radius, 5100);
    EXPECT_EQ(d->orbit_point.y, 5100.0);
    EXPECT_EQ(d->speed, 300.0f);
    EXPECT_EQ(d->step_roll, 7);
    EXPECT_EQ(d->step_pitch, 9);
    EXPECT_EQ(d->movement_state, kMoveFixedOrbit);
    EXPECT_EQ(d->ai_order, kOrderStandardOrbit);
    EXPECT_EQ(d->ai_tactic, kTacticOrbit);
    EXPECT_NE(d->flags & 0x01000000u, 0u);
}

// Clock k is k x 0x15550000 of a turn: 3 is a quarter to the table's
// precision, 12 falls 0x40000 short of the whole turn (just below the axis).
TEST_F(MissionFixture, FormationStartsTakeTheirClockPositionRoundTheAnchor) {
    sin_table_init();
    dynamic& anchor = statics[0][0];
    anchor.position = anchor.placement.origin = vec3d(0, 0, 0);
    anchor.radius = 500;
    const struct {
        int8_t clock;
        double x, y;
    } cases[] = {{0, 10000, 0}, {3, 0, 10000}, {12, 10000, -3.835}};
    for (const auto& c : cases) {
        ScriptAsm s;
        s.start_formation(1, 9400, c.clock);
        dynamic* d = scripted(0, static_cast<int16_t>(2100 + c.clock), s.bytes());
        d->radius = 100;
        script_place_object(&regions[0], d);
        EXPECT_NEAR(d->position.x, c.x, 0.01) << int(c.clock);
        EXPECT_NEAR(d->position.y, c.y, 0.01) << int(c.clock);
        EXPECT_EQ(d->leader, &anchor);
        EXPECT_EQ(d->target, &anchor);
        EXPECT_EQ(d->order_target, nullptr);
        EXPECT_EQ(d->ai_order, kOrderEscort);
        EXPECT_EQ(d->ai_tactic, kTacticEscort);
    }
}

// Orbits and formations need their anchor: without one the object is left
// unplaced (and visible nowhere) with a debug-log line.
TEST_F(MissionFixture, OrbitAndFormationWithoutAnchorStayUnplaced) {
    for (bool orbit : {true, false}) {
        ScriptAsm s;
        if (orbit) s.start_orbit(3000, 100, 10, 0, 0);
        else s.start_formation(3000, 100, 2);
        dynamic* d = scripted(0, orbit ? 2200 : 2201, s.bytes());
        d->position = vec3d(7, 7, 7);
        const std::string log = logged([&] { script_place_object(&regions[0], d); });
        EXPECT_EQ(d->position.x, 7.0);
        EXPECT_EQ(d->flags & 0x01000000u, 0u);
        EXPECT_NE(log.find(orbit ? "orbit anchor 3000 not found" : "formation anchor 3000 not found"),
                  std::string::npos)
            << log;
    }
}

// The restart places the scenario's objects before the local player's craft:
// a start beside the player's craft waits for it (rather than landing at the
// origin) and is placed beside it, where its record says, once it is there.
TEST_F(MissionFixture, AStartBesideThePlayersCraftWaitsUntilTheCraftIsInTheWorld) {
    const bool was_local = local_player;
    local_player = true;
    player_ship& craft = player_ships[1];
    player_craft = &craft;
    craft.region = nullptr;
    ScriptAsm s;
    s.start_beside(kIdPlayerCraft, 1, kIdPlayerCraft);
    dynamic* d = scripted(0, 2100, s.bytes());
    d->radius = 10;
    d->position = vec3d(7, 7, 7);
    script_place_object(&regions[0], d);
    EXPECT_EQ(d->position.x, 7.0) << "placed before the craft was there";
    EXPECT_EQ(d->flags & 0x01000000u, 0u);

    craft.flags |= kDynHeadSet | kDynFull;
    craft.status = kStatusActive;
    craft.radius = 100;
    craft.position = craft.placement.origin = vec3d(50000, 0, 0);
    region_add_dynamic(&regions[0], &craft, nullptr);
    script_place_awaiting_player();
    // rand() % 500 + radii + 500 + 1000 ahead of the craft, facing it.
    const double along = d->position.x - 50000.0;
    EXPECT_GE(along, 1610.0);
    EXPECT_LT(along, 2110.0);
    EXPECT_EQ(d->ai_tactic, kTacticPursue);
    EXPECT_NE(d->flags & 0x01000000u, 0u);

    region_remove_dynamic(&regions[0], &craft, 0);
    craft.region = nullptr;
    player_craft = nullptr;
    local_player = was_local;
}

// The launch right after the restart places the craft again (at a random
// arrival point when the region has no launch station for it): what stands
// beside the craft goes with it, at the same place relative to it, once; a
// launch after the craft has flown takes nothing along.
TEST_F(MissionFixture, ObjectsBesideThePlayersCraftFollowTheLaunchAfterTheRestart) {
    sin_table_init();
    const bool was_local = local_player;
    local_player = true;
    player_ship& craft = player_ships[1];
    player_craft = &craft;
    craft.region = nullptr;
    ScriptAsm s;
    s.start_formation(kIdPlayerCraft, 300, 3);
    dynamic* wingman = scripted(0, 2101, s.bytes());
    wingman->radius = 10;
    script_place_object(&regions[0], wingman);
    // A station beside its own anchor, only facing the craft, stays there.
    dynamic& anchor = statics[0][0];  // static id 1
    anchor.position = anchor.placement.origin = vec3d(1000, 0, 0);
    ScriptAsm facing;
    facing.start_beside(1, 1, kIdPlayerCraft);
    dynamic* station = scripted(0, 2102, facing.bytes());
    script_place_object(&regions[0], station);

    craft.flags |= kDynHeadSet | kDynFull;
    craft.status = kStatusActive;
    craft.radius = 100;
    place_look_at(&craft, vec3d(50000, 0, 0), vec3d(60000, 0, 0));
    region_add_dynamic(&regions[0], &craft, nullptr);
    script_place_awaiting_player();
    const vec3d beside = vec3d_sub(wingman->position, craft.position);
    EXPECT_GT(vec3d_length(beside), 300.0f);

    // The launch: 37,900 km away, turned a quarter to the left.
    const auto launch_to = [&](const vec3d& at, const vec3d& facing) {
        placement before = craft.placement;
        before.origin = craft.position;
        place_look_at(&craft, at, facing);
        script_follow_player_launch(before);
    };
    const vec3d station_at = station->position;
    launch_to(vec3d(50000, 37900000, 0), vec3d(50000, 37910000, 0));
    EXPECT_EQ(station->position.y, station_at.y) << "moved off its own anchor";
    EXPECT_GT(station->placement.axes.column(0).y, 0.99) << "not turned to the craft's new place";
    const vec3d now = vec3d_sub(wingman->position, craft.position);
    EXPECT_NEAR(vec3d_length(now), vec3d_length(beside), 1.0) << "left behind at the restart's point";
    // Clock 3 (the craft's right) was -y before; after the turn it is +x.
    EXPECT_NEAR(now.x, -beside.y, 1.0);
    EXPECT_NEAR(now.y, beside.x, 1.0);
    EXPECT_NEAR(wingman->placement.axes.column(0).y, 1.0, 1e-3) << "facing the craft's new heading";

    // Once only: a later launch (after a dock) takes nothing along.
    const vec3d kept = wingman->position;
    launch_to(vec3d(0, 0, 0), vec3d(1000, 0, 0));
    EXPECT_EQ(wingman->position.y, kept.y);

    region_remove_dynamic(&regions[0], &craft, 0);
    craft.region = nullptr;
    player_craft = nullptr;
    local_player = was_local;
}
