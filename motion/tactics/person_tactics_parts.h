// The person tactics that share their rules with the craft tactics: the
// waypoint walk, the walking rows and the end of a beam-up.
#pragma once
#include <cstdint>

struct dynamic;

namespace person_tactics_parts {

// Walks the waypoint record: a stop waypoint becomes the landing point.
void follow_waypoints(dynamic* d, int32_t step_ms);
// WALK TURN LEFT/RIGHT and WALK REV BACK/LEFT/RIGHT, as for creatures.
void walk_row(dynamic* d, int tactic, int32_t step_ms);
// The person has dissolved: it leaves, and the commander is back aboard.
void beamed_up(dynamic* d);

}  // namespace person_tactics_parts
