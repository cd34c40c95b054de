/*
 * Checks the arithmetic under the 2D layer: the table square root, the mapping between view space
 * and screen pixels, and the depth range kept from object distances. These work on globals (the
 * root table, the projection matrix, object_near and object_far), so each test first sets the ones
 * it reads. The last test follows a world line to the device to see how a distant one is shrunk.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/gfx/twod/g2d_projection.h"
#include "tests/engine/gfx/twod/recording_gfx.h"

TEST(G2dFastSqrt, KeepsSevenMantissaBitsAndZeroBelowTheSmallestStep) {
    g2d_init_sqrt_table(g2d_sqrt_table);
    struct Case {
        float x, root;
    };
    // The root of 2 is 1.41421, and seven mantissa bits hold it as 181/128 = 1.4140625; the root
    // of 0.5 has the same mantissa one power of two lower.
    const Case cases[] = {{4.0f, 2.0f}, {2.0f, 1.4140625f}, {0.5f, 0.70703125f}, {1.0f, 1.0f},
                          {1e-8f, 0.0f}, {-4.0f, 0.0f},    {16.0f, 4.0f}};
    for (const Case& c : cases) EXPECT_EQ(g2d_fast_sqrt(g2d_sqrt_table, c.x), c.root) << c.x;
}

TEST(G2dProjection, ViewAxisMapsToTheCentreAndBack) {
    g2d_set_screen_size(640, 480);
    g2d_projection = kvMatrix{};
    g2d_projection.m[0] = 1.5f;
    g2d_projection.m[5] = 2.0f;
    // The divisor at depth z becomes z - 1: depth 41 divides by 40, and depth 1 by zero.
    g2d_projection.m[14] = -1.0f;
    int x = 0, y = 0;
    g2d_project(0, 0, 50, &x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    g2d_project(10, 10, 41, &x, &y);  // 1.5 * 10 * 320 / 40 = 120; 2 * 10 * 240 / 40 = 120
    EXPECT_EQ(x, 440);
    EXPECT_EQ(y, 120);
    const vec3d back = g2d_unproject(440, 120, 41);
    EXPECT_NEAR(back.x, 10, 1e-9);
    EXPECT_NEAR(back.y, 10, 1e-9);
    const vec3d centre = g2d_unproject(320, 240, 7);
    EXPECT_EQ(centre.x, 0);
    EXPECT_EQ(centre.y, 0);
    EXPECT_EQ(centre.z, 7);
    g2d_project(10, 10, 1, &x, &y);  // in the eye's plane: held at the edge of int, not wrapped round
    EXPECT_EQ(x, INT_MAX);
    // The offset is held to the int range before it meets the centre, and the sum is held again:
    // 240 - INT_MAX still fits, 320 + INT_MAX does not.
    EXPECT_EQ(y, 240 - INT_MAX);
    g2d_project(-10, -10, 1, &x, &y);
    EXPECT_EQ(x, INT_MIN + 320);
    EXPECT_EQ(y, INT_MAX);
}

TEST(G2dDepth, RangeAndVisibility) {
    g2d_init_sqrt_table(g2d_sqrt_table);
    // Near starts above far, so the first object sets both: 64 - 10 and 64 + 10.
    object_near = 1000;
    object_far = 0;
    depth_range_add(0, 0, 64, 10);
    EXPECT_EQ(object_near, 54);
    EXPECT_EQ(object_far, 74);
    depth_range_add(0, 0, 100, 10);  // the table root of 10000 is 99.5
    EXPECT_EQ(object_far, 109.5f);
    depth_range_add(0, 0, 4e6, 10);  // past the far limit: only the near side may move
    EXPECT_EQ(object_far, 109.5f);
    // A sphere counts while part of it is in front: -3 + 5 is positive, -6 + 5 is not.
    EXPECT_TRUE(depth_visible(vec3d(0, 0, -3), 5));
    EXPECT_FALSE(depth_visible(vec3d(0, 0, -6), 5));
}

TEST_F(G2dLayout, FarWorldLineIsScaledBackIntoTheDepthRange) {
    camera_position = vec3d(0, 0, 0);
    placement frame;  // identity axes: view position = world position
    g2d_world_line(frame, vec3d(10, 20, 100000), vec3d(0, 0, 1000), 0xFFFFFFFF, true);
    g2d_world_line(frame, vec3d(10, 20, 100000), vec3d(0, 0, 1000), 0xFFFFFFFF, false);
    ASSERT_EQ(gfx.lines3d.size(), 2u);
    // Both ends shrink by the same factor, so the line keeps its direction from the eye.
    EXPECT_EQ(gfx.lines3d[0], (std::vector<float>{5, 10, 50000, 0, 0, 500}));
    EXPECT_EQ(gfx.lines3d[1], (std::vector<float>{10, 20, 100000, 0, 0, 1000}));
}
