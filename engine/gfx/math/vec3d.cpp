/*
 * Compares squared lengths with the squared limit, so no square root is needed.
 */
#include "engine/gfx/math/vec3d.h"

#include <cmath>

bool vec3d::is_shorter_than(float limit) const {
    const double l = limit;
    // This also rejects a negative limit, whose sign the squaring below would lose.
    if (std::fabs(x) >= l || std::fabs(y) >= l || std::fabs(z) >= l) return false;
    return x * x + y * y + z * z < l * l;
}

bool vec3d::is_within(float limit) const {
    const double l = limit;
    if (std::fabs(x) > l || std::fabs(y) > l || std::fabs(z) > l) return false;
    return x * x + y * y + z * z <= l * l;
}

bool vec3d::is_beyond(float limit) const {
    const double l = limit;
    if (std::fabs(x) > l || std::fabs(y) > l || std::fabs(z) > l) return true;
    return x * x + y * y + z * z > l * l;
}
