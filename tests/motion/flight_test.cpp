/*
 * Checks how a craft steers: the smoothing and limits of a turn, the state-driven flight step, the
 * pull-up near the ground, and the take-off, levelling and side-step manoeuvres. Each flight_rig
 * supplies a fresh craft with its own class and regions. Its fly_toward loads the shared scratch
 * vectors with the craft's position and the target before each flight_step, so the craft turns on
 * the spot and off_target can measure the remaining error. Tests that replace seams declare a
 * seam_reset_guard first, so it is destroyed last and restores the defaults after the rigs are
 * gone.
 */
#include <gtest/gtest.h>

#include "motion/flight.h"
#include "motion/flight_math.h"
#include "tests/motion/flight_fixture.h"
#include "world/player_ship.h"

namespace {


TEST(TurnRate, SmoothsAQuarterOfTheWayAndScalesWithTheCrew) {
    flight_rig rig;
    // Passed by reference and carried from call to call as the smoothed rate; setting it to zero
    // starts a new turn.
    float rate = 0.0f;
    // A full error wants far more than the class rate: the limit is 90 degrees a second.
    const float first = rig.craft.turn_rate(2048, 1, rate, 90.0f, 1.0f, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(first, 90.0f * kDegreeUnits / 4);
    // Each call closes a quarter of the remaining gap: 0 to 22.5 degrees a second, then 22.5 + (90
    // - 22.5) / 4 = 39.375, which is 90 * 7 / 16.
    EXPECT_FLOAT_EQ(rig.craft.turn_rate(2048, 1, rate, 90.0f, 1.0f, 0.0f, 2.0f), 90.0f * kDegreeUnits * 7 / 16);
    EXPECT_FLOAT_EQ(rate, 90.0f * kDegreeUnits * 7 / 16);

    rig.craft.system_condition[0] = 0;  // no skill: a fifth of the class rate
    rate = 0.0f;
    // The direction of -1 only flips the sign: 90 / 5 = 18 is the limit and the first call reaches
    // a quarter of it.
    EXPECT_FLOAT_EQ(rig.craft.turn_rate(2048, -1, rate, 90.0f, 1.0f, 0.0f, 2.0f), -18.0f * kDegreeUnits / 4);
    rate = 0.0f;  // the cap holds below the crew's limit
    // The cap of 15 wins over the unskilled crew's 18. In the earlier calls a cap of 0 meant no
    // cap.
    EXPECT_FLOAT_EQ(rig.craft.turn_rate(2048, 1, rate, 90.0f, 1.0f, 15.0f, 2.0f), 15.0f * kDegreeUnits / 4);
}

TEST(FlightStep, CraftTurnsOntoItsTargetFromEverySide) {
    struct {
        const char* name;
        vec3d target;
    } cases[] = {
        {"right", vec3d(1000, -300, 0)},  {"left", vec3d(1000, 400, 0)},
        {"above", vec3d(1000, 0, 500)},   {"below", vec3d(800, 100, -600)},
        {"abeam", vec3d(0, -1000, 50)},   {"behind", vec3d(-1000, 10, 0)},
    };
    for (const auto& c : cases) {
        flight_rig rig;
        const int32_t start = rig.off_target(c.target);
        rig.fly_toward(c.target, 400);
        // On this scale a target dead behind reads 2048. off_target returns that value itself when
        // the angle comes out as 0 but the nose points away, so a craft facing exactly the wrong
        // way cannot pass.
        EXPECT_LT(rig.off_target(c.target), 40) << c.name << " started " << start << " state "
                                                << rig.craft.movement_state_name();
    }
}

TEST(FlightStep, FarOffTargetChangesStateBeforeTurning) {
    flight_rig rig;
    const vec3d target(500, -866, 0);  // 60 degrees to the right
    const placement before = rig.craft.placement;
    rig.fly_toward(target, 1);
    EXPECT_EQ(rig.craft.movement_state, kMoveYawAlign);
    // Compared exactly, because the first step may only switch the state; even a tiny turn would
    // show here.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(rig.craft.placement.axes.m[i], before.axes.m[i]);
    rig.fly_toward(target, 1);
    EXPECT_NE(rig.craft.placement.axes.m[1], before.axes.m[1]);
}

TEST(FlightStep, GroundVehicleOnlyYawsAndTurnsTheShortWayRoundFromBehind) {
    for (double side : {1.0, -1.0}) {
        flight_rig rig(0, 18);  // no flying flag
        // Just 30 units off dead behind, so the side is barely decided and a wrong sign would send
        // the vehicle the long way round.
        const vec3d target(-1000, 30 * side, 0);
        rig.fly_toward(target, 1);
        // Column 0 is the nose, so despite its name wing_y is the nose's sideways lean. Times
        // side, it is positive when the nose has moved toward the target. Unlike the flying craft
        // above, the vehicle turns in its very first step.
        const double wing_y = rig.craft.placement.axes.column(0).y;
        EXPECT_GT(wing_y * side, 0.0) << "turns toward the side the target lies on";
        rig.fly_toward(target, 300);
        EXPECT_EQ(rig.craft.movement_state, kMoveFollow);
        EXPECT_NEAR(rig.craft.placement.axes.column(2).z, 1.0, 1e-4) << "never rolls or pitches";
        EXPECT_LT(rig.off_target(target), 40);
    }
}

TEST(FlightStep, StatesThatDoNotSteer) {
    seam_reset_guard reset;
    flight_rig rig;
    int halts = 0;
    // The seam's lambda captures nothing, so it reaches the local counter through this static
    // pointer, which is set again on each run.
    static int* halt_count = nullptr;
    halt_count = &halts;
    seam_halt = [](dynamic*) { ++*halt_count; };
    // No orbit body is set here, so the orbit cannot be flown: the step halts the craft and drops
    // the state to kMoveNone.
    rig.craft.movement_state = kMoveFixedOrbit;
    rig.fly_toward(vec3d(0, 1000, 0), 1);
    EXPECT_EQ(halts, 1);
    EXPECT_EQ(rig.craft.movement_state, kMoveNone);

    for (uint8_t state : {kMoveFloating, kMoveSinkingStranded, kMoveBeached}) {
        flight_rig still;
        still.craft.movement_state = state;
        still.fly_toward(vec3d(0, 1000, 0), 5);
        // Exact equality: the nose must still point along x after five steps with the target
        // abeam.
        EXPECT_EQ(still.craft.placement.axes.m[0], 1.0f) << int(state);
    }
}

TEST(FlightStep, FixedOrbitCirclesTheBodyAtItsRadius) {
    flight_rig rig;
    dynamic body;
    body.position = vec3d(0, 0, 0);
    rig.craft.position = vec3d(5000, 0, 0);
    rig.craft.orbit_body = &body;
    rig.craft.orbit_radius = 4000;
    rig.craft.movement_state = kMoveFixedOrbit;
    rig.craft.speed = 100.0f;
    // Raised beforehand so that the step can be seen to clear it.
    rig.craft.frame_flags = 0x10;
    // flight_step moves scratch_position, not the craft's own position, so a direct call has to
    // load it first.
    scratch_position = rig.craft.position;
    rig.craft.flight_step(0.1f);
    // Pulled a tenth of the 1000 m excess back toward the body, and moved along the tangent.
    EXPECT_NEAR(scratch_position.x, 4900.0, 1e-3);
    // Speed 100 over 0.1 s gives 10 along the tangent; the absolute value leaves the sense of
    // rotation open.
    EXPECT_NEAR(std::fabs(scratch_position.y), 10.0, 1e-3);
    // The velocity includes the pull inward: 100 m in 0.1 s is 1000 a second, at right angles to
    // the tangential 100.
    EXPECT_NEAR(vec3d_length(rig.craft.velocity), std::sqrt(1000.0 * 1000.0 + 100.0 * 100.0), 0.5);
    EXPECT_EQ(rig.craft.frame_flags & 0x10, 0);
    EXPECT_NEAR(rig.craft.placement.axes.column(2).x, -1.0, 1e-6) << "third axis toward the body";
}

TEST(GroundAvoidance, LevelFlightBelowTheSafetyHeightPullsUp) {
    // The margin is the height less 106.68, held at zero from above: 100 gives -6.68, while 106.68
    // and 500 both give 0.
    struct {
        double height;
        float margin;
    } cases[] = {{100.0, -6.68f}, {106.68, 0.0f}, {500.0, 0.0f}};
    for (const auto& c : cases) {
        flight_rig rig;
        rig.craft.region = &rig.surface;
        rig.craft.position = vec3d(0, 0, c.height);
        rig.craft.velocity = vec3d(150, 0, 0);
        rig.craft.speed = 150.0f;
        rig.craft.ground_avoidance(50);
        // After steering, the call eases a negative margin back toward zero, here by 1, so -6.68
        // is left as -5.68.
        const float eased = c.margin < 0 ? c.margin + 1.0f : 0.0f;
        EXPECT_NEAR(rig.craft.ground_margin, eased, 1e-3) << c.height;
        if (c.margin < 0) EXPECT_GT(rig.nose().z, 0.0) << "the nose comes up";
        else EXPECT_EQ(rig.nose().z, 0.0) << c.height;
    }
}

TEST(GroundAvoidance, TerrainAheadCountsOnlyWhenTheTerrainAnswers) {
    seam_reset_guard reset;
    flight_rig rig;
    rig.craft.region = &rig.surface;
    rig.craft.position = vec3d(0, 0, 400);
    rig.craft.velocity = vec3d(200, 0, 0);
    rig.craft.speed = 200.0f;
    // The ground under the craft at x = 0 is still at 0, so only looking ahead along the velocity
    // can meet the ridge.
    seam_terrain_height = [](const region*, double x, double) { return terrain_height_result{x > 250 ? 350.0f : 0.0f, true}; };
    rig.craft.ground_avoidance(50);
    // At 1.1 s and 1.6 s the craft would be over the 350 m ridge: 400 - 350 - 106.68.
    EXPECT_NEAR(rig.craft.ground_margin, -56.68f + 1.0f + 5.0f, 1e-3);
    // The second field says whether the terrain answered. With false the 350 must be ignored,
    // though it would otherwise give the same -56.68.
    seam_terrain_height = [](const region*, double, double) { return terrain_height_result{350.0f, false}; };
    flight_rig unanswered;
    unanswered.craft.region = &unanswered.surface;
    unanswered.craft.position = vec3d(0, 0, 400);
    unanswered.craft.velocity = vec3d(200, 0, 0);
    unanswered.craft.ground_avoidance(50);
    EXPECT_EQ(unanswered.craft.ground_margin, 0.0f);
}

TEST(Manoeuvres, TakeOffLiftsALandedFlyingCraftOnASurfaceOnly) {
    flight_rig rig;
    rig.craft.landed = 1;
    rig.craft.take_off();
    EXPECT_EQ(rig.craft.landed, 1) << "not in space";
    rig.craft.region = &rig.surface;
    rig.craft.take_off();
    EXPECT_EQ(rig.craft.landed, 0);
    EXPECT_EQ(rig.craft.liftoff_timer, 4000);
    EXPECT_NEAR(rig.craft.velocity.x, 10.0, 1e-6);
    EXPECT_NEAR(rig.craft.velocity.z, 20.0, 1e-6);
    // Nothing has counted the timer down since the first lift-off, so a second one is refused.
    rig.craft.landed = 1;
    rig.craft.take_off();
    EXPECT_EQ(rig.craft.landed, 1) << "the lift-off timer still runs";
}

TEST(Manoeuvres, WingsAndNoseComeBackToLevel) {
    flight_rig rig;
    turn_roll(&rig.craft.placement, 30.0f * kDegreeUnits);
    for (int i = 0; i < 200; ++i) rig.craft.level_wings(50);
    EXPECT_NEAR(rig.craft.placement.axes.column(1).z, 0.0, 0.02);

    // player_auto_level takes no craft and works through this global, so it must be set before the
    // call and cleared at the end.
    player_craft = &player_ships[1];
    player_ship& p = player_ships[1];
    // player_ships is shared storage, so the placement may hold an earlier tilt.
    p.placement.reset();
    turn_pitch(&p.placement, 20.0f * kDegreeUnits);
    turn_roll(&p.placement, -25.0f * kDegreeUnits);
    for (int i = 0; i < 400; ++i) player_auto_level(10);
    EXPECT_NEAR(p.placement.axes.column(0).z, 0.0, 0.01);
    EXPECT_NEAR(p.placement.axes.column(1).z, 0.0, 0.01);
    player_craft = nullptr;
}

TEST(Manoeuvres, JinkSideStepsAlongTheObjectAxes) {
    flight_rig rig;
    rig.craft.velocity = vec3d(100, 0, 0);
    rig.craft.jink_kind = 7;
    scratch_position = vec3d();
    rig.craft.jink_step(0.5f);
    EXPECT_NEAR(scratch_position.z, 10.0, 1e-6);
    rig.craft.jink_kind = 10;
    rig.craft.jink_step(0.5f);
    // scratch_position is not cleared between the two steps, so the unchanged 10 shows that kind
    // 10 adds nothing on z.
    EXPECT_NEAR(scratch_position.z, 10.0, 1e-6);
}

}  // namespace
