// Craft on a planet surface: touchdowns and their damage, splashdowns, the
// aircraft sink and ceiling, the map-edge lift, landing, take-off and the
// tilt to the ground.
#include <gtest/gtest.h>

#include <cmath>

#include "surface_rig.h"

namespace {

// A horizontal speed that makes the total speed what the case asks for.
// A hair over, so that rounding never takes the total below a whole number.
vec3d velocity_of(double down, double total) {
    total += 1e-4;
    return {std::sqrt(total * total - down * down), 0.0, -down};
}

// One of the player's craft records flown as the rig's craft; put back by release.
player_ship& fly_record(surface_rig& rig, int slot, const vec3d& at, const vec3d& velocity) {
    player_ship& own = player_ships[slot];
    own.class_record = &rig.cls;
    own.region = &rig.surface;
    own.status = kStatusActive;
    own.flags = kDynFull;
    own.radius = 10.0f;
    own.ground_flags = 0x01;
    own.craft_slot = static_cast<int16_t>(slot);
    own.position = at;
    own.velocity = velocity;
    return own;
}
void release(player_ship& own) {
    own.class_record = nullptr;
    own.region = nullptr;
    own.lift_mode = own.landed = own.movement_state = own.sos = 0;
    own.sink_timer = 0;
    own.ground_flags = 0;
}

TEST(SurfaceTouchdown, ImpactDamageIsAQuarterOfTheHarmfulSpeeds) {
    struct impact {
        double down, total;
        int damage;
    };
    const impact cases[] = {
        {60, 120, 45},     // (60 + 120) / 4
        {49, 99, 0},       // both below what hurts
        {50, 50, 12},      // the sink alone: 50 / 4
        {10, 101, 25},     // the speed alone
        {3000, 5000, 1000},  // capped
    };
    for (const impact& c : cases) {
        surface_rig rig;
        rig.events.terrain = [](double, double) { return 100.0f; };
        rig.place(99.5, velocity_of(c.down, c.total));
        rig.surface_step();
        EXPECT_EQ(rig.damage_taken(), c.damage) << c.down << " down, " << c.total << " in all";
        if (c.damage > 0) {
            EXPECT_EQ(rig.events.hits.at(0).second, "Ground collision");
        }
        EXPECT_EQ(rig.craft.landed, 1);
        EXPECT_EQ(rig.craft.speed, 0.0f);
        EXPECT_NEAR(rig.craft.position.z, 100.0, 1e-3);  // seated on the ground
    }
}

TEST(SurfaceTouchdown, ABouncingClassTakesNoDamageAndKeepsItsHeadway) {
    surface_rig rig;
    rig.cls.surface_physics = 0.5f;
    rig.place(0.5, velocity_of(60, 120));
    rig.events.terrain = [](double, double) { return 1.0f; };
    rig.surface_step();
    EXPECT_TRUE(rig.events.hits.empty());
    EXPECT_EQ(rig.craft.landed, 1);
    EXPECT_NEAR(rig.craft.speed, std::sqrt(120.0 * 120.0 - 60.0 * 60.0) * 0.8, 0.1);
}

TEST(SurfaceTouchdown, ADisabledCraftThatComesDownIsDestroyed) {
    surface_rig rig;
    rig.craft.disabled = 1;
    rig.place(-1.0, {20, 0, -5});
    rig.surface_step();
    ASSERT_EQ(rig.events.ends.size(), 1u);
    EXPECT_EQ(rig.events.ends[0], "Self-Destruct");
}

TEST(SurfaceSplashdown, ACraftAfloatCallsForHelpAndStartsItsSinkingClock) {
    surface_rig rig;
    rig.events.terrain = [](double, double) { return -40.0f; };  // sea floor
    rig.craft.ai_tactic = kTacticLand;
    rig.craft.landing_id = 7;
    rig.place(-0.5, {30, 0, -10});
    rig.surface_step();
    EXPECT_EQ(rig.craft.movement_state, kMoveFloating);
    EXPECT_EQ(rig.craft.landed, 0);
    EXPECT_EQ(rig.craft.sink_timer, kSplashdownMs);
    EXPECT_EQ(rig.craft.sos & 1, 1);
    EXPECT_EQ(rig.events.water_landings, std::vector<int>{7});
    EXPECT_EQ(rig.craft.ai_tactic, kTacticLandingOps);
    EXPECT_EQ(rig.events.shut_downs, 0);  // not one of the player's craft
}

TEST(SurfaceSplashdown, AnAmphibiousCraftJustFloatsAndThePlayersCraftShutsDown) {
    {
        surface_rig rig(kFlyingCraft | kAmphibious);
        rig.events.terrain = [](double, double) { return -40.0f; };
        rig.place(-0.5, {30, 0, -10});
        rig.surface_step();
        EXPECT_EQ(rig.craft.movement_state, kMoveFloating);
        EXPECT_EQ(rig.craft.sink_timer, 0);
        EXPECT_EQ(rig.craft.sos, 0);
    }
    {
        surface_rig rig;
        player_ship& fighter = fly_record(rig, 3, {0, 0, -0.5}, {30, 0, -10});
        rig.events.terrain = [](double, double) { return -40.0f; };
        scratch_position = fighter.position;
        surface_physics(&fighter, 100);
        EXPECT_EQ(rig.events.shut_downs, 1);
        EXPECT_EQ(fighter.sink_timer, kSplashdownMs);
        release(fighter);
    }
}

// Lift grows with the speed along the nose and the crew's skill; short of
// 85,000 the craft sinks by the share it lacks.
TEST(AircraftSink, SpeedAndSkillHoldACraftUp) {
    struct flight {
        double forward;
        uint8_t skill;
        double sink;  // vertical speed after one 33 ms step
    };
    const flight cases[] = {
        {100, 100, 0.0},                              // 100,000 lift
        {85, 100, -0.0},                              // exactly enough
        {50, 100, -40.2336 * 35000.0 / 85000.0},      // 50,000 lift
        {100, 50, -40.2336 * 35000.0 / 85000.0},      // a poor crew at 100 m/s
        {0, 100, -40.2336},
    };
    for (const flight& c : cases) {
        surface_rig rig;
        rig.craft.system_condition[0] = c.skill;
        rig.place(500.0, {c.forward, 0, 0});
        rig.surface_step(33);
        EXPECT_NEAR(rig.craft.velocity.z, c.sink, 0.01) << c.forward << " m/s, skill " << int(c.skill);
        EXPECT_EQ(rig.craft.landed, 0);
    }
}

TEST(AircraftSink, NearTheCeilingTheAirPushesDownUnlessLeavingThePlanet) {
    for (const bool leaving : {false, true}) {
        surface_rig rig;
        rig.cls.ceiling = 1000.0f;
        rig.craft.ai_tactic = leaving ? kTacticLeavePlanet : kTacticWayfollow;
        // Fast enough to need no lift: 950 m up asks 85,000 x 950 / 1000.
        rig.place(950.0, {200, 0, 0});
        rig.surface_step(33);
        // dt x -1.2192 x (950 - 900) / (1000 - 900)
        EXPECT_NEAR(rig.craft.velocity.z, leaving ? 0.0 : -20.1168, 0.01) << leaving;
    }
}

// The push-down builds up the sink of a craft that keeps it: a second of it
// pushes as hard in a slow machine's long steps as in short ones.
TEST(AircraftSink, TheCeilingsPushDownGainsAsMuchEachSecondAtEveryStepLength) {
    for (const int32_t dt : {25, 50, 100, 250, 500}) {
        surface_rig rig;
        rig.cls.ceiling = 1000.0f;
        rig.craft.ai_tactic = kTacticWayfollow;
        rig.place(950.0, {200, 0, 0});
        for (int t = 0; t < 1000; t += dt) rig.surface_step(dt);
        // 1000 ms x -1.2192 x (950 - 900) / (1000 - 900)
        EXPECT_NEAR(rig.craft.velocity.z, -609.6, 0.1) << dt << " ms";
    }
}

// The sink speed is a 33 ms step's at every step length: a slow machine's
// long steps do not make a gently sinking craft land hard, nor a fast
// machine's short ones make it sink slower and come down farther on.
TEST(AircraftSink, EveryStepLengthSinksAsA33MillisecondOne) {
    const std::pair<int32_t, double> steps[] = {{16, -40.2336}, {33, -40.2336}, {100, -40.2336}, {1000, -40.2336}};
    for (const auto& [dt, sink] : steps) {
        surface_rig rig;
        rig.place(500.0);
        rig.surface_step(dt);
        EXPECT_NEAR(rig.craft.velocity.z, sink, 0.01) << dt << " ms";
    }
    // Resting on the ground with a little headway (above a minimum speed of
    // 0 it takes off again every step), steps of a quarter second bring it
    // back down without a ground collision.
    surface_rig rig;
    rig.events.terrain = [](double, double) { return 100.0f; };
    rig.place(100.0, {20, 0, 0});
    for (int i = 0; i < 40; ++i) {
        rig.craft.velocity.x = 20;
        rig.surface_step(250);
        rig.craft.position.z += rig.craft.velocity.z * 0.25;
    }
    EXPECT_EQ(rig.damage_taken(), 0);
}

TEST(AircraftSink, ASkilledPilotLiftingThePlayersCraftDoesNotSink) {
    for (const int skill : {30, 25}) {
        surface_rig rig;
        player_ship& own = fly_record(rig, 2, {0, 0, 500}, {});
        own.lift_mode = 1;
        static int pilot;
        pilot = skill;
        seam_player_crew_skill = [](const dynamic*) { return pilot; };
        scratch_position = own.position;
        surface_physics(&own, 100);
        if (skill > 25) EXPECT_EQ(own.velocity.z, 0.0);
        else EXPECT_LT(own.velocity.z, -40.0);
        release(own);
    }
}

TEST(SurfaceMapEdge, LeavingTheMapTakesTheLiftOffAndComingBackAddsIt) {
    surface_rig rig;
    rig.craft.ground_flags = 0;
    rig.events.terrain = [](double, double) { return 120.0f; };
    rig.place(1000.0, {200, 0, 0});
    rig.surface_step();
    EXPECT_EQ(rig.craft.ground_flags & 1, 1);
    EXPECT_FLOAT_EQ(rig.craft.map_lift, 120.0f);
    EXPECT_NEAR(rig.craft.position.z, 1120.0, 1e-3);
    EXPECT_FLOAT_EQ(rig.craft.ground_height, 120.0f);

    rig.events.terrain_found = false;
    rig.surface_step();
    EXPECT_EQ(rig.craft.ground_flags & 1, 0);
    EXPECT_NEAR(rig.craft.position.z, 1000.0, 1e-3);
    // Off the map nothing lands it, however low it flies.
    rig.place(-50.0, {200, 0, 0});
    rig.surface_step();
    EXPECT_EQ(rig.craft.landed, 0);
    EXPECT_TRUE(rig.events.hits.empty());
}

TEST(SurfaceLanding, GroundCraftLandAtOnceAndFlyingCraftTakeOffAboveTheirMinimumSpeed) {
    {
        surface_rig rig(kGroundCraft | kCrewed);
        rig.events.terrain = [](double, double) { return 30.0f; };
        rig.place(42.0, {10, 0, 0});
        rig.surface_step();
        EXPECT_EQ(rig.craft.landed, 1);
        EXPECT_NEAR(rig.craft.position.z, 30.0, 1e-3);
        EXPECT_TRUE(rig.events.hits.empty());
    }
    struct case_t {
        int min_speed;
        double forward;
        int tactic;
        bool stays;
    };
    // A class of minimum speed 0 at rest stays down, as any other.
    const case_t cases[] = {{61, 60, kTacticWayfollow, true}, {61, 61, kTacticWayfollow, false},
                            {61, 90, kTacticLand, true},      {0, 0, kTacticWayfollow, true},
                            {0, 1, kTacticWayfollow, false}};
    for (const case_t& c : cases) {
        surface_rig rig;
        rig.cls.min_speed = c.min_speed;
        rig.craft.landed = 1;
        rig.craft.ai_tactic = static_cast<uint8_t>(c.tactic);
        rig.place(0.0, {c.forward, 0, 0});
        rig.surface_step();
        EXPECT_EQ(rig.craft.landed != 0, c.stays) << c.forward << " against a minimum of " << c.min_speed;
    }
    {
        surface_rig rig;
        rig.cls.min_speed = 61;
        rig.craft.landed = 1;
        rig.place(0.0, {0.04, 0, 0});
        rig.surface_step();
        EXPECT_EQ(rig.craft.velocity.x, 0.0);  // a crawl comes to a stop
    }
}

// A landed craft with a box rests on three corners and tilts to the ground
// they stand on; a corner over a drop leaves it as it is.
TEST(SurfaceLanding, ABoxedCraftTiltsToTheSlopeUnderItsCorners) {
    surface_rig rig(kGroundCraft | kCrewed);
    rig.events.has_box = true;
    rig.events.box_min = kvVector(-5, 0, -10);  // engine axes: x right, y up, z forward
    rig.events.box_max = kvVector(5, 2, 10);
    alignas(16) unsigned char model_stand_in[64] = {};
    rig.craft.model = reinterpret_cast<kvModel*>(model_stand_in);
    rig.events.terrain = [](double x, double) { return static_cast<float>(0.1 * x); };
    rig.craft.landed = 1;
    rig.place(0.0);
    for (int i = 0; i < 200; ++i) rig.surface_step();
    const vec3d up = rig.craft.placement.axes.column(2);
    EXPECT_NEAR(up.x, -0.1 / std::sqrt(1.01), 0.01);
    EXPECT_NEAR(up.y, 0.0, 0.01);
    EXPECT_NEAR(tilt_degrees(rig.craft), std::atan(0.1) * 180.0 / M_PI, 0.5);

    surface_rig wall(kGroundCraft | kCrewed);
    wall.events.has_box = true;
    wall.events.box_min = kvVector(-5, 0, -10);
    wall.events.box_max = kvVector(5, 2, 10);
    wall.craft.model = reinterpret_cast<kvModel*>(model_stand_in);
    wall.events.terrain = [](double x, double) { return x > 5.0 ? 40.0f : 0.0f; };
    wall.craft.landed = 1;
    wall.place(0.0);
    for (int i = 0; i < 20; ++i) wall.surface_step();
    EXPECT_NEAR(tilt_degrees(wall.craft), 0.0, 1e-3);
    wall.craft.model = nullptr;
    rig.craft.model = nullptr;
}

// A dedicated server's own craft touch down as in a game: its velocity law
// moves them, so without the ground they would fly on through it.
TEST(SurfacePhysics, ADedicatedServerKeepsItsCraftToTheGround) {
    surface_rig rig;
    local_player = false;
    rig.events.terrain = [](double, double) { return 100.0f; };
    rig.place(99.5, velocity_of(60, 120));
    rig.surface_step();
    local_player = true;
    EXPECT_EQ(rig.damage_taken(), 45);
    EXPECT_EQ(rig.craft.landed, 1);
    EXPECT_NEAR(rig.craft.position.z, 100.0, 1e-3);
}

}  // namespace
