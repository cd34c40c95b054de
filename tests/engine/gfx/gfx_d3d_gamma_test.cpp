/*
 * Checks gamma_ramp alone, without a device, at exponents 2, 1 and 0.5.
 */
#include <gtest/gtest.h>

#include "engine/gfx/d3d/gfx_d3d_gamma.h"

TEST(GammaRamp, MatchesThePowerCurveAndTheIdentity) {
    const GammaRamp two = gamma_ramp(2.0f);
    EXPECT_EQ(two[0], 0);
    EXPECT_EQ(two[128], 16384);
    EXPECT_EQ(two[255], 65024);
    // The identity repeats the index in both bytes: 128 * 257 = 32896 (0x8080).
    const GammaRamp one = gamma_ramp(1.0f);
    EXPECT_EQ(one[255], 65535);
    EXPECT_EQ(one[128], 128 * 257);
    // Below 1 the curve rises faster and never wraps past 65535.
    const GammaRamp half = gamma_ramp(0.5f);
    EXPECT_GT(half[64], one[64]);
    EXPECT_LE(half[255], 65535);
}
