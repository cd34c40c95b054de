/*
 * Builds a 256-entry table of 16-bit output levels for one gamma value; at gamma 2.0, entry 128
 * comes to 16384.
 */
#include "engine/gfx/d3d/gfx_d3d_gamma.h"

#include <algorithm>
#include <cmath>

GammaRamp gamma_ramp(float gamma) {
    GammaRamp ramp{};
    for (int i = 0; i < 256; ++i) {
        if (gamma == 1.0f) {
            ramp[i] = uint16_t(i * 256 + i);
            continue;
        }
        const double v = std::pow(i / 256.0, double(gamma)) * 65535.0 + 0.5;
        ramp[i] = uint16_t(std::clamp(v, 0.0, 65535.0));
    }
    return ramp;
}
