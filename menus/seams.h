// What the menus need of parts not built yet: the cockpit's lower displays
// and the context menus that the menu key opens on them. Installed by their
// owners.
#pragma once

class menu_panel;

// The in-game menus by id: the context menus of the lower displays, as the
// menu key opens them, and the menus that the cockpit hot zones open. Each
// but the target menu is registered as "menu_" and its id's name.
#define VIEW_MENUS(X) \
    X(nid_map) X(nav_route) X(probe_select) X(officer_pick) X(person_class_pick) X(craft_status_pick) \
    X(mission) X(reactor_set) X(shield_set) X(engine_set) X(iod_set) X(pta_set) X(cloak_set) X(cc_top) X(fc) \
    X(sc) X(oc) X(atv_options) X(crew) X(atv_station_crew) X(drone_options) X(sc_cargo) X(oc_cargo) \
    X(fc_orders) X(sc_orders) X(oc_orders) X(mine_launch) X(weapon_select) X(probe) X(priority_options) \
    X(targets_in_region) X(hsd_quadrant) X(comms) X(tacops_filter) X(tacops_select_craft) X(select_profile) \
    X(select_waypoint) X(waypoint_action) X(diagnostic) X(diag_select_class)

#define VIEW_MENU_ID(id) id,
enum class view_menu {
    tac_targets,  // the target menu, with a pending order code 13 and the HUD's view region
    VIEW_MENUS(VIEW_MENU_ID)
    count
};
#undef VIEW_MENU_ID

// The player craft's active lower display (0 TRS, 1 NID, 2 VDD) and that
// display's mode; false without cockpit displays. Default: false.
extern bool (*seam_lower_display)(int* display, int* mode);
// Builds a menu that no one registered (menu_register); its panel or null.
// Default: logs that it is not built and opens nothing.
extern menu_panel* (*seam_view_menu)(view_menu which);

// Puts every hook back to its default.
void menus_seams_reset();
// Names of the hooks still at their defaults.
const char* const* menus_seams_missing(int* count);
