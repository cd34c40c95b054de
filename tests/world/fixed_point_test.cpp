/*
 * Checks the fixed-point maths against exact values where the rounding matters and against
 * tolerances elsewhere. The suite fills the sine table once before its first test, and the sine,
 * cosine and inverse tests rely on it. Sines and cosines come out with 0x40000000 as 1.0, while
 * the table and the inverse functions take 0x7fffffff as 1.0. Input angles use the full 32 bits
 * for one turn, but inverse results count 0x4000 to the quarter turn.
 */
#include <gtest/gtest.h>

#include "world/fixed_point.h"

namespace {
class FixedPoint : public testing::Test {
protected:
    static void SetUpTestSuite() { sin_table_init(); }
};
}  // namespace

// The table spans a quarter turn in 512 steps scaled by 2^31. Entry 1 is 0.00306796 * 2147483648 =
// 6588387, and entry 512 would be 2^31, so it stops at the largest int32_t.
TEST_F(FixedPoint, SineTableTellingRows) {
    EXPECT_EQ(sin_table[0], 0);
    EXPECT_EQ(sin_table[1], 6588387);
    EXPECT_EQ(sin_table[256], 0x5A82799A);
    EXPECT_EQ(sin_table[511], 2147473542);
    EXPECT_EQ(sin_table[512], 2147483647);
}

// Overflow ends at plus or minus 0x7fffffff, so the negative limit is 0x80000001 and not
// INT32_MIN.
TEST_F(FixedPoint, MulDivSaturatesConservatively) {
    struct Case { int32_t a, b, c, expected; };
    const Case cases[] = {
        {0x40000000, 0x40000000, 0x40000000, 0x40000000},  // fixed 1.0 * 1.0
        {0x20000000, 0x40000000, 0x40000000, 0x20000000},
        {5, 1, 1, 0x7fffffff},                              // any division by 1 saturates
        {0x7fffffff, 0x7fffffff, 3, 0x7fffffff},            // huge positive product
        {-0x7fffffff, 0x7fffffff, 3, static_cast<int32_t>(0x80000001u)},  // huge negative product
        {7, 9, 0, 0x7fffffff},                              // a zero divisor never divides
        {-7, 9, 0, static_cast<int32_t>(0x80000001u)},
        {-5, 1, 1000, 0},                                   // truncates toward zero
        {1000, 3000, 7, 428571},
        {-1000, 3000, 7, -428571},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mul_div(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
    EXPECT_EQ(fixed_mul(0x40000000, 0x40000000), 0x40000000);
    EXPECT_EQ(fixed_div(0x20000000, 0x40000000), 0x20000000);
}

TEST_F(FixedPoint, SinCosAtTheQuartersAndTheFirstStep) {
    struct Case { uint32_t angle; int32_t cos, sin; };
    // A table step is 0x40000000 / 512 = 0x200000, so 0x100000 lies halfway between entries 0 and
    // 1. The sine is then about 6588387 / 4 = 1647096, and the cosine drops by (2147483647 -
    // 2147473542) / 4 = 2526.
    const Case cases[] = {
        {0, 0x40000000, 0},
        {0x40000000, 0, 0x3FFFFFFF},
        {0x80000000, -0x3FFFFFFF, 0},
        {0xC0000000, 0, -(2147473542 >> 1)},  // reflected from 0xFFFFFFFF: entry 511
        {0x100000, 0x40000000 - 2526, 1647095},
        {0xFFF00000, 0x40000000 - 2526, -1647095},
    };
    for (const Case& c : cases) {
        // Starts at 1, which no row expects, so an output left unwritten cannot pass for an
        // expected 0.
        int32_t cs = 1, sn = 1;
        fixed_sincos(&cs, &sn, c.angle);
        EXPECT_EQ(cs, c.cos) << std::hex << c.angle;
        EXPECT_EQ(sn, c.sin) << std::hex << c.angle;
    }
    // 30 degrees: sine within one table step of 0.5.
    int32_t cs, sn;
    fixed_sincos(&cs, &sn, 0x15555555);
    EXPECT_NEAR(sn / 1073741824.0, 0.5, 0.004);
    EXPECT_NEAR(cs / 1073741824.0, 0.8660, 0.004);
}

// The tolerance of 32 is one table step in the result's units: 0x4000 / 512.
TEST_F(FixedPoint, InverseSineAndCosine) {
    EXPECT_EQ(fixed_asin(0), 0);
    EXPECT_EQ(fixed_asin(6588387), 0);
    EXPECT_EQ(fixed_acos(0), 0x4000);
    EXPECT_NEAR(fixed_asin(0x7fffffff), 0x4000, 32);
    EXPECT_NEAR(fixed_asin(-0x7fffffff), -0x4000, 32);
    EXPECT_NEAR(fixed_asin(0x40000000), 0x4000 / 3, 32);  // asin(0.5) = 30 degrees
    EXPECT_NEAR(fixed_acos(0x40000000), 2 * 0x4000 / 3, 32);
    EXPECT_EQ(fixed_acos(-0x40000000), fixed_acos(0x40000000));  // sign ignored
    // INT32_MIN has no positive counterpart in 32 bits, so this input must be handled without
    // simply negating it.
    EXPECT_NEAR(fixed_asin(INT32_MIN), -0x4000, 32);
}

TEST_F(FixedPoint, FloatHelpersTruncate) {
    EXPECT_EQ(fmul_div(320.0f, 1024.0f, 640.0f), 512);
    // -1 * 3 / 2 is -1.5 and is cut toward zero to -1; rounding down would give -2.
    EXPECT_EQ(fmul_div(-1.0f, 3.0f, 2.0f), -1);
    EXPECT_EQ(sqrt_to_int(15.99f), 3);
}
