// Results of the ground queries (`surface_height_at` and the terrain height):
// every query overwrites them and the caller reads them at once.
#pragma once
#include "engine/gfx/math/vec3d.h"

// Unit normal of the surface found, (0, 0, 1) when nothing better is known.
extern vec3d surface_normal;
extern bool surface_found;       // a surface answered
extern bool mesh_hit;            // the given object's model answered
extern bool fine_terrain_found;  // the fine terrain grid answered

// Resets the results before a query.
void surface_query_clear();
