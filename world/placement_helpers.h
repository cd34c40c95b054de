// Placement and steering helpers shared by movement, AI and weapons: looking
// at a point, placing relative to another object, re-orthonormalising axes.
#pragma once
#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct object_head;

// Moves an object to p at once: position and placement origin, and for shots
// and full objects the previous positions; a full object's network snapshots
// restart there (newest at `sim_clock`, one and two seconds before).
void set_position(object_head* o, const vec3d& p);
// Puts the object at p, first axis toward the look-at point.
void place_look_at(object_head* o, const vec3d& p, const vec3d& look_at);
// Places the object at a, looking at b, both in the reference object's frame.
void dyn_place_relative(const object_head* reference, object_head* o, const vec3d& a, const vec3d& b);
void mat3_orthonormalize(placement* p);
// `place_dynamic_at_node`: a model node's matrix (model axes) as a
// placement in game axes: game x is model -z, y is model x, z is model y;
// the height is lowered by 1% so that an object sits on the ground it was
// placed on.
placement placement_at_node(const kvMatrix& node);
