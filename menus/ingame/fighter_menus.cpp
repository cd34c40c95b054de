// The fighter's menu from the carrier's fighter display, its launch on a
// mission, and the fighter orders menu (one fighter or a wing).
#include "ai/ai.h"
#include "menus/ingame/ingame_common.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/ingame/ingame_state.h"
#include "menus/orders/recent_lists.h"
#include "motion/transit/transit_launch.h"
#include "player/bay_records.h"
#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/station_tally.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/debug_log.h"
#include "shell/input/key_queue.h"
#include "behaviours/orders/orders.h"
#include "behaviours/travel/going_home.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

// Fighter slots follow slot 0, so a bay index of 0-15 becomes slot 1-16: index 3 is slot 4.
constexpr int kFighterFirstSlot = 1;

// Mission codes of the mission menu's choices 1-10.
constexpr int kMissionCodes[10] = {1, 7, 3, 8, 5, 9, 2, 0, 6, 4};
// Runs parallel to kMissionCodes, so both tables must keep the same order. Choice 8 takes entry 7
// of each: it shows MENU_FC_STRIKE and records code 0.
constexpr const char* kMissionKeys[10] = {
    "MENU_FC_INTERCEPT", "MENU_FC_INTERCEPT2", "MENU_FC_SAD", "MENU_FC_SAD2", "MENU_FC_ESCORT",
    "MENU_FC_ESCORT2",   "MENU_FC_PATROL",     "MENU_FC_STRIKE", "MENU_FC_CAP", "MENU_FC_SEAD",
};

// The mask keeps the index within 0-15, so the lookup stays among the sixteen fighter slots
// whatever menu_craft_index holds.
player_ship& fighter() { return player_ships[kFighterFirstSlot + (menu_craft_index & 15)]; }

// The pilot and the copilot aboard the fighter (null when absent).
void crew_aboard(PERSON_CLASS* out[2]) {
    // Both entries are cleared first, so callers get two nulls when there is no player state.
    out[0] = out[1] = nullptr;
    if (!g_player_state) return;
    out[0] = g_player_state->pilot_by_slot(g_player_state->fc_pilot_aboard(menu_craft_index));
    out[1] = g_player_state->pilot_by_slot(g_player_state->fc_copilot_aboard(menu_craft_index));
}

// One gagged member is enough; an empty fighter counts as not gagged.
bool crew_gagged() {
    PERSON_CLASS* crew[2];
    crew_aboard(crew);
    for (PERSON_CLASS* p : crew)
        if (p && (p->flags() & kPersonGagged)) return true;
    return false;
}

void toggle_gag() {
    PERSON_CLASS* crew[2];
    crew_aboard(crew);
    // Read once, before any flag changes. With the pilot gagged and the copilot not, both end up
    // ungagged; asking again inside the loop would find nobody gagged after the pilot and then gag
    // the copilot.
    const bool gagged = crew_gagged();
    for (PERSON_CLASS* p : crew) {
        if (!p) continue;
        if (gagged) p->clear_flags(kPersonGagged);
        else p->set_flags(kPersonGagged);
    }
}

// Each list is filled while its menu is built and read when a choice comes back. Optional entries
// shift the choice numbers, so the actions are keyed on codes instead.
menu_codes fc_codes;
menu_codes fc_order_codes;

// The list region of a pending order: the fighter's region when it has one.
void list_region_from_craft(const dynamic* craft) {
    // Without a region the earlier menu_list_region stays in force.
    if (craft && craft->region) menu_list_region = craft->region;
}

}  // namespace

menu_panel* menu_fc(menu_panel* panel, int choice) {
    // Done on the build and on the choice alike, because the submenus opened below work on the
    // order selection.
    menu_order_select_slot(kFighterFirstSlot + menu_craft_index);
    player_ship& f = fighter();
    if (!panel) {
        std::string text = menu_format("FC-%d (%s)|-", menu_craft_index + 1, fc_asset_name(menu_craft_index));
        fc_codes.clear();
        if (menu_from_list) {
            fc_codes.add(text, menu_text("MENU_GEN_ZOOM_BACK"), 1);
            std::string priority;
            priority_item_append(priority, nullptr, 0, &f);
            fc_codes.add_raw(text, priority.c_str(), 2);
            text += "|-";
        }
        // Launch needs a manned station and flight state 0, orders need flight state 1; any other
        // state offers neither. Outside the list view, a manned fighter in state 0 has Launch as
        // choice 1 (code 3) and the gag entry as choice 2 (code 7).
        if (f.flight_state == 0 && fc_station_manned(menu_craft_index))
            fc_codes.add(text, menu_format("%s@", menu_text("MENU_GEN_LAUNCH")).c_str(), 3);
        if (f.flight_state == 1) {
            fc_codes.add(text, menu_format("%s@", menu_text("MENU_GEN_ORDERS")).c_str(), 5);
            if (menu_in_player_region(&f)) fc_codes.add(text, menu_text("MENU_GEN_TARGET"), 6);
        }
        // The label uses the same test as toggle_gag, so it names what the choice will do.
        fc_codes.add(text, menu_text(crew_gagged() ? "MENU_GEN_UNGAG" : "MENU_GEN_GAG"), 7);
        return menu_build(menu_fc, nullptr, text.c_str());
    }
    switch (fc_codes.code_at(choice)) {
        case 1:
            seam_tacops_view_back();
            return menu_close_all_chain();
        // The toggle may hand back a menu of its own, which is then linked here; with none the
        // chain closes.
        case 2: return menu_link_or_close(panel, priority_list_toggle(&f));
        case 3: return menu_open_submenu(panel, menu_fc_mission);
        case 5:
            // 7 sets all three bits, which lets the orders menu show every group. Both values must
            // be set before the submenu opens, as its build reads them.
            menu_order_caps = 7;
            menu_orders_system_item = false;
            return menu_open_submenu(panel, menu_fc_orders);
        case 6:
            menu_target_on_vdd(&f);
            return menu_close_all_chain();
        case 7:
            toggle_gag();
            return menu_close_all_chain();
        case 4: return menu_close_all_chain();
        default: return panel;
    }
}

menu_panel* menu_fc_mission(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_text("MENU_MISSILE_LOADOUT");
        for (const char* key : kMissionKeys) text += menu_key_item(key);
        return menu_build(menu_fc_mission, nullptr, text.c_str());
    }
    // This check also keeps the kMissionCodes index below within 0-9.
    if (choice < 1 || choice > 10) return panel;
    for (int i = 0; i < menu_order_count && i < kMenuOrderCraftMax; ++i) {
        dynamic* d = menu_order_craft[i];
        // The selection may hold other craft; slots outside 1-16 are passed over, for example a
        // shuttle in slot 20.
        if (!d || d->craft_slot < 1 || d->craft_slot > 16) continue;
        player_ship& craft = player_ships[d->craft_slot];
        // Fighters already out keep their mission, so a mixed wing launches only those not flying.
        if (craft.is_flying()) continue;
        // The mission goes on record before the launch starts. Records and launches count bays
        // from 0, so slot 5 uses record 4. Without a player state the launch still goes ahead,
        // with no mission recorded.
        if (g_player_state) fc_record_set_mission(g_player_state->fc[d->craft_slot - 1], int16_t(kMissionCodes[choice - 1]));
        transit_launch_fighter(d->craft_slot - 1);
    }
    return menu_close_all_chain();
}

menu_panel* menu_fc_orders(menu_panel* panel, int choice) {
    const bool wing = menu_order_count > 1;
    if (!panel) {
        std::string text = wing ? menu_format("Fighter Wing %s|-", menu_text("MENU_GEN_ORDERS"))
                                : menu_format("FC-%d (%s) %s|-", menu_craft_index + 1, fc_asset_name(menu_craft_index),
                                              menu_text("MENU_GEN_ORDERS"));
        menu_codes& c = fc_order_codes;
        c.clear();
        // The capability bits choose the groups: 1 gives jump-at, 2 gives escort, defend and
        // attack, 4 gives waypoints, area missions, halt and return. Fly-to appears with either 1
        // or 2. A value of 2 thus shows fly-to but not jump-at.
        if (menu_order_caps & 4) c.add(text, menu_text("MENU_GEN_RESUME_WAY"), 2);
        c.add(text, menu_text("MENU_GEN_AUTOP_NAV"), 3);
        c.add(text, menu_text("MENU_GEN_AUTOP_COMBAT"), 4);
        text += "|-";
        c.add(text, menu_text("MENU_HUD_RTM"), 19);
        text += "|-";
        if (menu_order_caps & 3) c.add(text, menu_format("%s@", menu_text("MENU_GEN_FLYTO")).c_str(), 5);
        if (menu_order_caps & 1) c.add(text, menu_format("%s@", menu_text("MENU_GEN_JUMP_AT")).c_str(), 6);
        if (menu_order_caps & 2) {
            c.add(text, menu_format("%s@", menu_text("MENU_GEN_ESCORT")).c_str(), 7);
            c.add(text, menu_format("%s@", menu_text("MENU_GEN_DEFEND")).c_str(), 8);
            c.add(text, menu_format("%s@", menu_text("MENU_GEN_ATTACK")).c_str(), 9);
        }
        if (menu_order_caps & 4) {
            text += "|-";
            c.add(text, menu_text("MENU_GEN_SAD"), 10);
            c.add(text, menu_text("MENU_GEN_CAP"), 11);
            c.add(text, menu_text("MENU_GEN_SEAD"), 12);
            c.add(text, menu_text("MENU_GEN_PATROL"), 13);
            c.add(text, menu_text("MENU_GEN_MINESWEEP"), 14);
            text += "|-";
            c.add(text, menu_text("MENU_GEN_HALT"), 15);
            c.add(text, menu_text("MENU_GEN_RTB"), 16);
            // Offered for a single craft only, and only while debug_log is set.
            if (debug_log && !wing) c.add(text, "Hyperjump@", 17);
        }
        if (menu_orders_system_item) c.add_raw(text, menu_text("MENU_ORDERS_SYSTEM"), 18);
        return menu_build(menu_fc_orders, nullptr, text.c_str());
    }
    const int code = fc_order_codes.code_at(choice);
    // Stores the order and opens the menu that picks its target; nothing is ordered yet. A
    // category of -1 leaves the target category and direct target alone, while 0 or more sets the
    // category and drops the direct target. The list region comes from the first selected craft.
    auto pend = [&](int order, menu_function next, int category) -> menu_panel* {
        menu_order_code = order;
        list_region_from_craft(menu_order_craft[0]);
        if (category >= 0) {
            menu_target_category = category;
            menu_direct_target = nullptr;
        }
        // With no region to list, the orders menu stays open, though the order code has already
        // been stored.
        return menu_list_region ? menu_open_submenu(panel, next) : panel;
    };
    switch (code) {
        case 2: menu_each_ready([](dynamic* d) { follow_waypoints(d); }); return menu_close_all_chain();
        // The two autopilot entries queue a key instead of ordering the selected craft one by one.
        case 3: key_push(30); return menu_close_all_chain();
        case 4: key_push(430); return menu_close_all_chain();
        case 5: return pend(kMenuOrderFlyTo, menu_targets_in_region, -1);
        case 7: return pend(kMenuOrderEscort, menu_targets_in_region, -1);
        case 8: return pend(kMenuOrderDefend, menu_targets_in_region, -1);
        case 9: return pend(kMenuOrderAttack, menu_targets_in_region, -1);
        // The only pending order here that fixes a category, so an earlier direct target cannot
        // carry over into the jump.
        case 6: return pend(kMenuOrderJumpAt, menu_category_objects, 2);
        // The area orders take the region of each craft separately, so a wing spread over two
        // regions works in both. A craft without a region passes -1.
        case 10: menu_each_ready([](dynamic* d) { order_sad(d, menu_region_index(d), -1); }); return menu_close_all_chain();
        case 11: menu_each_ready([](dynamic* d) { d->order_cap(menu_region_index(d), -1); }); return menu_close_all_chain();
        case 12: menu_each_ready([](dynamic* d) { d->order_sead(menu_region_index(d), -1); }); return menu_close_all_chain();
        case 13: menu_each_ready([](dynamic* d) { order_patrol(d, menu_region_index(d)); }); return menu_close_all_chain();
        case 14: menu_each_ready([](dynamic* d) { order_sweep(d, menu_region_index(d), 10); }); return menu_close_all_chain();
        case 15: menu_each_ready([](dynamic* d) { seam_halt(d); }); return menu_close_all_chain();
        case 16: menu_each_ready([](dynamic* d) { dynamic_go_home(d); }); return menu_close_all_chain();
        case 17:
            menu_order_code = kMenuOrderHyperjump;
            // Cleared so that no earlier destination remains; the last menu of the destination
            // chain fills it and applies the order.
            menu_order_region = nullptr;
            return menu_open_submenu(panel, menu_hsd_quadrant);
        case 18: return menu_open_submenu(panel, menu_systems);
        case 19: return menu_open_submenu(panel, menu_radar_options);
        default: return panel;
    }
}
