// Where the player's craft (or the player on foot) is put into its region
// without flying there: beside the launch station in space, at a base's
// start waypoint, at a terrain site or at a mission script's start point in
// a planet's grid cell; and what a fresh launch sets.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct class_info;
struct dynamic;
struct object_group;
struct region;

// The chosen start point lies on the water (cleared by each restart), and a
// site waypoint was taken there (never cleared during a run).
extern uint8_t launch_on_water;
extern uint8_t launch_site_on_water;
// A mission script's start point inside the planet's grid cell; both
// offsets -1 when none (after every world reset).
extern float mzone_start_x, mzone_start_y;
extern int32_t mzone_start_altitude;  // feet above the ground; 0 starts on the ground
extern int32_t mzone_start_heading;   // 16-bit binary angle

// One of a model's start waypoints: the point and one along its facing.
// A local game takes the first; other programs spread players by `pick`.
int start_waypoint(object_group* g, vec3d* first, vec3d* second, bool use_model_transform, int32_t pick);
// Places the object in its region; false only for a try in space that found
// no launch object.
bool restart_planet_launch(dynamic* c, region* r, bool try_only, int32_t pick);
// Places the player's craft and sets what a fresh launch needs.
bool restart_launch(bool try_only, int32_t pick);
// True when the class's tag 24 (the base it belongs to) is the text a in any
// case or, when given, names the dock b (world/tables/dock_names.h); false
// without the class, the tag or its text.
bool class_tag24_is(const class_info* c, const char* a, const char* b);
