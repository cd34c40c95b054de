/*
 * Does the vector, matrix and quaternion arithmetic behind object orientation. Matrices are nine
 * floats stored row by row, and each column is one object axis in world coordinates. Vector
 * components stay in double, while lengths and dot products are rounded to float, which decides
 * when a vector counts as zero. Turns come either as a fresh matrix from an axis and angle or by
 * mixing two columns of an existing one, both using fixed_sincos.
 */
#include "world/vec_math.h"

#include <algorithm>
#include <cmath>

#include "world/fixed_point.h"

float vec3d_length(const vec3d& v) { return static_cast<float>(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z)); }

float vec3d_dot(const vec3d& a, const vec3d& b) { return static_cast<float>(a.x * b.x + a.y * b.y + a.z * b.z); }

bool vec3d_dot_negative(const vec3d& a, const vec3d& b) { return vec3d_dot(a, b) < 0.0f; }

// All three components are computed before the assignment, so out may be a or b; the rotate
// functions below work the same way.
void vec3d_cross(vec3d* out, const vec3d& a, const vec3d& b) {
    *out = vec3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void vec3d_normalize(vec3d* out, const vec3d& v) {
    const float length = vec3d_length(v);
    // The test uses the float length, so a vector too short for a float also gives zero instead of
    // a division by zero.
    if (length == 0.0f) {
        *out = vec3d();
        return;
    }
    const float inverse = 1.0f / length;
    *out = vec3d(v.x * inverse, v.y * inverse, v.z * inverse);
}

void vec3d_rotate(vec3d* out, const vec3d& v, const mat3& m) {
    const float* r = m.m;
    *out = vec3d(r[0] * v.x + r[1] * v.y + r[2] * v.z, r[3] * v.x + r[4] * v.y + r[5] * v.z,
                 r[6] * v.x + r[7] * v.y + r[8] * v.z);
}

// Multiplies by the transpose, which undoes vec3d_rotate only while the axes are orthonormal.
void vec3d_unrotate(vec3d* out, const vec3d& v, const mat3& m) {
    const float* r = m.m;
    *out = vec3d(r[0] * v.x + r[3] * v.y + r[6] * v.z, r[1] * v.x + r[4] * v.y + r[7] * v.z,
                 r[2] * v.x + r[5] * v.y + r[8] * v.z);
}

void transform_combine(placement* out, const placement& a, const placement& b) {
    // The product and the moved origin are held in locals until both inputs have been read, so out
    // may share storage with an input. The changed flag is left to the caller.
    mat3 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += static_cast<double>(a.axes.m[i * 3 + k]) * b.axes.m[k * 3 + j];
            m.m[i * 3 + j] = static_cast<float>(sum);
        }
    vec3d t;
    vec3d_rotate(&t, b.origin, a.axes);
    out->origin = vec3d_add(t, a.origin);
    out->axes = m;
}

int32_t vec3d_angle_between(int32_t* side, const vec3d& a, const vec3d& b, const vec3d& up) {
    *side = 0;
    vec3d c;
    vec3d_cross(&c, a, b);
    // Scales the sine to 30 fractional bits. The inputs must be unit vectors: a cross product of
    // length 2 or more would not fit in int32_t.
    const int32_t s = static_cast<int32_t>(vec3d_length(c) * 1073741824.0);
    if (s == 0) return 0;
    *side = vec3d_dot(c, up) < 0.0f ? -1 : 1;
    // The result follows the sine, not the true angle: 30 degrees gives 0.5 * 1024 = 512, and 150
    // degrees, with a negative dot product, gives 2048 - 512 = 1536.
    int32_t r = s >> 20;
    if (vec3d_dot(a, b) < 0.0f) r = 2048 - r;
    return std::max(r, 0);
}

// Builds the matrix by the axis-angle formula, which needs a unit axis; only a near-zero one is
// caught. A quarter turn about z gives m[1] = -1 and m[3] = 1, so vec3d_rotate takes x to y.
void placement_from_axis_angle(placement* p, double x, double y, double z, uint32_t angle) {
    constexpr double kTiny = 4.7683716e-7;  // 2^-21
    if (angle == 0 || (std::fabs(x) <= kTiny && std::fabs(y) <= kTiny && std::fabs(z) <= kTiny)) {
        p->reset();
        return;
    }
    p->changed = 1;
    int32_t c, s;
    fixed_sincos(&c, &s, angle);
    const double C = c / 1073741823.0, S = s / 1073741823.0, t = 1.0 - C;
    float* m = p->axes.m;
    m[0] = static_cast<float>(C + x * x * t);
    m[4] = static_cast<float>(C + y * y * t);
    m[8] = static_cast<float>(C + z * z * t);
    m[1] = static_cast<float>(x * y * t - z * S);
    m[3] = static_cast<float>(x * y * t + z * S);
    m[2] = static_cast<float>(x * z * t + y * S);
    m[6] = static_cast<float>(x * z * t - y * S);
    m[5] = static_cast<float>(y * z * t - x * S);
    m[7] = static_cast<float>(y * z * t + x * S);
}

void quat_from_placement(quat* q, const placement& p) {
    const float* m = p.axes.m;
    // This sum equals 4 w * w for a rotation matrix: the identity gives 4 and so w = 1. A half
    // turn about z gives 0 and ends in the last branch with z = 1.
    const double trace = 1.0 + m[0] + m[4] + m[8];
    if (trace > 1e-6) {
        const double w = std::sqrt(trace) / 2.0;
        *q = {(m[7] - m[5]) / (4.0 * w), (m[2] - m[6]) / (4.0 * w), (m[3] - m[1]) / (4.0 * w), w};
        return;
    }
    // About half a turn: w is near zero, so take the axis from the largest diagonal element.
    if (m[0] >= m[4] && m[0] >= m[8]) {
        // The clamp keeps rounding from putting a negative number under the root. Choosing the
        // largest diagonal element keeps the divisor well away from zero.
        const double x = std::sqrt(std::max(0.0, 1.0 + m[0] - m[4] - m[8])) / 2.0;
        *q = {x, (m[1] + m[3]) / (4.0 * x), (m[2] + m[6]) / (4.0 * x), (m[7] - m[5]) / (4.0 * x)};
    } else if (m[4] >= m[8]) {
        const double y = std::sqrt(std::max(0.0, 1.0 + m[4] - m[0] - m[8])) / 2.0;
        *q = {(m[1] + m[3]) / (4.0 * y), y, (m[5] + m[7]) / (4.0 * y), (m[2] - m[6]) / (4.0 * y)};
    } else {
        const double z = std::sqrt(std::max(0.0, 1.0 + m[8] - m[0] - m[4])) / 2.0;
        *q = {(m[2] + m[6]) / (4.0 * z), (m[5] + m[7]) / (4.0 * z), z, (m[3] - m[1]) / (4.0 * z)};
    }
}

double quat_angle_between(const quat& q1, const quat& q2) {
    // Rounding can push the dot product of unit quaternions past 1, where acos would return NaN.
    const double dot = std::clamp(q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w, -1.0, 1.0);
    // q and -q are the same rotation, hence the absolute value; the angle is in radians from 0 to
    // pi.
    return 2.0 * std::acos(std::fabs(dot));
}

namespace {

// Mixes columns a and b of every row: a' = a c - b s, b' = a s + b c.
void rotate_columns(placement* p, uint32_t angle, int a, int b) {
    if (angle == 0) return;
    fixed_point c, s;
    fixed_sincos(&c, &s, angle);
    const double C = c / 1073741824.0, S = s / 1073741824.0;
    for (int r = 0; r < 3; ++r) {
        float* row = p->axes.m + 3 * r;
        // Both old values are needed for both results, so they are copied before the row is
        // written.
        const double x = row[a], y = row[b];
        row[a] = static_cast<float>(x * C - y * S);
        row[b] = static_cast<float>(x * S + y * C);
    }
    p->changed = 1;
}

}  // namespace

// Mixing columns turns about the object's own axis. The sense is opposite to
// placement_from_axis_angle: from the identity, a z turn leaves m[1] = S, not -S.
void matrix3_rotate_x(placement* p, uint32_t angle) { rotate_columns(p, angle, 1, 2); }
// About y the pair runs z to x: x' = x c + z s, z' = -x s + z c.
void matrix3_rotate_y(placement* p, uint32_t angle) { rotate_columns(p, angle, 2, 0); }
void matrix3_rotate_z(placement* p, uint32_t angle) { rotate_columns(p, angle, 0, 1); }

// Has no access to the placement's changed flag, so a caller such as turn_toward sets it.
void matrix3_set_column(mat3* m, int i, double x, double y, double z) {
    m->m[i] = static_cast<float>(x);
    m->m[i + 3] = static_cast<float>(y);
    m->m[i + 6] = static_cast<float>(z);
}
