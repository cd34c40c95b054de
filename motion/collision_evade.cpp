// The evasive manoeuvre after a collision: a flying craft turns aside, a
// ground object drives round the obstacle's foot; both return to following
// their course once nothing lies beside them.
#include "engine/gfx/math/kv_vector.h"
#include "motion/collision.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

constexpr int32_t kEvadeMs = 5000;
constexpr uint32_t kClassFlies = 0x08;

// Evasive direction in the mover's terms: 1 ahead, 2 left, 3 back, 4 right.
int evade_choice(double dx, double dy) {
    const int bits = (dx > 0 ? 1 : 0) | (dx < 0 ? 2 : 0) | (dy > 0 ? 4 : 0) | (dy < 0 ? 8 : 0);
    const bool odd = game::rand() & 1;
    switch (bits) {
        case 1: case 2: return odd ? 2 : 4;
        case 4: case 8: return odd ? 1 : 3;
        case 5: return dx <= dy ? 1 : 2;
        case 6: return -dx <= dy ? 3 : 2;
        case 9: return dx <= -dy ? 1 : 4;
        case 10: return -dx <= -dy ? 3 : 4;
        default: return 0;
    }
}

// Something of the region lies within ten radii along the side.
bool side_blocked(dynamic* d, const vec3d& side) {
    projectile probe;
    probe.radius = d->radius;
    probe.old_position = d->position;
    probe.new_position = vec3d_add(d->position, vec3d_scale(side, 10.0f * d->radius));
    for (dynamic* o = d->region ? d->region->objects : nullptr; o; o = o->next_dynamic())
        if (o != d && crash_swept_hit(o, &probe, o->old_position, true, true, d->radius * 1.5f)) return true;
    return false;
}

}  // namespace

void dynamic_collide_with(dynamic* x, dynamic* o) {
    kvVector box_min, box_max;
    const bool has_box = o->model && seam_model_bounds(o->model, &box_min, &box_max);
    if (!has_box || (x->class_record && (x->class_record->flags & kClassFlies))) {
        vec3d d;
        vec3d_normalize(&d, vec3d_sub(collision_point, x->position));
        static const vec3d directions[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
        if (const int choice = evade_choice(d.x, d.y)) x->evade_direction = directions[choice - 1];
        x->evade_timer = kEvadeMs;
        x->movement_state = kMoveAvoidCollisionTurn;
        return;
    }
    x->free_waypoints();
    x->evade_timer = kEvadeMs;
    x->movement_state = kMoveAvoidFollow;
    // The foot of the obstacle's box, widened by the mover's size, as a ring.
    const float grow = o->radius > 0.0f ? 2.0f * x->radius / o->radius + 1.0f : 1.0f;
    const kvVector ring[4] = {{box_min.x, box_min.y, box_min.z},
                              {box_max.x, box_min.y, box_min.z},
                              {box_max.x, box_min.y, box_max.z},
                              {box_min.x, box_min.y, box_max.z}};
    const int first = game::rand() & 3;
    for (int k = 0; k < 2; ++k) {
        vec3d corner;
        vec3d_rotate(&corner, vec3d_scale(engine_to_game(ring[(first + k) & 3]), grow), o->placement.axes);
        x->add_pa_point(vec3d_add(corner, o->position), k);
    }
}

void evade_recheck(dynamic* d) {
    const bool was_running = d->evade_timer > 0;
    if (was_running) {
        d->evade_timer -= step_ms;
        if (d->evade_timer > 0) return;
        d->evade_timer = 0;
        const vec3d side = d->placement.axes.column(1);
        if (side_blocked(d, side) || side_blocked(d, vec3d_negate(side))) {
            d->evade_timer = game::rand() % 500 + 1000;
            return;
        }
    }
    d->evade_timer = 0;
    if (!d->is_person()) d->movement_state = kMoveFollow;
}
