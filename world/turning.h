// A limited turn of an object's orientation (or of one vector) toward a
// direction, as flight, ground avoidance, sinking and guided weapons use it.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct turn_request {
    // 1, 2 or 3: the object axis whose side decides the direction when force
    // is set; any other value: no side test.
    int32_t mode = 0;
    vec3d a;  // the direction to turn toward
    vec3d b;  // the direction that is turned (normally one of the object's axes)
    float rate = 0.0f;         // step per unit of the sine of the angle between a and b
    int32_t max_step = 0;      // 16-bit angle units
    int32_t force = 0;         // non-zero: a direction behind the mode's axis turns the other way
    vec3d* vector = nullptr;   // when given, this vector is turned instead of the axes
};
