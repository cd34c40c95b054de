// The sun's direction and the dust of fast flight: 1,024 points kept round
// the camera (each coordinate within ±10,000) that the effects draw as
// streaks while the camera moves. In space the sun stands in one fixed
// direction; on a planet surface it follows the local time of day, and no
// dust is drawn. The direction itself is the world pass's `sun_direction`.
#pragma once
#include <cstdint>

#include "engine/gfx/math/kv_vector.h"
#include "engine/gfx/math/vec3d.h"

struct placement;
struct region;

inline constexpr int kStarPoints = 1024;
inline constexpr double kStarBound = 10000.0;

extern vec3d star_points[kStarPoints];
extern kvVector star_streak_vertices[kStarPoints];
extern vec3d star_camera_last;
extern vec3d star_velocity;
extern uint32_t star_update_ms;

// A random sun direction and a fresh cloud of dust.
void stars_init();
void stars_draw(region* r, const placement& view);
void sun_direction_update(region* r, bool planetary, const placement& view);
// The sun at a local minute of a planet's day: down at midnight, up at noon.
vec3d sun_direction_at_minute(int minute);
void star_place_random(int i);
// a folded into [-b, b].
double stars_wrap(double a, double b);
// One dust update at a time (ms), the camera anchor given: what stars_draw
// does when more than 25 ms have passed.
void stars_move(const vec3d& anchor, uint32_t now);
