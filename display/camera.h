// The external camera (view 31): presets and kinds, and each frame's view of
// its subject. Its values live in the view state.
#pragma once

struct dynamic;

// Presets 0-4: the player craft from fixed angles; 5 its radar target once
// fully scanned; 6 the watched object while a region is watched. Any other
// preset only sets the kind and the view.
void camera_set_view(int preset, int kind, float distance);
// kCameraCycle steps LOCKED, TACTICAL, FLOATING, INVERSE TACTICAL (only from
// inside the external view for those four); any other kind is stored.
void camera_set_mode(int kind);

// The frame's view through the external camera: the view axes, eye offset,
// focus and view focus by the current kind (after the axes were taken from
// the subject). The region drawn, which the spectator camera replaces.
struct region;
region* camera_frame_view(region* view_region);

// The camera's position in the world: the view focus less the unrotated
// view translation (after the frame's view rotation is set).
struct vec3d;
vec3d camera_world_position();

// The strike view of a strike weapon locked on: the external camera held
// still beside and above the point, looking at it, with the blast ring's
// radius and the planet-wide mark kept for the drawing.
void camera_strike_view(const vec3d& point, float ring_radius, bool planet_wide);
