/*
 * Gives the two menu hooks their defaults: a display query that answers false without writing its
 * outputs, and a menu builder that logs the id and returns null.
 */
#include "menus/seams.h"

#include "shell/debug_log.h"
#include "shell/seam_table.h"

namespace {
bool no_lower_display(int*, int*) { return false; }
menu_panel* view_menu_not_built(view_menu which) {
    debug_log_printf("seam_view_menu (%d): not built\n", static_cast<int>(which));
    return nullptr;
}
}  // namespace

#define MENUS_SEAMS(X)                           \
    X(seam_lower_display, no_lower_display)      \
    X(seam_view_menu, view_menu_not_built)

SEAM_TABLE(MENUS_SEAMS, menus_seams_reset, menus_seams_missing)
