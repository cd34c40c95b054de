/*
 * Checks the vector, placement and quaternion routines against results that can be worked out by
 * hand, such as quarter turns about z. The cases share a fixture that prepares the sine table
 * once, and several outputs start with odd values so that a routine that writes nothing is caught.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "world/fixed_point.h"
#include "world/vec_math.h"

namespace {
class VecMath : public testing::Test {
protected:
    // gtest calls this once before the first test of the suite, so the tests can build rotations
    // whatever order or filter they run under.
    static void SetUpTestSuite() { sin_table_init(); }
};

void expect_vec(const vec3d& v, double x, double y, double z, double tolerance = 1e-5) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}
}  // namespace

TEST_F(VecMath, NormalizeAndCross) {
    vec3d out(9, 9, 9);
    vec3d_normalize(&out, vec3d());
    expect_vec(out, 0, 0, 0);
    // The length is 5, which gives 3/5 and 4/5.
    vec3d_normalize(&out, vec3d(3, 0, 4));
    expect_vec(out, 0.6, 0, 0.8);
    vec3d_cross(&out, vec3d(1, 0, 0), vec3d(0, 1, 0));
    expect_vec(out, 0, 0, 1);
    EXPECT_FLOAT_EQ(vec3d_length(vec3d(2, 3, 6)), 7.0f);
    EXPECT_TRUE(vec3d_dot_negative(vec3d(1, 0, 0), vec3d(-1, 1, 0)));
}

TEST_F(VecMath, RotateAndUnrotateAreInverse) {
    placement p;
    placement_from_axis_angle(&p, 0, 0, 1, 0x40000000);  // 90 degrees about z
    EXPECT_EQ(p.changed, 1);
    vec3d world, back;
    vec3d_rotate(&world, vec3d(1, 0, 0), p.axes);
    expect_vec(world, 0, 1, 0);
    vec3d_unrotate(&back, world, p.axes);
    expect_vec(back, 1, 0, 0);
}

TEST_F(VecMath, AxisAngleIdentityCases) {
    placement p;
    // Both fields start away from identity, so the checks below prove that a zero angle resets
    // them.
    p.origin = vec3d(5, 5, 5);
    p.changed = 1;
    placement_from_axis_angle(&p, 0, 0, 1, 0);
    EXPECT_EQ(p.changed, 0);
    expect_vec(p.origin, 0, 0, 0);
    placement_from_axis_angle(&p, 1e-7, 0, 0, 0x40000000);  // axis too short
    EXPECT_EQ(p.axes.m[0], 1.0f);
    EXPECT_EQ(p.changed, 0);
}

TEST_F(VecMath, CombineAppliesTheSecondFirst) {
    placement a, b;
    placement_from_axis_angle(&a, 0, 0, 1, 0x40000000);
    // Set after the rotation is built, since placement_from_axis_angle can zero the origin, as the
    // identity test checks.
    a.origin = vec3d(10, 0, 0);
    b.origin = vec3d(1, 0, 0);
    placement out;
    transform_combine(&out, a, b);
    expect_vec(out.origin, 10, 1, 0);  // b's origin turned by a, then moved by a
    transform_combine(&a, a, b);       // in place
    expect_vec(a.origin, 10, 1, 0);
}

TEST_F(VecMath, AngleBetweenIsAPseudoAngle) {
    int32_t side = 5;
    EXPECT_EQ(vec3d_angle_between(&side, vec3d(1, 0, 0), vec3d(1, 0, 0), vec3d(0, 0, 1)), 0);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(vec3d_angle_between(&side, vec3d(1, 0, 0), vec3d(0, 1, 0), vec3d(0, 0, 1)), 1024);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(vec3d_angle_between(&side, vec3d(1, 0, 0), vec3d(0, -1, 0), vec3d(0, 0, 1)), 1024);
    EXPECT_EQ(side, -1);
    const double r = std::sqrt(0.5);
    // 135 degrees gives 1324 where a linear scale would give 1536: its sine, 0.7071, times 1024 is
    // 724, which is taken from 2048 past the right angle.
    EXPECT_NEAR(vec3d_angle_between(&side, vec3d(1, 0, 0), vec3d(-r, r, 0), vec3d(0, 0, 1)), 2048 - 724, 1);
}

TEST_F(VecMath, QuaternionsOfPlacements) {
    placement p;
    quat q;
    quat_from_placement(&q, p);
    EXPECT_DOUBLE_EQ(q.w, 1.0);
    placement turned;
    placement_from_axis_angle(&turned, 0, 0, 1, 0x40000000);
    quat t;
    quat_from_placement(&t, turned);
    EXPECT_NEAR(quat_angle_between(q, t), M_PI / 2, 1e-4);
    placement half;
    placement_from_axis_angle(&half, 0, 0, 1, 0x80000000);  // half a turn: w is 0
    quat h;
    quat_from_placement(&h, half);
    // A conversion that divided by w would show up here as an infinity or a NaN.
    EXPECT_TRUE(std::isfinite(h.x) && std::isfinite(h.y) && std::isfinite(h.z) && std::isfinite(h.w));
    EXPECT_NEAR(quat_angle_between(q, h), M_PI, 1e-3);
}
