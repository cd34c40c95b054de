#include "motion/surface_query.h"

vec3d surface_normal(0.0, 0.0, 1.0);
bool surface_found = false;
bool mesh_hit = false;
bool fine_terrain_found = false;

void surface_query_clear() {
    surface_normal = vec3d(0.0, 0.0, 1.0);
    surface_found = mesh_hit = fine_terrain_found = false;
}
