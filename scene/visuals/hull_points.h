// The eight points on a model's hull that the tractor beams reach for, kept
// in the object group of the model and computed once.
#pragma once
#include "engine/gfx/math/vec3d.h"

struct object_group;
class kvModel;

inline constexpr int kHullPoints = 8;

// The group's hull points in game axes (model axes (x, y, z) become
// (z, -x, y)), computed from the model's vertices on first use: the walk
// keeps whichever vertex last stood out along +x, -x, +y, -y, +z or -z, any
// other vertex in point 6, and point 7 at the centre. Null without a group.
const vec3d* model_hull_points(object_group* g, const kvModel* model);
