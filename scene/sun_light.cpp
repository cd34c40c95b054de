/*
 * One shared sun light whose direction is normalised on construction and at each SetDirection.
 */
#include "scene/sun_light.h"

#include <algorithm>

kvSunLight::kvSunLight() : kvVector(1.0f, 1.0f, 0.0f) { Normalize(); }

kvSunLight& kvSunLight::Instance() {
    static kvSunLight sun;
    return sun;
}

void kvSunLight::SetColour(float r, float g, float b) {
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
}

void kvSunLight::SetDirection(const kvVector& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    w = v.w;
    Normalize();
}

// 0 at z -0.02 and below, 0.5 at z 0.03, 1 from z 0.08 up.
float kvSunLight::DirectFactor() const { return std::clamp(10.0f * (z + 0.02f), 0.0f, 1.0f); }
