/*
 * Gives each gunnery hook a default that only logs its name, and pairs hook and default once in
 * GUNNERY_SEAMS, the list from which SEAM_TABLE builds the reset and the report of missing hooks.
 */
#include "behaviours/gunnery/gunnery_seams.h"

#include "shell/debug_log.h"
#include "shell/seam_table.h"

namespace {
void no_local_matrix(model_node*, const kvMatrix&) { debug_log_printf("seam_node_set_local_matrix: not built\n"); }
void no_loadout_view(dynamic*) { debug_log_printf("seam_loadout_view_apply: not built\n"); }
void no_fp_weapon_ai(dynamic*) { debug_log_printf("seam_fp_weapon_ai: not built\n"); }
}  // namespace

#define GUNNERY_SEAMS(X)                               \
    X(seam_node_set_local_matrix, no_local_matrix)     \
    X(seam_loadout_view_apply, no_loadout_view)        \
    X(seam_fp_weapon_ai, no_fp_weapon_ai)

SEAM_TABLE(GUNNERY_SEAMS, gunnery_seams_reset, gunnery_seams_missing)
