/*
 * Holds the default behind each hook the menus call, and the table that ties them together. Until
 * an owner installs its own function, a call only writes a debug line.
 */
#include "menus/ingame/ingame_seams.h"

#include "shell/debug_log.h"
#include "shell/seam_table.h"

namespace {
void no_switch(dynamic*, int which) { debug_log_printf("craft switch %d: not built\n", which); }
void no_charge_rate(int, int) { debug_log_printf("seam_player_charge_rate: not built\n"); }
// The output array is left unwritten, so callers must go by the returned count.
int no_portals(const vec3d&, vec3d*, int) {
    debug_log_printf("seam_site_portals: not built\n");
    return 0;
}
void no_zone_zoom(int) { debug_log_printf("seam_tacops_zoom_to_mzone: not built\n"); }
void no_scene_zoom(const vec3d&, double) { debug_log_printf("seam_tacops_zoom_to_scene: not built\n"); }
void no_view_back() { debug_log_printf("seam_tacops_view_back: not built\n"); }
}  // namespace

// Pairs each hook with its default; the two must have matching signatures.
#define INGAME_MENUS_SEAMS(X)                    \
    X(seam_craft_switch, no_switch)              \
    X(seam_player_charge_rate, no_charge_rate)   \
    X(seam_tacops_view_back, no_view_back)       \
    X(seam_site_portals, no_portals)             \
    X(seam_tacops_zoom_to_mzone, no_zone_zoom)   \
    X(seam_tacops_zoom_to_scene, no_scene_zoom)

SEAM_TABLE(INGAME_MENUS_SEAMS, ingame_menus_seams_reset, ingame_menus_seams_missing)
