// One hyperspace transit: kept in its region's transit list, the craft in
// transit only points at it.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct hyperspace_node {
    hyperspace_node* next = nullptr;
    vec3d entry_point;
    vec3d exit_point;
    int32_t progress = 0;  // ms of transit done
    int32_t duration = 0;  // ms the transit takes
    int32_t state = 0;     // 0 created ... 6 finished
};
