/*
 * Pairs each seam of the assets code with a default function and passes the list to SEAM_TABLE.
 * Some defaults return a fixed answer, while others just log or do nothing.
 */
#include "behaviours/assets/assets_seams.h"

#include "shell/debug_log.h"
#include "shell/seam_table.h"

namespace {
constexpr int kNoDrone = 99;

int no_drone(int) { return kNoDrone; }
void no_deploy(int, region*) { debug_log_printf("seam_drone_deployed: not built\n"); }
int refuse_drone(int, int) { return 1; }
int fleet_cc_off() { return 0; }
// The empty braces value-initialise the record rather than leaving stray bytes for the caller.
bay_record_bytes no_bay_record(int) { return {}; }
void no_fresh_record(int, bool, const AssetClass*) { debug_log_printf("seam_takeover_bay_fresh: not built\n"); }
void no_texts(const char*, const char*) {}
}  // namespace

// Each row is a seam and its default, whose parameters and result must fit the seam's type.
#define ASSETS_SEAMS(X)                                \
    X(seam_shuttle_drone, no_drone)                    \
    X(seam_drone_deployed, no_deploy)                  \
    X(seam_can_load_drone, refuse_drone)               \
    X(seam_fleet_cc_state, fleet_cc_off)               \
    X(seam_takeover_bay_record, no_bay_record)         \
    X(seam_takeover_bay_fresh, no_fresh_record)        \
    X(seam_career_craft_texts, no_texts)

SEAM_TABLE(ASSETS_SEAMS, assets_seams_reset, assets_seams_missing)
