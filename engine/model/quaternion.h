// Quaternion helpers of bone animation (x, y, z and the scalar w).
#pragma once
#include "engine/gfx/math/kv_matrix.h"
#include "engine/model/mesh.h"

float AcosF(float x);
kvMatrix QuatToMatrix(const kvQuat& q);
// Spherical interpolation the short way; nearly equal inputs blend linearly.
void QuatSlerp(kvQuat& out, const kvQuat& q1, const kvQuat& q2, float t);
// Rotation of a matrix whose rows may carry scale.
kvQuat QuatFromMatrix(const kvMatrix& m);
