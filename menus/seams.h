// What the menus need of parts not built yet: the cockpit's lower displays
// and the context menus that the menu key opens on them. Installed by their
// owners.
#pragma once

class menu_panel;

// The in-game menus by id: the context menus of the lower displays, as the
// menu key opens them, and the menus that the cockpit hot zones open.
enum class view_menu {
    tac_targets,        // the target menu, with a pending order code 13 and the HUD's view region
    nid_map,
    nav_route,
    probe_select,
    officer_pick,
    person_class_pick,
    craft_status_pick,
    mission,
    // Opened by the cockpit hot zones.
    reactor_set,
    shield_set,
    engine_set,
    iod_set,
    pta_set,
    cloak_set,
    cc_top,
    fc,
    sc,
    oc,
    atv_options,
    crew,
    atv_station_crew,
    drone_options,
    sc_cargo,
    oc_cargo,
    fc_orders,
    sc_orders,
    oc_orders,
    mine_launch,
    weapon_select,
    probe,
    priority_options,
    targets_in_region,
    hsd_quadrant,
    comms,
    tacops_filter,
    tacops_select_craft,
    select_profile,
    select_waypoint,
    waypoint_action,
    diagnostic,
    diag_select_class,
    count
};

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
