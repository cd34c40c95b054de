/*
 * Gives each hook of the flight controls a default that does nothing or returns a neutral value,
 * so the controls call hooks without testing for null. The list below pairs hooks with defaults
 * and is handed to SEAM_TABLE together with the names of the reset and missing functions.
 */
#include "motion/controls/controls_seams.h"

#include "shell/seam_table.h"

namespace {
bool no() { return false; }
void no_turn(int, int32_t) {}
float unit_distance() { return 1.0f; }
void no_distance(float) {}
void nothing() {}
void no_view(int, int, float) {}
void no_announce(dynamic*) {}
int full_level(int) { return 10; }
void no_power(player_ship*, int, int) {}
void no_mount_turn(dynamic*, int, int, float, float, float) {}
void no_wheel(model_node*, float, float) {}
void no_walk(dynamic*, int32_t) {}
}  // namespace

// A default must match its hook's signature exactly, since it is stored in the same function
// pointer.
#define CONTROLS_SEAMS(X) \
    X(seam_external_camera, no) \
    X(seam_camera_turn, no_turn) \
    X(seam_camera_distance, unit_distance) \
    X(seam_camera_distance_set, no_distance) \
    X(seam_camera_on_person, no) \
    X(seam_camera_framing_clear, nothing) \
    X(seam_camera_set_view, no_view) \
    X(seam_vdd_select, nothing) \
    X(seam_question_pending, no) \
    X(seam_announce_once, no_announce) \
    X(seam_carrier_system_level, full_level) \
    X(seam_request_power, no_power) \
    X(seam_model_mount_turn, no_mount_turn) \
    X(seam_wheel_pose, no_wheel) \
    X(seam_fp_control, no_walk)

SEAM_TABLE(CONTROLS_SEAMS, controls_seams_reset, controls_seams_missing)
