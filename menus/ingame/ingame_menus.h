// Every in-game order and station menu, by station and craft. Each is a
// menu_function (menu_functions.h): called without a panel it builds and
// shows its menu, called with its panel it acts on the choice. The hot
// zones, the keys and other subsystems open them by name through the menu
// registry, which `register_ingame_menus` fills.
#pragma once

#include <string>

class menu_panel;
struct dynamic;

#define INGAME_MENUS(X)                                                                                 \
    /* target selection */                                                                              \
    X(menu_targets_in_region) X(menu_tac_targets) X(menu_nav_targets) X(menu_category_objects)          \
    X(menu_recently_observed) X(menu_fleet_orders) X(menu_recently_ordered)                             \
    /* priority list */                                                                                 \
    X(menu_priority_options) X(menu_priority_list) X(menu_priority_all) X(menu_priority_race)           \
    X(menu_priority_caste) X(menu_priority_class)                                                       \
    /* destinations */                                                                                  \
    X(menu_hsd_quadrant) X(menu_hsd_system) X(menu_hsd_locale) X(menu_portal_region) X(menu_portal_mzone) \
    X(menu_portal_scene) X(menu_portal_destinations) X(menu_view_mzone) X(menu_view_scene)              \
    /* systems, displays and comms */                                                                   \
    X(menu_systems) X(menu_pick_nid) X(menu_pick_trs) X(menu_mission) X(menu_iod_set) X(menu_pta_set)   \
    X(menu_shield_set) X(menu_cloak_set) X(menu_reactor_set) X(menu_engine_set) X(menu_comms)           \
    X(menu_commlink) X(menu_com_delay) X(menu_com_lines) X(menu_com_icons) X(menu_docs) X(menu_nid_map) \
    X(menu_nav_route) X(menu_radar_options)                                                             \
    /* weapons and probes */                                                                            \
    X(menu_mine_launch) X(menu_weapon_select) X(menu_probe) X(menu_probe_detach) X(menu_probe_select)   \
    /* fighters */                                                                                      \
    X(menu_fc) X(menu_fc_mission) X(menu_fc_orders)                                                     \
    /* crew and away teams */                                                                           \
    X(menu_crew) X(menu_sc_crew) X(menu_oc_crew) X(menu_transfer_to) X(menu_away_team)                  \
    X(menu_team_deploy)                                                                                 \
    /* orders for a selected object and commanded ships */                                              \
    X(menu_orders_for) X(menu_unit_orders) X(menu_system_controls) X(menu_alter_ego_orders)             \
    /* command craft */                                                                                 \
    X(menu_cc_top) X(menu_cc_orders) X(menu_select_fighters) X(menu_select_shuttles)                    \
    /* shuttle station */                                                                               \
    X(menu_sc) X(menu_sc_orders) X(menu_sc_deploy) X(menu_atv_options) X(menu_atv_extract)              \
    X(menu_drone_options) X(menu_target_drone) X(menu_drone_extract) X(menu_drone_show_cargo)           \
    X(menu_drone_cargo)                                                                                 \
    /* ATV station, teams and cargo */                                                                  \
    X(menu_oc) X(menu_oc_orders) X(menu_atv_station_crew) X(menu_deployed_teams) X(menu_group_orders)   \
    X(menu_sc_cargo) X(menu_oc_cargo) X(menu_cargo_transfer_to)                                         \
    /* portals and multiplayer boxes */                                                                 \
    X(menu_portal_destination) X(menu_portal_local) X(mp_popup_connecting) X(mp_popup_connect_failed)   \
    X(mp_popup_disconnected)

#define INGAME_MENU_DECLARE(name) menu_panel* name(menu_panel* panel, int choice);
INGAME_MENUS(INGAME_MENU_DECLARE)
#undef INGAME_MENU_DECLARE

// Registers every menu above under its own name.
void register_ingame_menus();

// The tactical screen's selected object: its orders menu as the chain's root.
void menus_open_orders_for_selection();
// The on-foot and station key: the portal menu as the chain's root.
void open_portal_menu();
// The world set-up's priority targets: added in front while there is room.
void priority_list_add(dynamic* object);
// The name of an away team (49-57), "No Team" for any other id.
const char* team_name(int team);
// Appends "|SC-n (class)[ suffix]" for each stowed or flying shuttle and
// remembers each line's bay index.
void shuttle_lines_append(std::string& text, const char* suffix);
