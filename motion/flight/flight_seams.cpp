/*
 * Pairs each flight seam with a default that does nothing, and passes the list to SEAM_TABLE with
 * the names for its reset and missing functions.
 */
#include "motion/flight/flight_seams.h"

#include "shell/seam_table.h"

namespace {
void no_jump_effect(kvModel*, int, bool) {}
void no_points(hyperspace_node*, dynamic*) {}
void no_tunnel(kvModel*) {}
void no_carrier_damage(int, int) {}
void no_shuttle_damage(int, int, int) {}
void no_prompt(const char*, int) {}
// The one default with a result: it answers that no tow loop is running.
bool no_tow_loop(dynamic*) { return false; }
}  // namespace

#define FLIGHT_SEAMS(X) \
    X(seam_jump_entropy_effect, no_jump_effect) \
    X(seam_jump_set_points, no_points) \
    X(seam_jump_tunnel_view, no_tunnel) \
    X(seam_tow_damage_carrier_system, no_carrier_damage) \
    X(seam_tow_damage_shuttle_system, no_shuttle_damage) \
    X(seam_tow_prompt, no_prompt) \
    X(seam_in_tow_loop, no_tow_loop)

SEAM_TABLE(FLIGHT_SEAMS, flight_seams_reset, flight_seams_missing)
