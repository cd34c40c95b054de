/*
 * Gives the shared movement globals their storage and starting values.
 */
#include "motion/motion_state.h"

vec3d scratch_destination;
uint8_t scratch_destination_set = 0;
vec3d steer_direction;
const vec3d world_up(0.0, 0.0, 1.0);
float hud_ground_warning = 0.0f;
int32_t transit_mode = 0;
