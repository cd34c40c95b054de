// Moving an object from one region into another (gate and null-space jumps,
// climbs and descents, launches, AI craft, multiplayer reports), the planet
// a player craft is at and its altitude limit over a planet surface.
#pragma once
#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct region;
struct region_entry;

// Farthest a point may lie from its region's origin; beyond it a craft is
// thrown into null space.
inline constexpr double kRegionBound = 53687091200.0;

// Unlinks the object from old_region and links it into new_region (either
// may be null), placed at start facing toward; announces the move, fires the
// region's script trigger and carries a towed object along.
void transit_move_to_region(dynamic* d, const vec3d& start, const vec3d& toward, region* old_region,
                            region* new_region);

// A point a peer may place an object at: finite and inside a region's bounds.
bool transit_point_in_bounds(const vec3d& p);

// The region's name without a trailing 'z' or 'Z' (planet surfaces), in a
// buffer the next call overwrites.
const char* transit_trim_name(const region* r);

// The content entry of the planet one of the player's records is at: the
// cached one, its region's planet, or a body linking down to its region; null
// when none. The setter stores (a null entry is logged and stored).
region_entry* transit_planet_record(dynamic* d);
void transit_set_planet_record(dynamic* d, region_entry* e);

// Highest a shuttle, fighter or carrier flies over a planet surface.
float transit_altitude_limit(const dynamic* d);

// The yes to "return to space": a career that may leave a planet on its own
// climbs to orbit.
void transit_leave_planet();
