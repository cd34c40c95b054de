// Integer steering and orientation arithmetic: 2.30 fixed-point values,
// 32-bit binary angles (0x40000000 = 90 degrees), 16-bit angles (0x4000 = 90
// degrees) and the quarter-wave sine table built at start-up.
#pragma once
#include <cstdint>

using fixed_point = int32_t;

inline constexpr fixed_point kFixedOne = 0x40000000;
inline constexpr int kSinTableSize = 513;

// 1.31 sines of a quarter turn in 1/2048-turn steps; filled by sin_table_init.
extern int32_t sin_table[kSinTableSize];
void sin_table_init();

// a * b / c with a 64-bit product; saturates to 0x7fffffff or 0x80000001
// when the quotient may not fit (conservatively: any division by 1 saturates).
int32_t mul_div(int32_t a, int32_t b, int32_t c);
fixed_point fixed_mul(fixed_point a, fixed_point b);
fixed_point fixed_div(fixed_point a, fixed_point b);
// Cosine and sine of a binary angle, in 2.30.
void fixed_sincos(fixed_point* cos_out, fixed_point* sin_out, uint32_t angle);
// Inverse sine and cosine of a 1.31 value, as 16-bit angles.
int32_t fixed_asin(int32_t x);
int32_t fixed_acos(int32_t x);
// a * b / c in floating point, truncated: maps 640 x 480 layout coordinates to the screen.
int32_t fmul_div(float a, float b, float c);
int32_t sqrt_to_int(float x);
