// Game-side orientation: `mat3` (3x3 floats, row by row; column c is the local
// axis c in world coordinates: 0 forward, 1 left, 2 up) and `placement`, the
// orientation record of every dynamic object.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct mat3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    // Local axis c in world coordinates; the caller keeps c in 0..2.
    vec3d column(int c) const { return {m[c], m[c + 3], m[c + 6]}; }
};

struct placement {
    mat3 axes;
    vec3d origin;
    // Set by the world model's rotation helpers, cleared by re-orthonormalisation.
    std::uint8_t changed = 0;

    placement() { reset(); }
    void reset() {
        axes = mat3{};
        origin = vec3d{};
        changed = 0;
    }
};
