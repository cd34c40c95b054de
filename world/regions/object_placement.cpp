/*
 * Measures gaps between objects, turns a moving object's velocity into model axes, and draws
 * random directions, points and fighter classes. The table of unit vectors and the bounds of the
 * fighter search are computed on first use and then kept, so the class definitions must be loaded
 * before the first fighter pick.
 */
#include "world/regions/object_placement.h"

#include <array>
#include <cmath>

#include "platform/paths.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/vec_math.h"

namespace {

constexpr int16_t kCategoryFighter = 22;

const std::array<vec3d, 256>& unit_vectors() {
    static const std::array<vec3d, 256> table = [] {
        std::array<vec3d, 256> t;
        for (vec3d& v : t) {
            double c[3];
            do {
                for (double& x : c) {
                    const int value = game::rand();
                    x = (game::rand() & 1) ? -value : value;
                }
            } while (c[0] == 0 || c[1] == 0 || c[2] == 0);
            // A triple with a zero component has been redrawn by now, so the vector to normalize
            // has a length above zero.
            vec3d_normalize(&v, vec3d(c[0], c[1], c[2]));
        }
        return t;
    }();
    return table;
}

}  // namespace

int32_t distance_to(const object_head* o, const object_head* other) {
    if (!other) return 0x3FFFFFFF;
    const vec3d d = vec3d_sub(other->position, o->position);
    // Negative when the two spheres overlap.
    const double gap = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) - (o->radius + other->radius);
    return static_cast<int32_t>(gap);
}

bool engine_velocity(const object_head* o, kvVector* out) {
    if (o->flags & (kDynFull | kDynProjectile)) {
        const vec3d& v = static_cast<const projectile*>(o)->velocity;
        *out = kvVector(static_cast<float>(v.z), static_cast<float>(-v.x), static_cast<float>(v.y));
        return false;
    }
    *out = kvVector(0.0f, 0.0f, 0.0f);
    return true;
}

vec3d random_unit_vector() {
    const std::array<vec3d, 256>& table = unit_vectors();
    return table[static_cast<size_t>(game::rand() & 255)];
}

vec3d random_point_in_shell(float min, float max, int steps) {
    const vec3d direction = random_unit_vector();
    if (steps <= 0) steps = 1;  // a zero step count would divide by zero
    const float step = (max - min) / static_cast<float>(steps);
    // With min 100, max 200 and 4 steps the distance is 100, 125, 150 or 175; max itself is not
    // reached.
    const float distance = min + static_cast<float>(game::rand() % steps) * step;
    return vec3d_scale(direction, distance);
}

int object_def_pick_random_fighter() {
    static int first = -1, last = -1;
    static bool searched = false;
    if (!searched) {
        searched = true;
        // Starts at 1, which leaves 0 free to mean that no fighter was found.
        for (int i = 1; i < objdefs_count; ++i) {
            const char* model = objdef_names[i].model_file;
            if (objdefs[i].category != kCategoryFighter || (model && platform::iequals(model, "EJECT_SEAT.3D")))
                continue;
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return 0;
    // With first 5 and last 9 this gives 9 down to 5. Each index in between can come up, whatever
    // its category.
    return last - game::rand() % (last - first + 1);
}
