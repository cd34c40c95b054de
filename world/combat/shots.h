// Shots in flight and the flight steps of weapon objects: the region pass's
// walk over its shots, and the strike camera of an orbit-to-surface strike.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct region;
struct projectile;

// Class and flag bits the flight steps read.
inline constexpr uint32_t kShotAsteroidDebris = 0x10;
inline constexpr uint32_t kShotLaserBolt = 0x20000;
inline constexpr uint32_t kShotBlastFragment = 0x200000;
inline constexpr uint32_t kClassFixedShot = 0x800;  // never moves, never turns to a dud

// Ages, flies and spends the region's shots, in list order.
void region_shots_step(region* r, int32_t dt);
// One flight step of a shot of the projectile list (dt in ms).
void projectile_flight(projectile* shot, int32_t dt);

struct dynamic;
// One flight step of a guided weapon (dt in ms): nose, ground, the lock-on of
// an orbit-to-surface strike, homing with lead.
void guided_flight(dynamic* w, int32_t dt);
// The lock-on of a strike weapon entering the atmosphere: once its planet is
// near it drops into the surface region above its strike point and the
// strike camera starts. False while the planet is still far.
bool ots_lock_on(dynamic* w);
// The final fall of a locked-on strike weapon (dt in ms): the strike camera's
// phases, the blast on the ground and the crater.
void ots_impact(dynamic* w, int32_t dt);

// The strike camera, shared with the display's cameras.
extern region* strike_camera_region;
extern int32_t strike_camera_mode;  // 0 off, 1 descent, 2 below twice the blast radius, 3 impact and return
extern float strike_camera_max_distance;
extern float camera_distance;  // metres
extern int32_t camera_pitch;   // 32-bit angles, 0x40000000 = 90 degrees
extern int32_t camera_yaw;
// What the strike camera looks at: the strike point and the ground height under the weapon.
extern vec3d strike_camera_target;
extern float strike_camera_ground;
// One step of the strike camera; runs for strike_camera_region only.
void strike_camera_step(region* r, int32_t dt);
