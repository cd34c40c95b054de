/*
 * Does trigonometry and scaled division in integers. The sine, cosine and inverse functions share
 * one quarter-wave table, so sin_table_init has to run before they are used. Products and
 * quotients go through mul_div, which widens to 64 bits and clamps, and the inverse functions and
 * the smallest angles use it to interpolate.
 */
#include "world/fixed_point.h"

#include <cmath>
#include <cstdlib>

int32_t sin_table[kSinTableSize];

void sin_table_init() {
    for (int i = 0; i < kSinTableSize - 1; ++i)
        sin_table[i] = static_cast<int32_t>(std::sin(i * M_PI / 1024.0) * 2147483648.0 + 0.5);
    sin_table[kSinTableSize - 1] = 0x7fffffff;  // 2^31 does not fit
}

int32_t mul_div(int32_t a, int32_t b, int32_t c) {
    const int64_t product = static_cast<int64_t>(a) * b;
    // t approximates product / 2^31; when it reaches the divisor the quotient
    // may not fit in 32 bits.
    const int32_t high = static_cast<int32_t>(product >> 32);
    const int32_t t = static_cast<int32_t>(static_cast<uint32_t>(high) * 2u + 1u);
    const int64_t abs_t = std::llabs(static_cast<int64_t>(t));
    const int64_t abs_c = std::llabs(static_cast<int64_t>(c));
    // t is odd, so its size is at least 1: a divisor of 0 or 1 is caught here and the division
    // below never sees zero. Dividing 1.0 by 0.5 in 2.30 makes product 2^60 and t 2^29 + 1, which
    // passes the divisor 2^29, so the result is 0x7fffffff.
    if (abs_t >= abs_c) return t >= 0 ? 0x7fffffff : static_cast<int32_t>(0x80000001u);
    return static_cast<int32_t>(product / c);
}

fixed_point fixed_mul(fixed_point a, fixed_point b) { return mul_div(a, b, kFixedOne); }

fixed_point fixed_div(fixed_point a, fixed_point b) { return mul_div(a, kFixedOne, b); }

// Each quadrant is folded onto the quarter-wave table. Shifting by 21 picks the entry without
// interpolating, and the final shift by 1 turns 1.31 into 2.30. At 0x20000000 (45 degrees) both
// results read entry 256.
void fixed_sincos(fixed_point* cos_out, fixed_point* sin_out, uint32_t a) {
    constexpr uint32_t step = 0x200000;
    const int32_t* t = sin_table;
    if (a == 0) {
        *cos_out = kFixedOne;
        *sin_out = 0;
    } else if (a <= step) {
        *cos_out = kFixedOne - mul_div(5053, static_cast<int32_t>(a), step);
        *sin_out = mul_div(3294190, static_cast<int32_t>(a), step);
    } else if (a <= 0x40000000u) {
        *cos_out = t[(0x40000000u - a) >> 21] >> 1;
        *sin_out = t[a >> 21] >> 1;
    } else if (a < 0x80000000u) {
        *cos_out = -(t[(a - 0x40000000u) >> 21] >> 1);
        *sin_out = t[(0x80000000u - a) >> 21] >> 1;
    } else if (a < 0xC0000000u) {
        *cos_out = -(t[(0xC0000000u - a) >> 21] >> 1);
        *sin_out = -(t[(a - 0x80000000u) >> 21] >> 1);
    } else if (a < 0xFFE00000u) {
        *cos_out = t[(a - 0xC0000000u) >> 21] >> 1;
        *sin_out = -(t[(0xFFFFFFFFu - a) >> 21] >> 1);
    } else {
        // Unsigned negation gives the distance back to a full turn: 0xFFF00000 becomes 0x100000,
        // half a step, and the sine is -1647095.
        const int32_t n = static_cast<int32_t>(0u - a);
        *cos_out = kFixedOne - mul_div(5053, n, step);
        *sin_out = -mul_div(3294190, n, step);
    }
}

namespace {

// Largest index whose entry is below x (entry 512 is never examined).
int table_index_below(int32_t x) {
    // The halving steps add up to 511, so the index stays inside the table. The search needs
    // entries that rise with the index.
    int i = 0;
    for (int step = 256; step >= 1; step >>= 1)
        if (sin_table[i + step] < x) i += step;
    return i;
}

int32_t magnitude(int32_t x) {
    // The most negative input has no positive counterpart; it is as large as 1.0 gets.
    return x == INT32_MIN ? INT32_MAX : std::abs(x);
}

}  // namespace

int32_t fixed_asin(int32_t x) {
    const int32_t m = magnitude(x);
    const int i = table_index_below(m);
    // Inputs no larger than entry 1 count as zero, which also keeps i - 1 in range.
    if (i == 0) return 0;
    const int32_t lo = sin_table[i - 1];
    // One table step is 32 units of a 16-bit angle: 512 steps make 0x4000.
    int32_t r = (i - 1) * 32;
    if (m != lo) r += mul_div(32, m - lo, sin_table[i] - lo);
    return x < 0 ? -r : r;
}

int32_t fixed_acos(int32_t x) {
    const int32_t m = magnitude(x);
    if (m == 0) return 0x4000;
    const int i = table_index_below(m);
    if (i == 0) return 0x4000;
    const int32_t lo = sin_table[i - 1];
    int32_t r = (512 - (i - 1)) * 32;
    if (m != lo) r -= mul_div(32, m - lo, sin_table[i] - lo);
    return r;
}

int32_t fmul_div(float a, float b, float c) { return static_cast<int32_t>(a * b / c); }

// Truncates, so 10 gives 3. x must not be negative, since a NaN has no integer value.
int32_t sqrt_to_int(float x) { return static_cast<int32_t>(std::sqrt(x)); }
