/*
 * Gives each mission hook a default that does nothing or only logs. The table pairs hook with
 * default, so a new hook needs its line there too.
 */
#include "mission/seams.h"

#include "shell/debug_log.h"
#include "shell/seam_table.h"

namespace {
void action_not_built(dynamic*, const uint8_t* record, bool*) {
    debug_log_printf("seam_script_action (%d): not built\n", record ? record[0] : 0);
}
void name_stays(char*, size_t, int, int) {}
void no_weather() {}
}  // namespace

#define MISSION_SEAMS(X)                         \
    X(seam_script_action, action_not_built)      \
    X(seam_asset_prefix_name, name_stays)        \
    X(seam_hide_weather, no_weather)

SEAM_TABLE(MISSION_SEAMS, mission_seams_reset, mission_seams_missing)
