// Turning an object by a limited step, levelling it, and the random ground
// path of vehicles and persons with nothing else to do.
#include "world/turning.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "shell/fatal_error.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

// Turns by a step of sine times rate, capped at max_step, about the axis a x b, and returns that
// step. The side found from mode matters only with force set; without force it always ends as 1.
int32_t dynamic::turn_toward(const turn_request& r) {
    int32_t side = -1;
    if (r.mode >= 1 && r.mode <= 3) {
        vec3d local;
        vec3d_unrotate(&local, r.a, placement.axes);
        const double component = r.mode == 1 ? local.x : r.mode == 2 ? local.y : local.z;
        if (component >= 0.0) side = 1;
    }
    vec3d c;
    vec3d_cross(&c, r.a, r.b);
    const float sine = vec3d_length(c);
    // With a and b on one line the cross product is zero, so the axis is zero too and the turn
    // becomes the identity, though the step starts from 16.
    int32_t step = 16;
    if (sine != 0.0f) {
        const float wanted = sine * r.rate;  // huge rates are capped below anyway
        // The limits are tested before the cast because converting a float outside the int32_t
        // range is undefined.
        step = wanted >= 2147483520.0f ? INT32_MAX : wanted <= -2147483520.0f ? INT32_MIN : static_cast<int32_t>(wanted);
    }
    if (r.force == 0 && side == -1) {
        if (step < 0) step = 16;
        side = 1;
    }
    step = std::min(step, r.max_step);
    if (step == 0) return 0;

    vec3d axis;
    vec3d_normalize(&axis, c);
    uint32_t angle = static_cast<uint32_t>(step) << 16;
    if (side == -1) angle = 0u - angle;
    ::placement turn;
    placement_from_axis_angle(&turn, axis.x, axis.y, axis.z, angle);
    if (r.vector) {
        vec3d turned;
        vec3d_rotate(&turned, *r.vector, turn.axes);
        *r.vector = turned;
        return step;
    }
    // A positive turn about a x b carries a toward b, so the transpose is applied to bring b
    // toward a. Each pass reads and writes only its own column.
    for (int i = 0; i < 3; ++i) {
        vec3d turned;
        vec3d_unrotate(&turned, placement.axes.column(i), turn.axes);
        matrix3_set_column(&placement.axes, i, turned.x, turned.y, turned.z);
    }
    placement.changed = 1;
    return step;
}

// For 50 ms the rate is 50 * 20000 * 0.001 = 1000, so a tilt of 30 degrees (sine 0.5) gives a step
// of 500.
void dynamic::level_out(int32_t ms) {
    turn_request r;
    r.mode = 3;
    r.a = vec3d(0, 0, 1);
    r.b = placement.axes.column(2);
    r.rate = static_cast<float>(ms) * 20000.0f * 0.001f;
    r.max_step = 8192;
    turn_toward(r);
}

// Builds a path only when none exists; otherwise it returns the point at pp_index, which must stay
// within the list. Without a region surface the result is the zero vector.
vec3d dynamic::surface_path() {
    if (!region || !region->surface) return vec3d();
    if (pp_count <= 0 || !pp_list) {
        const int count = game::rand() % 6 + 5;
        path_point* points = new (std::nothrow) path_point[count];
        if (!points) fatal_out_of_memory("Dyn_gen", 6268);
        delete[] pp_list;
        pp_list = points;
        pp_count = pp_capacity = static_cast<int16_t>(count);
        // Point 0 is where the object stands, so the first goal is point 1, straight ahead along
        // its x axis.
        pp_index = 1;
        points[0] = path_point{position, -1, 0};
        for (int i = 1; i < count; ++i) {
            vec3d d;
            if (i == 1) {
                d = placement.axes.column(0);
            } else {
                // The draws come in this order: y first, then x.
                const int y = game::rand() - game::rand();
                const int x = game::rand() - game::rand();
                vec3d_normalize(&d, vec3d(x, y, 0));
            }
            // A draw of 5000 at cruise speed 20 gives 15000 * 20 / 500 = 600, or 2400 with flag
            // 0x08.
            double leg = static_cast<double>(game::rand() % 10000 + 10000) * class_record->cruise_speed / 500.0;
            if (class_record->flags & 0x08) leg *= 4.0;
            leg = std::min(leg, 100000.0);
            points[i].position = vec3d_add(points[i - 1].position, vec3d(d.x * leg, d.y * leg, d.z * leg));
        }
    }
    return pp_list[pp_index].position;
}
