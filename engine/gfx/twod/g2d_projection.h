// Between the 3D view and the 2D layer: camera-space points to screen pixels
// and back, lines and textured quads at world positions over the 3D scene,
// the table-driven square root and the depth-range helpers of the 3D pass.
#pragma once
#include <cstdint>

#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"

struct bitmap;

// A copy of the device's projection, fetched by whoever sets the viewport;
// elements 0 and 5 scale, 14 offsets the depth.
extern kvMatrix g2d_projection;
// Screen centre and half size (the same numbers: width / 2 and height / 2).
extern int32_t g2d_centre_x, g2d_centre_y, g2d_half_width, g2d_half_height;
void g2d_set_screen_size(int width, int height);

// The 3D pass's camera position (every drawing position is made relative to
// it) and its object depth range.
extern vec3d camera_position;
extern float object_near, object_far;

void g2d_project(double x, double y, double z, int* screen_x, int* screen_y);
vec3d g2d_unproject(int screen_x, int screen_y, float z);
// A line between two world positions, drawn through the frame's view; with
// far_scaling a line reaching past depth 50000 is scaled back into range.
void g2d_world_line(const placement& frame, const vec3d& p1, const vec3d& p2, uint32_t colour, bool far_scaling);
// The bitmap on the quad of four world corners (corners[4] repeats corners[0]).
void g2d_draw_world_sprite(const placement& view, bitmap* b, const vec3d corners[5]);

// Square roots to seven mantissa bits from a 256-entry table.
extern uint16_t g2d_sqrt_table[256];
void g2d_init_sqrt_table(uint16_t* table);
float g2d_fast_sqrt(const uint16_t* table, float x);

void depth_range_add(double x, double y, double z, float radius);
bool depth_visible(const vec3d& point, float radius);
