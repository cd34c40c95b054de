#include "motion/tactics/person_tactics_parts.h"

namespace person_tactics_parts {

void follow_waypoints(dynamic*, int32_t) {}
void walk_row(dynamic*, int, int32_t) {}
void beamed_up(dynamic*) {}

}  // namespace person_tactics_parts
