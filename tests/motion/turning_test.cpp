/*
 * Checks the turning code of the flight model: capped turns of a vector or of a craft's axes,
 * levelling out, the random paths of ground vehicles and rotations about a craft's own axes. Turn
 * steps count 65536 to the full circle, so 8192 is 45 degrees, while roll and matrix angles use
 * the full 32-bit range. Most tests build their own flight_rig, so no craft state carries over
 * between them.
 */
#include <gtest/gtest.h>

#include "motion/flight_math.h"
#include "tests/motion/flight_fixture.h"
#include "world/fixed_point.h"
#include "world/random.h"

namespace {

TEST(Turning, TurnTowardTakesTheShortWayUnlessForced) {
    flight_rig rig;
    turn_request r;
    r.mode = 1;
    r.a = vec3d(-1, 0.2, 0);  // behind the first axis
    r.b = rig.nose();
    r.rate = 100000.0f;
    r.max_step = 1000;
    // A given vector (the way physics turns a velocity) turns from a toward b.
    vec3d plain = r.a, forced = r.a;
    r.vector = &plain;
    EXPECT_EQ(rig.craft.turn_toward(r), 1000);
    r.force = 1;
    r.vector = &forced;
    EXPECT_EQ(rig.craft.turn_toward(r), 1000);
    EXPECT_GT(plain.y, 0.2) << "without force the short way, round the left";
    EXPECT_LT(forced.y, 0.2) << "forced: the other way round";
    EXPECT_EQ(rig.craft.placement.axes.m[0], 1.0f) << "a vector request leaves the axes";

    // Without a vector the axes turn: b comes toward a.
    r.vector = nullptr;
    r.force = 0;
    r.a = vec3d(0.6, 0.8, 0);
    rig.craft.turn_toward(r);
    EXPECT_GT(rig.nose().y, 0.0);
}

TEST(Turning, LevelOutIsCappedByTimeAndAtFortyFiveDegrees) {
    struct {
        int32_t ms;
        int32_t step;
    } cases[] = {{100, 2000}, {1000, 8192}};
    for (const auto& c : cases) {
        flight_rig rig;
        // 11930464 is one degree of a 32-bit circle, so this rolls the craft a quarter turn and
        // lays its third axis flat.
        turn_roll(&rig.craft.placement, 90.0f * 11930464.0f);
        turn_request r;
        r.mode = 3;
        r.a = vec3d(0, 0, 1);
        r.b = rig.craft.placement.axes.column(2);
        r.rate = c.ms * 20.0f;
        r.max_step = 8192;
        // The step is measured on a copy, so the axes are still fully rolled when level_out gets
        // its turn.
        vec3d probe = r.b;
        r.vector = &probe;
        const int32_t step = rig.craft.turn_toward(r);
        EXPECT_LE(step, c.step) << c.ms;
        EXPECT_GE(step, c.step - 2) << c.ms;  // the float axes make the sine a hair below 1
        const double before = rig.craft.placement.axes.column(2).z;
        rig.craft.level_out(c.ms);
        // Even the smaller step of 11 degrees lifts the axis by about 0.19, well clear of the 0.1
        // asked for.
        EXPECT_GT(rig.craft.placement.axes.column(2).z, before + 0.1);
    }
}

TEST(Turning, SurfacePathStartsAlongTheNoseAndStaysHorizontal) {
    flight_rig rig(0, 18);  // a ground vehicle
    EXPECT_EQ(rig.craft.surface_path().x, 0.0) << "no path in space";
    EXPECT_EQ(rig.craft.pp_count, 0);

    rig.craft.region = &rig.surface;
    rig.cls.cruise_speed = 500;
    // A fixed seed makes the drawn path the same in every run.
    game::srand(7);
    const vec3d first = rig.craft.surface_path();
    ASSERT_GE(rig.craft.pp_count, 5);
    ASSERT_LE(rig.craft.pp_count, 10);
    EXPECT_EQ(rig.craft.pp_index, 1);
    EXPECT_GE(first.x, 10000.0);
    EXPECT_LT(first.x, 20000.0);
    EXPECT_EQ(first.y, 0.0);
    // Starts at 2 because the leg to point 1 was checked through the returned position. The lower
    // bound of 9999 allows for rounding.
    for (int i = 2; i < rig.craft.pp_count; ++i) {
        const vec3d leg = vec3d_sub(rig.craft.pp_list[i].position, rig.craft.pp_list[i - 1].position);
        EXPECT_EQ(leg.z, 0.0);
        EXPECT_GE(vec3d_length(leg), 9999.0f);
        EXPECT_LT(vec3d_length(leg), 20000.0f);
    }
    // The path is freed before the next one is asked for, so the second call builds a new list
    // with the changed class values.
    rig.craft.free_path();

    rig.cls.flags |= 0x08;
    rig.cls.cruise_speed = 2000;
    rig.craft.surface_path();
    EXPECT_NEAR(rig.craft.pp_list[1].position.x, 100000.0, 1e-6) << "legs are capped";
    rig.craft.free_path();
}

TEST(Turning, OwnAxisRotationsByAQuarterTurn) {
    // No flight_rig is built here, so the test fills the sine table itself before it rotates
    // anything.
    sin_table_init();
    placement p;
    matrix3_rotate_z(&p, 0x40000000u);
    // All three rotations run against the right-hand rule: about z the first axis goes to -y,
    // about y it goes to +z, and about x the second axis goes to -z.
    EXPECT_NEAR(p.axes.column(0).y, -1.0, 1e-6);
    EXPECT_EQ(p.changed, 1);
    placement q;
    matrix3_rotate_y(&q, 0x40000000u);
    EXPECT_NEAR(q.axes.column(0).z, 1.0, 1e-6);
    placement r;
    matrix3_rotate_x(&r, 0x40000000u);
    EXPECT_NEAR(r.axes.column(1).z, -1.0, 1e-6);
    placement untouched;
    matrix3_rotate_x(&untouched, 0);
    // A zero angle must not mark the placement as changed.
    EXPECT_EQ(untouched.changed, 0);
}

}  // namespace
