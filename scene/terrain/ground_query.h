// The ground under a point of the game world, for movement, placement and
// the server: the height and normal from the loaded terrain window, and
// whether a point lies in it. Game x and y are horizontal with z up; the
// terrain's x is half the planet's width plus game y, its z half less game x.
#pragma once

#include "engine/gfx/math/vec3d.h"

// Unit normal of the last query's ground; (0, 0, 1) where there is none.
extern vec3d pte_ground_normal;
// The last query found terrain under the point.
extern bool pte_on_terrain;
// The last query was answered from the fine grid round the viewer.
extern bool pte_fine_ground;

// Ground height under the point (its z is ignored); 0 with no planet loaded,
// on a gas giant and outside the loaded window.
float pte_ground_height(const vec3d& p);
// The point lies in the fine window round the viewer.
bool pte_in_loaded_area(double x, double y);
