/*
 * Supplies a neutral default for each on-foot hook, so the behaviour code can call any of them
 * before its owner has installed one. ON_FOOT_SEAMS pairs every hook with its default, and
 * SEAM_TABLE takes that list together with the names of the reset and missing-hook functions.
 */
#include "ai/on_foot/on_foot_seams.h"

#include "shell/seam_table.h"

namespace {
bool calm(const dynamic*) { return false; }
void no_exertion(dynamic*, int32_t) {}
bool no_item(int) { return false; }
bool no_flame(dynamic*) { return false; }
void no_flame_stop(dynamic*) {}
float unzoomed() { return 1.0f; }
dynamic* nothing_fired(dynamic*, int, const char*) { return nullptr; }
// Leaves the view untouched, with its pointers null.
bool no_crew(const dynamic*, fp_crew_view*) { return false; }
int no_sub_code() { return 0; }
void no_profile_gear(int) {}
int full_integrity(int) { return 100; }
bool no_shot(dynamic*, int, int, dynamic*, const char*, float) { return false; }
void no_zoom_reset() {}
}  // namespace

// A new hook needs a default of the same signature above and a row here.
#define ON_FOOT_SEAMS(X) \
    X(seam_fp_is_stressed, calm) \
    X(seam_fp_exertion, no_exertion) \
    X(seam_commander_has_item, no_item) \
    X(seam_jetpack_flame_start, no_flame) \
    X(seam_jetpack_flame_stop, no_flame_stop) \
    X(seam_view_zoom, unzoomed) \
    X(seam_fp_fire_mount, nothing_fired) \
    X(seam_fp_crew, no_crew) \
    X(seam_player_situation_sub, no_sub_code) \
    X(seam_fp_profile_gear, no_profile_gear) \
    X(seam_fp_slot_integrity, full_integrity) \
    X(seam_fp_fire_shot, no_shot) \
    X(seam_view_zoom_reset, no_zoom_reset)

SEAM_TABLE(ON_FOOT_SEAMS, on_foot_seams_reset, on_foot_seams_missing)
