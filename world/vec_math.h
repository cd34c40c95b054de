// Helpers on `vec3d` (doubles) and rigid transforms (a `placement`'s axes and
// origin) shared by the world, movement, AI, display and effects code.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/quat.h"
#include "engine/gfx/math/vec3d.h"

inline bool vec3d_finite(const vec3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float vec3d_length(const vec3d& v);
float vec3d_dot(const vec3d& a, const vec3d& b);
bool vec3d_dot_negative(const vec3d& a, const vec3d& b);
void vec3d_cross(vec3d* out, const vec3d& a, const vec3d& b);
// The zero vector for a zero (or float-zero) length.
void vec3d_normalize(vec3d* out, const vec3d& v);
// Object axes to world (M v) and back (transpose(M) v).
void vec3d_rotate(vec3d* out, const vec3d& v, const mat3& m);
void vec3d_unrotate(vec3d* out, const vec3d& v, const mat3& m);
// out applies b first, then a; out may be a.
void transform_combine(placement* out, const placement& a, const placement& b);
// Pseudo-angle between two unit vectors (1024 = a right angle, toward 2048 for
// opposite ones) and the side of up on which b lies (-1, 0, +1).
int32_t vec3d_angle_between(int32_t* side, const vec3d& a, const vec3d& b, const vec3d& up);
// Axes rotated by a binary angle about the axis (x, y, z); identity for a zero angle or axis.
void placement_from_axis_angle(placement* p, double x, double y, double z, uint32_t angle);
// Turn an orientation about its own x, y or z axis by a binary angle and set
// its changed flag; angle 0 leaves it untouched.
void matrix3_rotate_x(placement* p, uint32_t angle);
void matrix3_rotate_y(placement* p, uint32_t angle);
void matrix3_rotate_z(placement* p, uint32_t angle);
// Writes local axis i (0-2) of the matrix.
void matrix3_set_column(mat3* m, int i, double x, double y, double z);
inline vec3d vec3d_negate(const vec3d& v) { return {-v.x, -v.y, -v.z}; }
void quat_from_placement(quat* q, const placement& p);
double quat_angle_between(const quat& q1, const quat& q2);
