// Projection matrices and the viewport clamp shared by both devices
// (row-vector convention, depth 0-1).
#pragma once
#include "engine/gfx/gfx_types.h"
#include "engine/gfx/math/kv_matrix.h"

// Left-handed perspective with a vertical field of view in radians.
kvMatrix gfx_perspective_fov_lh(float fov_y, float aspect, float znear, float zfar);
// Right-handed orthographic projection of the given view width and height.
kvMatrix gfx_ortho_rh(float width, float height, float znear, float zfar);
// Width over height of the display; 1 for a display without height.
float gfx_display_aspect(int width, int height);

// Smallest power of two not below value (1 for values below 1).
int gfx_power_of_two_above(int value);
// The device rectangle of a viewport: (x, y, x + width, y + height) clamped
// into (0, 0, P(display width), P(display height)), P the power of two above.
GfxRect gfx_clamp_viewport(const GfxViewport& v, int display_width, int display_height);
