// The command craft's station menu, its own orders, and the tick lists that
// pick several of the carrier's fighters or shuttles for one order.
#include "ai/ai.h"
#include "display/hud/hud_conventions.h"
#include "menus/ingame/ingame_common.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_state.h"
#include "menus/orders/recent_lists.h"
#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/fleet_cc.h"
#include "shell/debug_log.h"
#include "behaviours/orders/orders.h"
#include "world/player_ship.h"
#include "world/seams.h"
#include "world/tables/asset_classes.h"

namespace {

// These codes share a table with the bay numbers 0 to 15, so they must stay outside that range for
// tick_menu to tell them apart.
constexpr int kCodeAll = 98, kCodeNone = 99, kCodeOrders = 100;

player_ship& carrier() { return player_ships[kSlotCarrier]; }

void select_carrier() {
    menu_order_select_slot(kSlotCarrier);
}

// Each table maps a row's position to its code and is refilled when its panel is built. Both tick
// lists share tick_codes, so it describes the one built last.
menu_codes top_codes;
menu_codes tick_codes;

// The tick lists of fighters (first slot 1) and shuttles (first slot 17).
struct tick_list {
    const char* title_key;
    const char* line;  // format with the craft number and class name
    int first_slot;
    // Takes the bay counted from 0, while the printed craft number counts from 1.
    const char* (*asset_name)(int bay);
    // A pointer to member, so that bays_of can read either count through the same code.
    int (AssetClass::*count)() const;
    menu_function orders;
};

const tick_list kFighters{"MENU_SELECT_FIGHTERS", "FC-%d (%s) ~", 1, fc_asset_name, &AssetClass::GetFighterCount,
                          menu_fc_orders};
// The first slots lie 16 apart and tick_menu stops at 16 bays, so fighters take slots 1 to 16 and
// shuttles 17 to 32. Shuttle bay 2 shows as SC-3 and is slot 19.
const tick_list kShuttles{"MENU_SELECT_SHUTTLES", "SC-%d (%s) ~", 17, sc_asset_name, &AssetClass::GetShuttleCount,
                          menu_sc_orders};

// A carrier without an asset class counts as having no bays, which hides the item in menu_cc_top
// and leaves a tick list without craft rows.
int bays_of(int (AssetClass::*count)() const) {
    const AssetClass* a = craft_asset_class(&carrier());
    return a ? (a->*count)() : 0;
}

// A null panel builds the list; otherwise choice is a row position in it. The self argument is the
// public wrapper given to menu_build, because tick_menu has two extra parameters and can't serve
// as a menu_function.
menu_panel* tick_menu(menu_panel* panel, int choice, const tick_list& list, menu_function self) {
    if (!panel) {
        std::string text = menu_text(list.title_key);
        tick_codes.clear();
        const int bays = bays_of(list.count);
        for (int k = 0; k < bays && k < 16; ++k) {
            std::string line = menu_format(list.line, k + 1, list.asset_name(k));
            if (player_ships[list.first_slot + k].flight_state == 1) line += '*';
            tick_codes.add(text, line.c_str(), k);
        }
        text += "|-";
        tick_codes.add_raw(text, menu_text("MENU_SELECT_CRAFT_ALL"), kCodeAll);
        tick_codes.add_raw(text, menu_text("MENU_SELECT_CRAFT_NONE"), kCodeNone);
        tick_codes.add_raw(text, menu_text("MENU_SELECT_CRAFT_ORDERS"), kCodeOrders);
        return menu_build(self, nullptr, text.c_str());
    }
    const int code = tick_codes.code_at(choice);
    if (code == kCodeAll || code == kCodeNone) {
        panel->set_all_checks(code == kCodeAll);
        return panel;
    }
    if (code == kCodeOrders) {
        // Old pointers are dropped first, so an earlier, longer selection leaves nothing behind
        // the new count.
        for (dynamic*& d : menu_order_craft) d = nullptr;
        menu_order_count = 0;
        // Positions count from 1. The ticks live in the panel's items, so they are read there, and
        // the codes turn a position back into a bay.
        for (int position = 1; position <= tick_codes.size(); ++position) {
            const int bay = tick_codes.code_at(position);
            // Skips the All, None and Orders rows, whose codes 98 to 100 are not bays and would
            // index the wrong slots.
            if (bay < 0 || bay >= 16) continue;
            const menu_item* item = panel->choosable_at(position);
            if (item && item->checked) menu_order_craft[menu_order_count++] = &player_ships[list.first_slot + bay];
        }
        // With nothing ticked the chain closes, so the orders menu doesn't open on an empty
        // selection.
        if (menu_order_count == 0) return menu_close_all_chain();
        menu_list_region = hud_view_region();
        menu_orders_system_item = false;
        return menu_open_submenu(panel, list.orders);
    }
    if (code >= 0 && code < 16) panel->toggle_check();
    return panel;
}

}  // namespace

// Rows come and go with the fleet state, the bays and the player's target, so a choice is read
// through top_codes. With no fleet row but shuttles aboard, choice 1 gives code 2 and opens the
// shuttle list.
menu_panel* menu_cc_top(menu_panel* panel, int choice) {
    select_carrier();
    if (!panel) {
        std::string text = menu_text("MENU_CC_TOP");
        menu_codes& c = top_codes;
        c.clear();
        if (fleet_cc_state != 0) c.add_raw(text, menu_text("MENU_CC_FLEET"), 1);
        if (bays_of(&AssetClass::GetShuttleCount) > 0) c.add_raw(text, menu_text("MENU_CC_SHUTTLES"), 2);
        if (bays_of(&AssetClass::GetFighterCount) > 0) c.add_raw(text, menu_text("MENU_CC_FIGHTERS"), 3);
        c.add_raw(text, menu_text("MENU_CC_ORDERS"), 4);
        if (player_craft && player_craft->selected_target() && player_craft->selected_target() != player_craft)
            c.add_raw(text, menu_text("MENU_CC_TARGET"), 5);
        c.add_raw(text, menu_text("MENU_CC_SYSTEMS"), 6);
        return menu_build(menu_cc_top, nullptr, text.c_str());
    }
    switch (top_codes.code_at(choice)) {
        case 1: return menu_open_submenu(panel, menu_fleet_orders);
        case 2: menu_order_caps = 7; return menu_open_submenu(panel, menu_select_shuttles);
        case 3: menu_order_caps = 7; return menu_open_submenu(panel, menu_select_fighters);
        case 4: return menu_open_submenu(panel, menu_cc_orders);
        case 5:
            // Checked again because the target can be gone by the time the row is chosen.
            if (!player_craft || !player_craft->selected_target()) return menu_close_all_chain();
            tacops_object = player_craft->selected_target();
            return menu_link_or_close(panel, menu_orders_for(nullptr, 0));
        case 6: return menu_open_submenu(panel, menu_systems);
        default: return panel;
    }
}

// The rows are fixed and separators take no number, so choice is used directly: Tow is 7 and
// Search and Destroy is 8. Rows ending in @ lead to a further menu, while the others give the
// order at once and close the chain.
menu_panel* menu_cc_orders(menu_panel* panel, int choice) {
    select_carrier();
    player_ship& c = carrier();
    if (!panel) {
        std::string text =
            "Command Craft Orders|-|Resume Waypoints|Fly To@|Jump At@|Escort@|Defend@|Attack@|Tow@|-|Search and "
            "Destroy|Patrol|Minelay|Minesweep|Halt";
        if (debug_log) text += "|Hyperjump@";
        return menu_build(menu_cc_orders, nullptr, text.c_str());
    }
    if (choice < 1 || choice > 13) return panel;
    recent_list_touch(kRecentOrdered, &c);
    // A carrier without a region leaves the earlier menu_list_region in place, and pend tests that
    // value.
    if (c.region) menu_list_region = c.region;
    const int r = menu_region_index(&c);
    // Stores the order code, then opens the menu that picks its target. With no region to list,
    // the panel stays, though menu_order_code has already changed.
    auto pend = [&](int order, menu_function next) {
        menu_order_code = order;
        return menu_list_region ? menu_open_submenu(panel, next) : panel;
    };
    switch (choice) {
        case 1: follow_waypoints(&c); return menu_close_all_chain();
        case 2: return pend(kMenuOrderFlyTo, menu_targets_in_region);
        case 3:
            menu_target_category = 2;
            menu_direct_target = nullptr;
            return pend(kMenuOrderJumpAt, menu_category_objects);
        case 4: return pend(kMenuOrderEscort, menu_targets_in_region);
        case 5: return pend(kMenuOrderDefend, menu_targets_in_region);
        case 6: return pend(kMenuOrderAttack, menu_targets_in_region);
        case 7: return pend(kMenuOrderTow, menu_tac_targets);
        case 8: order_sad(&c, r, -1); return menu_close_all_chain();
        case 9: order_patrol(&c, r); return menu_close_all_chain();
        case 10: c.order_minelay(r, 10); return menu_close_all_chain();
        case 11: order_sweep(&c, r, 10); return menu_close_all_chain();
        case 12: seam_halt(&c); return menu_close_all_chain();
        // After the range check only 13, the Hyperjump row, gets here. It bypasses pend because it
        // starts from a quadrant and needs no menu_list_region.
        default:
            menu_order_code = kMenuOrderHyperjump;
            menu_order_region = nullptr;
            return menu_open_submenu(panel, menu_hsd_quadrant);
    }
}

menu_panel* menu_select_fighters(menu_panel* panel, int choice) {
    return tick_menu(panel, choice, kFighters, menu_select_fighters);
}

menu_panel* menu_select_shuttles(menu_panel* panel, int choice) {
    return tick_menu(panel, choice, kShuttles, menu_select_shuttles);
}
