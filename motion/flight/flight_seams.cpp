#include "motion/flight/flight_seams.h"

#include "shell/seam_table.h"

namespace {
void no_jump_effect(kvModel*, int, bool) {}
void no_points(hyperspace_node*, dynamic*) {}
}  // namespace

#define FLIGHT_SEAMS(X) \
    X(seam_jump_entropy_effect, no_jump_effect) \
    X(seam_jump_set_points, no_points)

SEAM_TABLE(FLIGHT_SEAMS, flight_seams_reset, flight_seams_missing)
