// A person's transporter move: it beams to a point, and the persons that
// follow it are scheduled to beam after it, one every two seconds.
#pragma once

#include "engine/gfx/math/vec3d.h"

struct dynamic;

// Beams the person to three metres short of the point along its facing;
// its followers are sent to the destination object.
void dynamic_beam_to(dynamic* person, dynamic* destination, const vec3d& point);
