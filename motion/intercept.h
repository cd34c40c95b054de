// Leading a moving target.
#pragma once
#include "engine/gfx/math/vec3d.h"

// Where to aim a shot of the given speed fired from the shooter's position at
// a target at position moving with velocity: the flight time to the target's
// distance at the closing speed, and the target's position after it. False
// (nothing written) when the shot is not faster than the target.
bool intercept_point(vec3d* aim, float* time, const vec3d& target, const vec3d& target_velocity,
                     const vec3d& shooter, float shot_speed);
