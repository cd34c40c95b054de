// Where objects are and which way to throw them: distances between objects,
// the engine-side velocity, random directions and shells, and the random
// pick of a fighter class.
#pragma once
#include <cstdint>

#include "engine/gfx/math/kv_vector.h"
#include "engine/gfx/math/vec3d.h"

struct object_head;

// Gap between the two spheres, truncated toward zero; 0x3FFFFFFF without other.
int32_t distance_to(const object_head* o, const object_head* other);
// Velocity in model axes (z, -x, y); false for a moving object, true (and the
// zero vector) for one that has no velocity.
bool engine_velocity(const object_head* o, kvVector* out);
vec3d random_unit_vector();
vec3d random_point_in_shell(float min, float max, int steps);
// A fighter class (category 22, not the ejection seat) between the first and
// last such definition; 0 when there is none.
int object_def_pick_random_fighter();
