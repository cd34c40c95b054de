// The left display's map on a planet surface: the sweep radar (a line
// turning once in 2000 ms) or the pulse radar (a ring growing in the first
// 500 ms of each 2000), and the contacts they catch, which fade as their
// blip ages.
#pragma once

struct object_head;
struct placement;
struct region;
struct vec3d;

void nav_surface_map(int left, int right, int top, int bottom, const placement& view);

// The blip age of an object: 0 not shown, 1 just caught, fading toward 255.
int blip_age(const object_head* o);
void blip_catch(const object_head* o);
// The session loop's ageing of the region's caught objects for one frame:
// frame / 8 + 1 with the pulse (range settings 2 and 3), else frame / 6 + 1;
// past 255 the blip is gone. Objects that left the region are forgotten.
void blip_ages_step(region* r, int frame_ms, int range_setting);
void blip_ages_clear();

// The sweep line catches a contact whose horizontal offset (world x, y)
// lies within about 18 degrees of the line's direction.
bool sweep_catches(const vec3d& offset, int sweep_ms);
// The pulse ring's radius for a half-width w: 0 while it is not drawn.
int pulse_radius(int w, int sweep_ms);
