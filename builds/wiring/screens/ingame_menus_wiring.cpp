#include "builds/wiring/screens/ingame_menus_wiring.h"

#include "builds/hook_chain.h"
#include "display/hud/hud_conventions.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/ingame/ingame_state.h"
#include "menus/menu_functions.h"
#include "menus/orders/launch_orders.h"
#include "menus/orders/order_apply.h"
#include "menus/orders/order_state.h"
#include "menus/orders/orders_seams.h"
#include "menus/seams.h"
#include "motion/transit/transit_seams.h"
#include "keys/craft_systems.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

void (*tables_reset_before)() = nullptr;

void reset_station_menus() {
    tables_reset_before();
    ingame_menu_state_reset();
}

void switch_craft(dynamic* d, int which) {
    if (!d) return;
    switch (which) {
        case kSwitchCloakOn: cloak_on(d); break;
        case kSwitchCloakOff: cloak_off(d); break;
        case kSwitchReactorStart: reactor_start(d); break;
        case kSwitchReactorStop: reactor_stop(d); break;
        case kSwitchEngineStart: engine_start(d); break;
        case kSwitchEngineStop: engine_stop(d); break;
        case kSwitchAnnounceOnce: announce_once(d); break;
        default: break;
    }
}

// The target menu opens with its pending order and the HUD's view region;
// every other menu the keys and zones open is found by its registered name.
menu_panel* open_view_menu(view_menu which) {
    if (which != view_menu::tac_targets) return nullptr;
    menu_order_code = kMenuOrderSelectTarget;
    menu_list_region = hud_view_region();
    return menu_open_named("menu_tac_targets");
}

// The player craft's active lower display (0 TRS, 1 NID, 2 VDD) and its page.
bool lower_display(int* display, int* mode) {
    const player_ship* p = player_craft;
    if (!p) return false;
    *display = p->display_focus;
    *mode = p->display_focus == 0 ? p->trs_page : p->display_focus == 1 ? p->nid_page : p->vdd_page;
    return true;
}

}  // namespace

void install_ingame_menus() {
    register_ingame_menus();
    add_to(seam_session_tables_reset, tables_reset_before, reset_station_menus);

    seam_view_menu = open_view_menu;
    seam_lower_display = lower_display;

    // The menus an order or target pick opens next.
    seam_menu_priority_list = [] { return menu_priority_list(nullptr, 0); };
    seam_menu_unit_orders = [] { return menu_unit_orders(nullptr, 0); };
    seam_menu_targets_in_region = [] { return menu_targets_in_region(nullptr, 0); };
    seam_menu_category_objects = [] { return menu_category_objects(nullptr, 0); };
    seam_menu_tac_targets = [] { return menu_tac_targets(nullptr, 0); };
    seam_menu_hsd_quadrant = [] { return menu_hsd_quadrant(nullptr, 0); };
    // The launch chain's own menus join the registry.
    menu_register("menu_select_launch_class", menu_select_launch_class);
    menu_register("menu_select_missile", menu_select_missile);
    menu_register("menu_launch_orders", menu_launch_orders);

    seam_craft_switch = switch_craft;
    seam_player_charge_rate = set_player_charge_rate;
    seam_portal_menu_open = open_portal_menu;
}
