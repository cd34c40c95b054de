// Small steering helpers of the flight code: turning about the object's own
// axes by a 32-bit angle held in a float, and the steering error between a
// wanted and a current axis direction.
#pragma once
#include <cstdint>

#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"

struct dynamic;

// The step of 50 ms (20 frames a second) that the flight's shares and gains
// per step are given for: the frame length the craft were tuned and tried at.
inline constexpr double kReferenceStepMs = 50.0;

// What is left of a quantity that keeps `share` of itself in each 50 ms step,
// after a step of `ms`: the same share each second whatever the frame length.
double share_after(double share, double ms);

// A landed craft's or a standing person's up axis is pulled toward the slope
// of the ground or deck under it: a 50 ms step turns it by this share of a
// small angle off the slope (5000 16-bit units per unit of the angle's sine).
inline constexpr double kGroundPullShare = 5000.0 * 6.283185307179586 / 65536.0;

// The pull's rate (16-bit units per unit of the sine) for a step of `ms`: it
// takes a 50 ms step's share each 50 ms, so an object settles on the slope in
// the same seconds at any frame length (a rate growing with the step turned
// past the slope from about 100 ms frames on).
float ground_pull_rate(double ms);

// Turns the object's up axis toward the direction at the rate (16-bit units
// per unit of the sine), at most 0x1000 16-bit units.
void turn_up_toward(dynamic& d, const vec3d& to, float rate);
// Turns it so by the ground's pull for a step of `dt` ms.
void pull_up_toward(dynamic& d, const vec3d& to, int32_t dt);

// 32-bit angle units per degree.
inline constexpr float kDegreeUnits = 11930464.0f;

// A float angle in 32-bit units as a binary angle; NaN and values out of the
// int range count as no turn or the largest turn.
uint32_t flight_angle(float units);

// Turns about the own x (roll), y (pitch) or z (yaw) axis. A positive
// angle turns the nose to the right (yaw), up (pitch), and lowers the left
// wing (roll).
void turn_roll(placement* p, float units);
void turn_pitch(placement* p, float units);
void turn_yaw(placement* p, float units);

// Steering error between the wanted direction and the current axis, with the
// side taken against the turning axis (0-2048, 1024 a right angle); a
// positive side is undone by a positive turn.
int32_t steer_error(int32_t* sign, const vec3d& wanted, const vec3d& current, const vec3d& about);

// Unit vectors of a cross product and of a difference; zero for zero length.
vec3d unit_cross(const vec3d& a, const vec3d& b);
