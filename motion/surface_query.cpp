#include "motion/surface_query.h"

#include <cmath>

#include "motion/seams.h"
#include "world/dynamic.h"
#include "world/vec_math.h"

vec3d surface_normal(0.0, 0.0, 1.0);
bool surface_found = false;
bool mesh_hit = false;
bool fine_terrain_found = false;
vec3d collision_point;
kvVector collision_normal;
int collision_face = -1;

void surface_query_clear() {
    surface_normal = vec3d(0.0, 0.0, 1.0);
    surface_found = mesh_hit = fine_terrain_found = false;
}

namespace {


float terrain_height_at(const region* r, const vec3d& p) {
    surface_query_clear();
    const terrain_height_result t = seam_terrain_height(r, p.x, p.y);
    surface_found = t.found;
    fine_terrain_found = t.fine;
    return t.height;
}

// The segment in on's frame, engine axes.
kvVector model_point(const dynamic& on, const vec3d& p) {
    vec3d local;
    vec3d_unrotate(&local, vec3d_sub(p, on.position), on.placement.axes);
    return game_to_engine(local);
}

// The model's answer, tried downward and then upward: a probe that starts
// inside a deck misses its top face going down but meets it coming up.
bool model_hit(dynamic& on, const vec3d& top, const vec3d& bottom, float& height) {
    const kvVector down[2] = {model_point(on, top), model_point(on, bottom)};
    // The best parameter starts at the segment's length, so a probe shorter
    // than one unit only takes hits that near its start.
    const float length = down[1].Sub(down[0]).Length();
    collision_face = -1;
    for (int pass = 0; pass < 2; ++pass) {
        const kvVector& from = down[pass];
        const kvVector& to = down[1 - pass];
        float t = length;
        if (!seam_crash_segment_mesh(on.model, t, from, to, false, 0.0f)) continue;
        if (collision_face == -1 || !std::isfinite(t)) return false;
        vec3d hit;
        vec3d_rotate(&hit, engine_to_game(from.Add(to.Sub(from).Scale(t))), on.placement.axes);
        hit = vec3d_add(hit, on.position);
        vec3d normal;
        vec3d_rotate(&normal, engine_to_game(collision_normal), on.placement.axes);
        vec3d_normalize(&normal, normal);
        if (!vec3d_finite(hit)) return false;
        collision_point = hit;
        if (vec3d_finite(normal) && (normal.x != 0.0 || normal.y != 0.0 || normal.z != 0.0)) surface_normal = normal;
        surface_found = mesh_hit = true;
        height = static_cast<float>(hit.z);
        return true;
    }
    return false;
}

}  // namespace

float surface_height_at(region* r, const vec3d& top, const vec3d& bottom, dynamic* on) {
    mesh_hit = surface_found = false;
    // A point that is not a number has no ground under it.
    if (!vec3d_finite(top)) {
        surface_query_clear();
        return 0.0f;
    }
    if (on && on->model && vec3d_finite(bottom) && vec3d_finite(on->position)) {
        surface_normal = vec3d(0.0, 0.0, 1.0);
        float height = 0.0f;
        if (model_hit(*on, top, bottom, height)) return height;
    }
    return terrain_height_at(r, top);
}
