// A person walks its waypoint record as a craft flies it, except that it has
// no atmosphere to enter, reaches a point within its class's arrival range
// wherever it is, and halts for a stop by "landing" on the spot.
#pragma once
#include <cstdint>

struct dynamic;

void person_follow_waypoints(dynamic* d, int32_t step_ms);
