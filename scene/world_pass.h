// The 3D world pass: the region's large bodies, its other statics and every
// object around the camera, with the sun and up to four planet lights, in
// separate depth ranges for bodies and objects so that star-system distances
// keep depth precision. On a planet surface the surface scene pass draws.
#pragma once
#include <cstdint>

#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"

struct region;

// The camera as the frame's view set-up leaves it: the view rotation (rows
// side, up, forward) with the view translation, and the unit vector towards
// the sun (set by the star field).
extern placement view_placement;
extern vec3d sun_direction;
// The viewer's eye for the planet lights' lit fraction (the camera unless a
// view detaches it).
extern vec3d eye_position;
// The planet light colour shared with the planet drawing, 0-255 each.
extern int planet_light_rgb[3];

// The depth ranges of the last pass.
extern float body_near, body_far;
// (object_near and object_far are the projection helpers'.)

void draw_world_3d(region* r);
int compute_depth_ranges(region* r, const placement& view);
void draw_view_objects(region* r, placement view, uint8_t* viewport_pending);

// The device light ids of the sun and the planet lights; -1 until made.
extern int sun_light_id;
extern int planet_light_ids[4];

// The device view matrix of a view placement: camera space (side, up,
// forward) with the side axis turned to the device's right.
class kvMatrix;
void scene_view_matrix(kvMatrix& out, const placement& view);
// The object's place as the view sees it relative to the camera.
vec3d camera_space(const vec3d& world, const placement& view);

// Local-time light weights on a planet surface (16.16 fixed point).
struct SurfaceLightWeights {
    int32_t day, night, specular;
};
SurfaceLightWeights surface_light_weights(int local_minutes);
