#include <gtest/gtest.h>

#include <cmath>

#include "motion/controls/player_controls.h"
#include "motion/flight_math.h"
#include "tests/motion/player_craft_fixture.h"
#include "world/vec_math.h"

namespace {

constexpr int kKeyZ = 44;

class PlayerFlight : public testing::Test {
protected:
    player_craft_rig rig;
    player_ship& p = rig.ship;
};

TEST_F(PlayerFlight, FullPitchAsksTwentyDegreesASecondAndSettlesNearFiftySeven) {
    p.pitch_input = 500;
    p.space_flight(100);
    EXPECT_NEAR(p.pitch_turn.rate / kDegreeUnits, 20.0, 1e-3);
    for (int i = 0; i < 60; ++i) {
        p.pitch_input = 500;
        p.space_flight(100);
    }
    EXPECT_NEAR(p.pitch_turn.accumulator / kDegreeUnits, 20.0 / 0.35, 0.01);
    // One more step turns the nose by the truncated step angle: s x rate.
    p.placement.reset();
    p.space_flight(100);
    placement expected;
    matrix3_rotate_y(&expected, static_cast<uint32_t>(static_cast<int32_t>(std::trunc(0.1 * p.pitch_turn.applied))));
    EXPECT_NEAR(p.placement.axes.column(0).z, expected.axes.column(0).z, 1e-4);  // re-orthonormalised
    EXPECT_NE(p.placement.axes.column(0).z, 0.0f);
}

TEST_F(PlayerFlight, InputsTurnTheWayTheKeysPoint) {
    // Positive yaw is left (Q, keypad 4), positive pitch raises the nose
    // (keypad 2), positive roll lowers the right wing (the roll-right key).
    struct {
        int16_t pitch, roll, yaw;
        int column, component;
    } const cases[] = {{0, 0, 500, 0, 1}, {500, 0, 0, 0, 2}, {0, 500, 0, 1, 2}};
    for (const auto& c : cases) {
        p.placement.reset();
        p.pitch_turn = p.roll_turn = p.yaw_turn = {};
        p.pitch_input = c.pitch;
        p.roll_input = c.roll;
        p.yaw_input = c.yaw;
        p.space_flight(100);
        const vec3d axis = p.placement.axes.column(c.column);
        EXPECT_GT(c.component == 1 ? axis.y : axis.z, 0.01) << c.pitch << " " << c.roll << " " << c.yaw;
    }
}

TEST_F(PlayerFlight, ThrustAimsAtThrottleTimesRequestedSpeed) {
    p.throttle_percent() = 50;
    p.requested_speed = 400;
    p.velocity = vec3d(100, 0, 0);
    p.space_flight(50);
    EXPECT_NEAR(p.speed, 0.05f * (200 - 100), 1e-3) << "target 200, at 100: a 50 ms step gains its share";
    p.space_flight(100);
    EXPECT_NEAR(p.speed, (1.0 - 0.95 * 0.95) * (200 - 100), 1e-3) << "a 100 ms step gains what two 50 ms steps do";
    EXPECT_EQ(p.throttle_percent(), 50);
}

TEST_F(PlayerFlight, ACarrierWithAWeakEngineGetsNoThrust) {
    p.is_fighter = 0;
    p.is_carrier = 1;
    seam_carrier_system_level = [](int kind) { return kind == 3 ? 4 : 10; };
    p.throttle_percent() = 100;
    p.requested_speed = 500;
    p.velocity = vec3d(10, 0, 0);
    p.space_flight(100);
    EXPECT_EQ(p.requested_speed, 0);
    EXPECT_EQ(p.speed, 0.0f);

    seam_carrier_system_level = [](int) { return 5; };  // half the class's speed
    p.requested_speed = 900;
    p.space_flight(100);
    EXPECT_EQ(p.requested_speed, 500);
}

TEST_F(PlayerFlight, AHoveringCraftNearTheGroundIsLiftedAndLevelled) {
    p.region = &rig.surface;
    rig.cls.base_height = 0.0f;
    p.vtol_mode = 1;
    p.position = p.placement.origin = vec3d(0, 0, 5);
    matrix3_rotate_x(&p.placement, 0x8000000);  // a wing down
    p.space_flight(100);
    // Lift 50 pushes 50 x 10 x 0.1 x 0.1 s along the (levelled) third axis;
    // then the drag takes a tenth.
    EXPECT_NEAR(p.velocity.z, 5.0 * 0.9 * p.placement.axes.column(2).z, 1e-3);
    EXPECT_LT(std::fabs(p.placement.axes.column(1).z), std::sin(0x8000000 / 4294967296.0 * 2 * M_PI));

    p.position = vec3d(0, 0, 100);  // above the hover clearance: only the drag
    p.velocity = vec3d();
    p.space_flight(100);
    EXPECT_EQ(p.velocity.z, 0.0);
}

TEST_F(PlayerFlight, AltitudeHoldStopsAtItsFloor) {
    p.region = &rig.surface;
    p.hold_altitude = 40.0f;
    press(kKeyZ);
    for (int i = 0; i < 20; ++i) p.space_flight(100);
    EXPECT_FLOAT_EQ(p.hold_altitude, 30.6324f);
    press(kKeyZ, false);
    p.hold_altitude = -1.0f;  // off: the keys leave it alone
    press(kKeyZ);
    p.space_flight(100);
    EXPECT_EQ(p.hold_altitude, -1.0f);
}

TEST_F(PlayerFlight, AGroundVehicleDrivesWithTheStick) {
    p.is_fighter = 0;
    p.is_vehicle = 1;
    p.region = &rig.surface;
    rig.cls.top_speed = 100;
    struct {
        int16_t pitch;
        vec3d velocity;
        float target;
    } const cases[] = {
        {-500, {0, 0, 0}, 100.0f},    // full stick forward: full speed
        {250, {10, 0, 0}, -100.0f},   // rolling forward: brakes at full reverse
        {250, {-10, 0, 0}, -50.0f},   // rolling back: half reverse
    };
    for (const auto& c : cases) {
        p.pitch_input = c.pitch;
        p.velocity = c.velocity;
        p.placement.reset();
        const float signed_speed = static_cast<float>(c.velocity.x);
        p.surface_flight(0.05f);
        // Acceleration 1 and full crew skill: a 50 ms step gains 0.05 of the
        // shortfall, a 100 ms step what two 50 ms steps do.
        EXPECT_NEAR(p.speed, (c.target - signed_speed) * 0.05f, 1e-3) << "pitch " << c.pitch << " v " << c.velocity.x;
        p.velocity = c.velocity;
        p.placement.reset();
        p.surface_flight(0.1f);
        EXPECT_NEAR(p.speed, (c.target - signed_speed) * 0.0975f, 1e-3) << "pitch " << c.pitch << " v " << c.velocity.x;
    }
}

TEST_F(PlayerFlight, WheelsTurnWithTheTravelAndFrontWheelsSteer) {
    static float steer = 0, spin = 0;
    seam_wheel_pose = [](model_node*, float s, float a) {
        steer = s;
        spin = a;
    };
    wheel_mount w;
    w.rotation_per_unit = 2.0f;
    w.node = reinterpret_cast<model_node*>(&w);
    wheel_spin(w, 3.0f, 15.0f);
    wheel_spin(w, 1.0f, 15.0f);
    EXPECT_FLOAT_EQ(w.angle, 8.0f);
    EXPECT_FLOAT_EQ(spin, 8.0f);
    EXPECT_FLOAT_EQ(steer, 15.0f);
}

}  // namespace
