/*
 * Holds the vector operations that need a square root or a matrix; both matrix products share
 * MulMatrix.
 */
#include "engine/gfx/math/kv_vector.h"

#include <cmath>

#include "engine/gfx/math/kv_matrix.h"

float kvVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

kvVector kvVector::Cross(const kvVector& b) const {
    return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
}

float kvVector::Normalize() {
    const float len = Length();
    // Avoids dividing by zero. Otherwise (3, 0, 4) returns 5 and becomes (0.6, 0, 0.8).
    if (len == 0.0f) return 0.0f;
    const float inv = 1.0f / len;
    x *= inv;
    y *= inv;
    z *= inv;
    return len;
}

kvVector kvVector::MulMatrix(const kvMatrix& M) const {
    const float* m = M.m;
    return {x * m[0] + y * m[4] + z * m[8] + m[12],
            x * m[1] + y * m[5] + z * m[9] + m[13],
            x * m[2] + y * m[6] + z * m[10] + m[14]};
}

void kvVector::Transform(const kvMatrix& M) {
    // The whole product is taken before x changes, since y and z depend on the old x.
    const kvVector r = MulMatrix(M);
    x = r.x;
    y = r.y;
    z = r.z;
}
