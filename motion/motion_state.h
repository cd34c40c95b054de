// Globals of the movement code that the flight, physics, tactics and transit
// steps share during the update of one object, and a few the display reads.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

// The point the object steers to this step, and whether a transit sequence
// or a holder supplied it (`scratch_position` itself is the world model's).
extern vec3d scratch_destination;
extern uint8_t scratch_destination_set;
// Unit vector from `scratch_position` to `scratch_destination`, set by the flight step.
extern vec3d steer_direction;
// Reference for banking: (0, 0, 1).
extern const vec3d world_up;
// Predicted ground clearance shortfall of the player's craft, for the HUD.
extern float hud_ground_warning;
// The player's transit sequence (0 none; 5 atmospheric entry).
extern int32_t transit_mode;
inline constexpr int32_t kTransitAtmosphericEntry = 5;
