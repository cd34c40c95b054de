#include "motion/tactics/tactics_seams.h"

#include "shell/seam_table.h"

namespace {
void no_dock(dynamic*, dynamic*) {}
void no_flee(dynamic*) {}
dynamic* no_exit(dynamic*) { return nullptr; }
void no_transfer(dynamic*, dynamic*, int, int) {}
void no_collected(dynamic*, dynamic*) {}
void no_score(dynamic*) {}
bool may_dock(dynamic*, dynamic*) { return true; }
bool no_commander(const dynamic*) { return false; }
void no_charge(dynamic*) {}
const char* no_callsign(int) { return ""; }
bool no_waypoint(dynamic*, const region*, vec3d*) { return false; }
}  // namespace

#define TACTICS_SEAMS(X)                                   \
    X(seam_tac_dock_with, no_dock)                         \
    X(seam_tac_flee, no_flee)                              \
    X(seam_tac_pick_exit_body, no_exit)                    \
    X(seam_tac_transfer_cargo, no_transfer)                \
    X(seam_tac_script_fire_collected, no_collected)        \
    X(seam_tac_score_tow_delivery, no_score)               \
    X(seam_tac_tow_dock_check, may_dock)                   \
    X(seam_tac_commander_aboard, no_commander)             \
    X(seam_tac_cancel_charge, no_charge)                   \
    X(seam_tac_callsign, no_callsign)                      \
    X(seam_tac_waypoint_in, no_waypoint)

SEAM_TABLE(TACTICS_SEAMS, tactics_seams_reset, tactics_seams_missing)
