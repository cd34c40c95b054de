// Quaternion to matrix, slerp and the inverse conversion.
#include "engine/model/quaternion.h"

#include <cmath>

// Converts rotations between quaternion and matrix form and interpolates between two quaternions.
// QuatToMatrix and QuatFromMatrix share one element layout and sign convention, so a change to one
// must be mirrored in the other.
float AcosF(float x) { return std::acos(x); }

// Expects a unit quaternion, as nothing is normalised here. With z = w = 0.7071, a quarter turn
// about z, m[1] becomes -1 and m[4] becomes 1.
kvMatrix QuatToMatrix(const kvQuat& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    kvMatrix m;
    m.m[0] = 1 - 2 * (y * y + z * z);
    m.m[1] = 2 * (x * y - w * z);
    m.m[2] = 2 * (w * y + x * z);
    m.m[4] = 2 * (x * y + w * z);
    m.m[5] = 1 - 2 * (z * z + x * x);
    m.m[6] = 2 * (y * z - w * x);
    m.m[8] = 2 * (x * z - w * y);
    m.m[9] = 2 * (y * z + w * x);
    m.m[10] = 1 - 2 * (y * y + x * x);
    return m;
}

void QuatSlerp(kvQuat& out, const kvQuat& q1, const kvQuat& in2, float t) {
    kvQuat q2 = in2;
    float c = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    // q and -q are the same rotation, so flipping one input picks the shorter arc.
    if (c < 0.0f) {
        c = -c;
        q2 = {-q2.x, -q2.y, -q2.z, -q2.w};
    }
    float s1, s2;
    // Near c = 1 the sine divisor approaches zero; this test also keeps a c rounded above 1 away
    // from acos.
    if (1.0f - c > 0.0001f) {
        float w = AcosF(c);
        float sw = std::sin(w);
        s1 = std::sin((1.0f - t) * w) / sw;
        s2 = std::sin(t * w) / sw;
    } else {
        s1 = 1.0f - t;
        s2 = t;
    }
    out = {s1 * q1.x + s2 * q2.x, s1 * q1.y + s2 * q2.y, s1 * q1.z + s2 * q2.z, s1 * q1.w + s2 * q2.w};
}

kvQuat QuatFromMatrix(const kvMatrix& in) {
    kvMatrix r = in;
    r.RemoveScale();
    const float* m = r.m;
    // Inverse of QuatToMatrix's layout: m1 = 2(xy - wz), m4 = 2(xy + wz), ...
    kvQuat q;
    float trace = m[0] + m[5] + m[10];
    // Each branch divides by four times a component known to be large enough. A half turn about x
    // has diagonal 1, -1, -1 and trace -1, so the next branch gets s = 4 and x = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m[9] - m[6]) / s;
        q.y = (m[2] - m[8]) / s;
        q.z = (m[4] - m[1]) / s;
    } else if (m[0] > m[5] && m[0] > m[10]) {
        float s = std::sqrt(1.0f + m[0] - m[5] - m[10]) * 2.0f;
        q.w = (m[9] - m[6]) / s;
        q.x = 0.25f * s;
        q.y = (m[1] + m[4]) / s;
        q.z = (m[2] + m[8]) / s;
    } else if (m[5] > m[10]) {
        float s = std::sqrt(1.0f + m[5] - m[0] - m[10]) * 2.0f;
        q.w = (m[2] - m[8]) / s;
        q.x = (m[1] + m[4]) / s;
        q.y = 0.25f * s;
        q.z = (m[6] + m[9]) / s;
    } else {
        float s = std::sqrt(1.0f + m[10] - m[0] - m[5]) * 2.0f;
        q.w = (m[4] - m[1]) / s;
        q.x = (m[2] + m[8]) / s;
        q.y = (m[6] + m[9]) / s;
        q.z = 0.25f * s;
    }
    return q;
}
