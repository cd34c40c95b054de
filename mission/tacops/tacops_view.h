// The tactical screen's camera for one frame: the view axes from the heading,
// pitch and roll, the eye behind the camera point at the zoom range, and the
// projection of world points to the screen through it.
#pragma once
#include <cstdint>

#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"

struct tacops_frame_view {
    vec3d right, up, forward;  // world axes of the camera's x, y and depth
    vec3d eye;
    placement frame;  // for the device's world lines (relative to the render origin)
};
extern tacops_frame_view tacops_view;

// The world axes of a view turned by heading (about z), pitch and roll.
void tacops_view_axes(uint32_t heading, uint32_t pitch, uint32_t roll, vec3d* right, vec3d* up, vec3d* forward);
// Builds the axes and the eye from the state's angles, camera and zoom.
void tacops_build_view();
// Camera-space (x right, y up, z depth) offset turned into world axes.
vec3d tacops_camera_to_world(const vec3d& c);
// World point to camera space.
vec3d tacops_world_to_camera(const vec3d& p);
// Screen pixel of a world point; false behind the eye or outside the view cone.
bool tacops_project(const vec3d& p, int* x, int* y);
// A world line in a 32-bit colour.
void tacops_world_line(const vec3d& a, const vec3d& b, uint32_t argb);
