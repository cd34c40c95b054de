// Results of the ground and collision queries (`surface_height_at`, the
// terrain height and the model segment tests): every query overwrites them
// and the caller reads them at once.
#pragma once
#include "engine/gfx/math/kv_vector.h"
#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct region;

// Unit normal of the surface found, (0, 0, 1) when nothing better is known.
extern vec3d surface_normal;
extern bool surface_found;       // a surface answered
extern bool mesh_hit;            // the given object's model answered
extern bool fine_terrain_found;  // the fine terrain grid answered

// Model hits: the world hit point, the face normal (engine axes, model frame)
// and the hit face (-1 none).
extern vec3d collision_point;
extern kvVector collision_normal;
extern int collision_face;

// Resets the ground results before a query.
void surface_query_clear();

// Height (world z) of the surface met by the segment top-bottom: from on's
// model when given and hit (mesh_hit set), else the terrain under top, which
// only the region's own planet answers.
float surface_height_at(region* r, const vec3d& top, const vec3d& bottom, dynamic* on);

// Game axes (x forward, y left, z up) to the model engine's (x right, y up,
// z forward) and back.
inline kvVector game_to_engine(const vec3d& v) {
    return {static_cast<float>(-v.y), static_cast<float>(v.z), static_cast<float>(v.x)};
}
inline vec3d engine_to_game(const kvVector& v) { return {v.z, -v.x, v.y}; }
