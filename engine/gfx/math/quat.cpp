/*
 * Scales quaternions to unit length and expands them into axis columns. to_matrix does not
 * normalise, so blended values need normalize first.
 */
#include "engine/gfx/math/quat.h"

#include <cmath>

void quat::normalize() {
    const double sq = x * x + y * y + z * z + w * w;
    if (sq == 0.0 || sq == 1.0) return;
    const double k = 1.0f / std::sqrt(static_cast<float>(sq));
    x *= k;
    y *= k;
    z *= k;
    w *= k;
}

placement quat::to_matrix() const {
    placement p;
    float* m = p.axes.m;
    // A half turn about z (z = 1, w = 0) gives a diagonal of -1, -1, 1.
    m[0] = static_cast<float>(1.0 - 2.0 * (y * y + z * z));
    m[1] = static_cast<float>(2.0 * (x * y - z * w));
    m[2] = static_cast<float>(2.0 * (x * z + y * w));
    m[3] = static_cast<float>(2.0 * (x * y + z * w));
    m[4] = static_cast<float>(1.0 - 2.0 * (x * x + z * z));
    m[5] = static_cast<float>(2.0 * (y * z - x * w));
    m[6] = static_cast<float>(2.0 * (x * z - y * w));
    m[7] = static_cast<float>(2.0 * (y * z + x * w));
    m[8] = static_cast<float>(1.0 - 2.0 * (x * x + y * y));
    return p;
}
