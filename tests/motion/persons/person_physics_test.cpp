// Person physics: falls and fall damage, jumps, water depths, long steps in
// water, thin air and suffocation.
#include <gtest/gtest.h>

#include "tests/motion/persons/person_rig.h"

namespace {

// The velocity before a touchdown and the hit it must cause.
struct fall_case {
    double vz, vx;
    int damage;  // 0: no hit
};

class FallDamage : public testing::TestWithParam<fall_case> {};

// Only speeds of 10 m/s and more count: a quarter of the vertical and the
// total speed together, at most 1000.
TEST_P(FallDamage, TouchdownHurtsByTheSpeedOfTheFall) {
    person_rig rig;
    rig.obj.position = vec3d(0.0, 0.0, -0.01);  // just under the ground after this step
    rig.obj.velocity = vec3d(GetParam().vx, 0.0, GetParam().vz);
    rig.step(10);
    // These three hold whether or not the fall hurts: touching down ends the fall and sets the
    // lift-off timer even at a speed that does no damage.
    EXPECT_TRUE(rig.obj.landed);
    EXPECT_EQ(rig.obj.liftoff_timer, 4000);
    EXPECT_EQ(rig.obj.velocity.z, 0.0);
    if (GetParam().damage == 0) {
        EXPECT_TRUE(rig.events.hits.empty());
    } else {
        ASSERT_EQ(rig.events.hits.size(), 1u);
        EXPECT_EQ(rig.events.hits[0].first, GetParam().damage);
        EXPECT_EQ(rig.events.hits[0].second, "Ground collision");
    }
}

// The vertical and total speeds are tested against 10 separately. Falling at 9 with 9 sideways
// gives a total of 12.7, so that term alone counts: 12 / 4 is 3. At 5000 the sum is 10000, a
// quarter of it 2500, and the limit cuts that to 1000.
INSTANTIATE_TEST_SUITE_P(Falls, FallDamage,
                         testing::Values(fall_case{-20.0, 0.0, 10},   // (20 + 20) / 4
                                         fall_case{-9.0, 0.0, 0},     // both terms below 10
                                         fall_case{-9.0, 9.0, 3},     // 0 + 12 (total speed) / 4
                                         fall_case{-5000.0, 0.0, 1000}));

TEST(PersonPhysics, AFallingPersonAboveTheGroundKeepsFalling) {
    person_rig rig;
    rig.obj.position = vec3d(0.0, 0.0, 50.0);
    rig.step(100);  // at rest it only gains speed
    EXPECT_FALSE(rig.obj.landed);
    // 0.97536 gained in 0.1 s is an acceleration of 9.7536 m/s per second. The second step adds
    // the same amount again.
    EXPECT_NEAR(rig.obj.velocity.z, -0.97536, 1e-4);
    rig.step(100);
    EXPECT_NEAR(rig.obj.velocity.z, -2 * 0.97536, 1e-4);
    EXPECT_LT(rig.obj.position.z, 50.0);
}

TEST(PersonPhysics, ARisingJumpDoesNotLandInsideTheGround) {
    person_rig rig;
    rig.events.posture = kPostureJump;
    rig.obj.position = vec3d(0.0, 0.0, -0.2);
    // Rising at 6 m/s covers 0.06 m in 10 ms, so the person is still under the ground after the
    // step. Only the jump posture keeps it from landing there.
    rig.obj.velocity = vec3d(0.0, 0.0, 6.0);
    rig.step(10);
    EXPECT_FALSE(rig.obj.landed);
    rig.events.posture = kPostureStand;  // the same place without the jump touches down
    // The velocity is not set again, so the second step differs from the first by its posture and
    // not by a new fall.
    rig.obj.position = vec3d(0.0, 0.0, -0.2);
    rig.step(10);
    EXPECT_TRUE(rig.obj.landed);
}

TEST(PersonPhysics, ADisabledPersonThatTouchesDownIsDestroyed) {
    person_rig rig;
    rig.obj.disabled = 1;
    rig.obj.position = vec3d(0.0, 0.0, -0.01);
    // 1 m/s is far below the speed that hurts, so the death comes from being disabled. Both the
    // destroy and the explode fake write to deaths, so the test does not depend on which of them
    // is called.
    rig.obj.velocity = vec3d(0.0, 0.0, -1.0);
    rig.step(10);
    ASSERT_EQ(rig.events.deaths.size(), 1u);
    EXPECT_EQ(rig.events.deaths[0], "Self-Destruct");
}

// Floating starts below -2.2 m of ground, standing again above -1.2 m;
// between the two the state holds.
struct depth_case {
    bool floating;
    // Terrain height measured from the water surface at 0, so -2.3 means water 2.3 m deep.
    float ground;
    int state_after;
};

class WaterDepth : public testing::TestWithParam<depth_case> {};

TEST_P(WaterDepth, FloatingStartsAndEndsAtTheirOwnDepths) {
    person_rig rig;
    const depth_case c = GetParam();
    rig.events.terrain = c.ground;
    if (c.floating) {
        rig.obj.movement_state = kMoveFloating;
        // A floating person starts at the surface and a standing one on the ground, so neither has
        // to fall or rise first.
        rig.obj.position = vec3d(0.0, 0.0, 0.0);
    } else {
        rig.obj.landed = 1;
        rig.obj.position = vec3d(0.0, 0.0, c.ground);
    }
    rig.step(10);
    EXPECT_EQ(rig.obj.movement_state, c.state_after);
}

// -2.1 and -1.5 both lie between the two limits, and each keeps the state it began with. With a
// single limit, a person at that depth could flip between walking and floating from step to step.
INSTANTIATE_TEST_SUITE_P(Depths, WaterDepth,
                         testing::Values(depth_case{false, -2.3f, kMoveFloating},
                                         depth_case{false, -2.1f, kMoveFollow},
                                         depth_case{true, -1.1f, kMoveFollow},
                                         depth_case{true, -1.5f, kMoveFloating}));

TEST(PersonPhysics, StartingToFloatHolstersTheItem) {
    person_rig rig;
    rig.events.terrain = -3.0f;
    rig.obj.landed = 1;
    rig.obj.position = vec3d(0.0, 0.0, -3.0);
    rig.step(10);
    // Exactly one call: the item is put away once, when floating starts.
    EXPECT_EQ(rig.events.holsters, 1);
    EXPECT_FALSE(rig.obj.landed);
}

TEST(PersonPhysics, AFloatingPersonThatSinksBelowTheFloorStandsOnTheSeabed) {
    person_rig rig;
    rig.events.terrain = -6.0f;
    rig.obj.movement_state = kMoveFloating;
    // Half a metre below the floor at -6. The person must stand without returning to the walking
    // state, since 6 m is much deeper than the 1.2 m at which that resumes.
    rig.obj.position = vec3d(0.0, 0.0, -6.5);
    rig.step(10);
    EXPECT_EQ(rig.obj.movement_state, kMoveOnSeabed);
    EXPECT_TRUE(rig.obj.landed);
}

TEST(PersonPhysics, StepsLongerThan250MsInWaterLeaveThePersonInPlace) {
    person_rig rig;
    rig.events.terrain = -30.0f;
    rig.obj.movement_state = kMoveFloating;
    rig.obj.position = vec3d(0.0, 0.0, -0.3);
    // At 2 m/s a 300 ms step would cover 0.6 m, yet x must stay exactly 0. The 100 ms step then
    // moves, which shows that the long one did not use up the velocity.
    rig.obj.velocity = vec3d(2.0, 0.0, 0.0);
    rig.step(300);
    EXPECT_EQ(rig.obj.position.x, 0.0);
    rig.step(100);
    EXPECT_GT(rig.obj.position.x, 0.0);
}

TEST(PersonPhysics, TheHeadAtTheSurfaceRefillsTheAir) {
    person_rig rig;
    rig.events.terrain = -30.0f;
    rig.obj.movement_state = kMoveFloating;
    rig.obj.position = vec3d(0.0, 0.0, 0.0);
    rig.obj.air_supply = 1000;
    rig.step(10);
    // The supply is full after a single 10 ms step; it does not fill up gradually.
    EXPECT_EQ(rig.obj.air_supply, dynamic_full_air_supply());
}

// Above 152.4 m the player's suit uses air, from 0 % there to 100 % at 0.95
// of the class ceiling; the breathing bit shows it to the HUD.
TEST(PersonPhysics, ThinAirUsesTheSuitsAirByHeight) {
    // Runs on the global on-foot record instead of the rig's own object, because the breathing bit
    // is read from there.
    person_rig rig(&player_ships[kSlotOnFoot]);
    rig.cls.ceiling = 1000.0f;
    rig.obj.craft_slot = kSlotOnFoot;
    seam_commander_career = [] { return 1; };
    const struct {
        double z;
        // Air used by a step of 1 ms, equal to the percentage. The middle row lies halfway between
        // 152.4 and 950 and so uses about 50; the check allows one unit for rounding.
        int32_t used;
    } cases[] = {{100.0, 0}, {152.4 + (950.0 - 152.4) / 2, 49}, {950.0, 100}};
    for (const auto& c : cases) {
        // The cases share one record, so whatever a step may change is set again before the next.
        rig.obj.landed = 0;
        rig.obj.liftoff_timer = 0;
        rig.obj.velocity = vec3d();
        rig.obj.position = vec3d(0.0, 0.0, c.z);
        rig.obj.air_supply = 10000;
        rig.step(1);
        EXPECT_NEAR(10000 - rig.obj.air_supply, c.used, 1) << c.z;
        EXPECT_EQ((player_ships[kSlotOnFoot].status_flags & 0x80) != 0, c.used > 0) << c.z;
    }
    // The record is global, while class_record points into the rig, whose destructor clears only
    // the status flags of these records.
    player_ships[kSlotOnFoot].craft_slot = -1;
    player_ships[kSlotOnFoot].class_record = nullptr;
}

TEST(SuitAir, WithoutAirAPersonLosesHealthEvery300MsThenDies) {
    person_rig rig;
    rig.obj.air_supply = 0;
    rig.events.crew_health = 2;
    rig.obj.choke_timer = 300;
    rig.obj.o2_supply(100, 100);  // the clock falls below 300: one point
    EXPECT_EQ(rig.events.crew_health, 1);
    // Another 100 ms costs nothing, since a point is due every 300 ms. The 300 ms after that take
    // the last point, and health 0 brings the death.
    rig.obj.o2_supply(100, 100);
    EXPECT_EQ(rig.events.crew_health, 1);
    rig.obj.o2_supply(300, 100);
    EXPECT_EQ(rig.events.crew_health, 0);
    ASSERT_EQ(rig.events.deaths.size(), 1u);
    EXPECT_EQ(rig.events.deaths[0], "Insufficient Air");
}

TEST(SuitAir, APersonWithoutACrewRecordDiesAtOnce) {
    person_rig rig;
    // The rig's crew health starts at -1, which stands for no crew record. There are no points to
    // lose, so even a 10 ms step is fatal.
    rig.obj.air_supply = 0;
    rig.obj.o2_supply(10, 100);
    ASSERT_EQ(rig.events.deaths.size(), 1u);
}

TEST(PersonPhysics, InSpaceAPersonWithoutADeckFloatsAndStopsWalking) {
    person_rig rig;
    rig.obj.region = &rig.space;
    // Set although there is no deck underfoot, so that the step has to clear it.
    rig.obj.landed = 1;
    // Static because both hooks need it and cannot capture a local.
    static int gait = kGaitWalk;
    seam_person_gait = [](const dynamic*) { return gait; };
    seam_person_set_gait = [](dynamic*, int g) { gait = g; };
    rig.obj.velocity = vec3d(1.0, 0.0, 0.0);
    rig.step(100);
    EXPECT_FALSE(rig.obj.landed);
    EXPECT_EQ(gait, kGaitIdle);
    // 1 m/s for 0.1 s is 0.1 m: nothing slows the person down on the way.
    EXPECT_NEAR(rig.obj.position.x, 0.1, 1e-6);
}

}  // namespace
