// The shuttle station's menus: the craft menu, its orders (one shuttle or a
// wing), the deploy menu, the ATV and drone options with extraction and the
// drone cargo lists.
#include "menus/ingame/ingame_common.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/ingame/ingame_state.h"
#include "menus/orders/recent_lists.h"
#include "motion/transit/transit_launch.h"
#include "player/bay_records.h"
#include "player/career/item_rules.h"
#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/station_tally.h"
#include "player/player_state.h"
#include "shell/debug_log.h"
#include "behaviours/assets/drones_and_vehicles.h"
#include "behaviours/orders/orders.h"
#include "behaviours/travel/going_home.h"
#include "world/player_ship.h"
#include "world/seams.h"
#include "world/tables/asset_classes.h"

namespace {

// Shuttles take player_ships slots 17 to 32 and the vehicles start at 33, so SC-1 is slot 17 and a
// menu_craft_index of 15 is slot 32.
constexpr int kShuttleFirstSlot = 17;
constexpr int kVehicleFirstSlot = 33;
// Marks an empty atv or drone field in a shuttle record. Real values are zero-based indices, so 0
// is shown as OC-1 or drone 1.
constexpr uint8_t kNone = 99;

// The mask holds the index to the sixteen shuttle slots: an index of 16 would wrap round to slot
// 17 instead of landing on slot 33, the first vehicle.
player_ship& shuttle() { return player_ships[kShuttleFirstSlot + (menu_craft_index & 15)]; }
// Null while there is no player state, so callers must test it. The two accessors below turn that
// null into kNone, which makes the shuttle read as carrying nothing.
sc_record* shuttle_record() { return g_player_state ? &g_player_state->sc[menu_craft_index & 15] : nullptr; }
uint8_t carried_atv() { const sc_record* r = shuttle_record(); return r ? r->atv : kNone; }
uint8_t carried_drone() { const sc_record* r = shuttle_record(); return r ? r->drone : kNone; }

bool player_in_water() { return player_craft && player_craft->is_in_water(); }
bool player_on_surface() { return menu_on_surface(menu_player_region()); }

// A carrier without an asset class counts as having no vehicles, so the loops that use this list
// nothing and menu_atv_extract rejects all its codes.
int carrier_vehicles() {
    const AssetClass* a = craft_asset_class(&player_ships[kSlotCarrier]);
    return a ? a->GetVehicleCount() : 0;
}

// A drone counts as in the region when the carrier's link to it is set and
// the linked object is in the player's craft's region.
bool drone_in_region(int d) {
    const dynamic* drone = player_ships[kSlotCarrier].drone_slots[d];
    return drone && menu_in_player_region(drone);
}

bool any_drone_in_region() {
    for (int d = 0; d < 16; ++d)
        if (drone_in_region(d)) return true;
    return false;
}

// The range test also turns kNone (99) away, so the result of carried_drone can be passed in
// unchecked.
bool drone_has_cargo(int d) {
    if (!g_player_state || d < 0 || d >= 16) return false;
    for (int16_t count : g_player_state->drones[d].cargo_count)
        if (count > 0) return true;
    return false;
}

// Adds the drone's cargo to the stock of the shuttle at menu_craft_index, item type by item type.
// A drone slot holding 5 of item 12 raises cargo[12] by 5.
void take_drone_cargo(int d) {
    sc_record* s = shuttle_record();
    // This test covers g_player_state too, since shuttle_record returns null without it; the
    // dereference on the next line depends on that.
    if (!s || d < 0 || d >= 16) return;
    drone_record& r = g_player_state->drones[d];
    for (int i = 0; i < 10; ++i) {
        const int item = r.cargo_item[i];
        if (r.cargo_count[i] > 0 && item >= 0 && item < kItemTypes) s->cargo[item] = int16_t(s->cargo[item] + r.cargo_count[i]);
        // The slot is emptied whether or not it was credited, so unloading the same drone twice
        // cannot add its cargo twice.
        r.cargo_count[i] = 0;
    }
}

// Rows come and go with the state of the craft, so a row's number does not identify its action.
// While a menu is built its table records a code per row, and on the later choice call code_at
// turns the row back into that code. list_codes is shared by the vehicle list and the drone lists;
// each build clears it first, so it describes the list built last.
menu_codes sc_codes, sc_order_codes, atv_codes, drone_codes, list_codes;

menu_panel* to_vdd(dynamic* d) {
    menu_target_on_vdd(d);
    return menu_close_all_chain();
}

}  // namespace

// Menu functions are called in two ways: with a null panel to build the menu, and with the panel
// and a row number to act on a choice. Returning the panel unchanged keeps the menu open.
menu_panel* menu_sc(menu_panel* panel, int choice) {
    menu_order_select_slot(kShuttleFirstSlot + menu_craft_index);
    player_ship& s = shuttle();
    if (!panel) {
        std::string text = menu_format("SC-%d (%s)|-", menu_craft_index + 1, sc_asset_name(menu_craft_index));
        menu_codes& c = sc_codes;
        c.clear();
        if (menu_from_list) {
            c.add(text, menu_text("MENU_GEN_ZOOM_BACK"), 1);
            std::string priority;
            priority_item_append(priority, nullptr, 0, &s);
            c.add_raw(text, priority.c_str(), 2);
            text += "|-";
        }
        // The rows follow flight_state: 0 offers a launch if the station is manned, and 1 offers
        // orders, plus targeting when the shuttle shares the region of the player's craft. In
        // other states Crew is the one row added from here on.
        if (s.flight_state == 0 && sc_station_manned(menu_craft_index)) c.add(text, menu_text("MENU_GEN_LAUNCH"), 3);
        if (s.flight_state == 1) {
            c.add(text, menu_format("%s@", menu_text("MENU_GEN_ORDERS")).c_str(), 5);
            if (menu_in_player_region(&s)) c.add(text, menu_text("MENU_GEN_TARGET"), 6);
        }
        c.add(text, menu_format("%s@", menu_text("MENU_GEN_CREW")).c_str(), 7);
        return menu_build(menu_sc, nullptr, text.c_str());
    }
    switch (sc_codes.code_at(choice)) {
        case 1: seam_tacops_view_back(); return menu_close_all_chain();
        case 2: return menu_link_or_close(panel, priority_list_toggle(&s));
        case 3: transit_launch_shuttle(menu_craft_index); return menu_close_all_chain();
        case 5:
            // Both values must be in place before the submenu opens, because menu_sc_orders reads
            // them while it builds. The mask 7 sets all three bits it tests, and the cleared flag
            // leaves out the systems row.
            menu_order_caps = 7;
            menu_orders_system_item = false;
            return menu_open_submenu(panel, menu_sc_orders);
        case 6: return to_vdd(&s);
        case 7:
            crew_menu_person_mode = false;
            menu_station_kind = 2;
            return menu_open_submenu(panel, menu_sc_crew);
        default: return panel;
    }
}

// Serves one shuttle or a wing, the latter when menu_order_count is above 1. A wing gains Launch
// and loses Deploy, Collect, Tow and the debug Hyperjump. Orders without a target go out at once
// through menu_each_ready; the others open a further menu to pick one.
menu_panel* menu_sc_orders(menu_panel* panel, int choice) {
    const bool wing = menu_order_count > 1;
    if (!panel) {
        menu_codes& c = sc_order_codes;
        c.clear();
        std::string text;
        if (wing) {
            text = menu_format("Shuttle Wing %s|-", menu_text("MENU_GEN_ORDERS"));
            c.add(text, menu_text("MENU_GEN_LAUNCH"), 1);
            text += "|-";
        } else {
            text = menu_format("SC-%d (%s) %s|-", menu_craft_index + 1, sc_asset_name(menu_craft_index),
                               menu_text("MENU_GEN_ORDERS"));
        }
        // A bit mask that selects the order rows. Mask 4 gives the waypoint, sweep, halt and
        // return rows, mask 2 the deploy, collect, tow, deliver and escort rows, and mask 1 the
        // jump row; Fly To needs 1 or 2. With caps at 1, a single shuttle is offered Fly To and
        // Jump At from these groups.
        const int caps = menu_order_caps;
        auto sub = [](const char* key) { return menu_format("%s@", menu_text(key)); };
        if (caps & 4) c.add(text, menu_text("MENU_GEN_RESUME_WAY"), 2);
        if (caps & 3) c.add(text, sub("MENU_GEN_FLYTO").c_str(), 3);
        if (caps & 1) c.add(text, sub("MENU_GEN_JUMP_AT").c_str(), 4);
        if (caps & 4) c.add(text, menu_text("MENU_GEN_CARGOSWEEP"), 5);
        // The deploy menu of one shuttle (drone, ATV, cargo, team).
        if (!wing && (caps & 2)) c.add(text, sub("MENU_GEN_DEPLOY").c_str(), 6);
        if (!wing && (caps & 2)) {
            c.add(text, sub("MENU_GEN_COLLECT").c_str(), 7);
            c.add(text, sub("MENU_GEN_TOW").c_str(), 8);
        }
        if (caps & 2) {
            c.add(text, sub("MENU_GEN_DELIVER_TO").c_str(), 9);
            c.add(text, "Escort@", 10);
        }
        if (caps & 4) {
            text += "|-";
            c.add(text, menu_text("MENU_GEN_HALT"), 11);
            c.add(text, menu_text("MENU_GEN_RTB"), 12);
            if (!wing && debug_log) c.add(text, "Hyperjump@", 13);
        }
        if (menu_orders_system_item) c.add_raw(text, menu_text("MENU_ORDERS_SYSTEM"), 14);
        return menu_build(menu_sc_orders, nullptr, text.c_str());
    }
    const int code = sc_order_codes.code_at(choice);
    auto list_region = [] {
        if (region* r = menu_region_of(&shuttle())) menu_list_region = r;
    };
    // Nothing is ordered here: the order code and the region are left in shared menu state, and
    // the next menu is opened to choose the target. If there is no region to list, the panel stays
    // open as it was.
    auto pend = [&](int order, menu_function next) {
        menu_order_code = order;
        list_region();
        return menu_list_region ? menu_open_submenu(panel, next) : panel;
    };
    switch (code) {
        case 1:
            // The second bound keeps the loop inside menu_order_craft even if the count is larger
            // than the array.
            for (int i = 0; i < menu_order_count && i < kMenuOrderCraftMax; ++i) {
                dynamic* d = menu_order_craft[i];
                // Filters the selection to shuttles that are not flying yet. The launch call wants
                // a shuttle index and not a slot, so slot 20 is passed as 3.
                if (d && d->craft_slot >= 17 && d->craft_slot <= 32 && !player_ships[d->craft_slot].is_flying())
                    transit_launch_shuttle(d->craft_slot - kShuttleFirstSlot);
            }
            return menu_close_all_chain();
        case 2: menu_each_ready([](dynamic* d) { follow_waypoints(d); }); return menu_close_all_chain();
        case 3: return pend(kMenuOrderFlyTo, menu_targets_in_region);
        case 4:
            // menu_category_objects is shared between callers, so the category is set and the
            // direct target cleared just before it opens: 2 here, 12 for Collect, and 14 for the
            // scene view in the surface menus.
            menu_target_category = 2;
            menu_direct_target = nullptr;
            return pend(kMenuOrderJumpAt, menu_category_objects);
        case 5: menu_each_ready([](dynamic* d) { order_sweep(d, menu_region_index(d), 4); }); return menu_close_all_chain();
        case 6: return menu_open_submenu(panel, menu_sc_deploy);
        case 7:
            menu_target_category = 12;
            menu_direct_target = nullptr;
            return pend(kMenuOrderCollect, menu_category_objects);
        case 8: return pend(kMenuOrderTow, menu_tac_targets);
        case 9: return pend(kMenuOrderDeliverTo, menu_tac_targets);
        case 10: return pend(kMenuOrderEscort, menu_targets_in_region);
        case 11: menu_each_ready([](dynamic* d) { seam_halt(d); }); return menu_close_all_chain();
        case 12: menu_each_ready([](dynamic* d) { dynamic_go_home(d); }); return menu_close_all_chain();
        case 13:
            menu_order_code = kMenuOrderHyperjump;
            menu_order_region = nullptr;
            return menu_open_submenu(panel, menu_hsd_quadrant);
        case 14: return menu_open_submenu(panel, menu_systems);
        default: return menu_close_all_chain();
    }
}

menu_panel* menu_sc_deploy(menu_panel* panel, int choice) {
    if (!panel)
        return menu_build(menu_sc_deploy, nullptr,
                          menu_format("SC-%d %s", menu_craft_index + 1, menu_text("MENU_SC_DEPLOY")).c_str());
    // The codes do not run in row order: row 1 gives 23 and row 3 gives 22. Choosing a row just
    // stores the code in the shuttle's ai_order; the deployment is not carried out here. A choice
    // outside 1 to 4 leaves the order alone and still closes the menus.
    static constexpr uint8_t kDeployOrders[4] = {23, 25, 22, 24};  // drone, ATV, cargo, team
    if (choice >= 1 && choice <= 4) shuttle().ai_order = kDeployOrders[choice - 1];
    return menu_close_all_chain();
}

// What is offered depends on the shuttle standing on a surface and on what it carries. With an ATV
// aboard the rows are Deploy and its cargo; without one, Extract appears if a vehicle is out in
// the shuttle's region. Deploy and Extract are withheld while the player's craft is in water, but
// the cargo row stays.
menu_panel* menu_atv_options(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_format("%s|-", menu_text("MENU_ATV_OPTIONS"));
        menu_codes& c = atv_codes;
        c.clear();
        if (menu_on_surface(shuttle().region)) {
            const uint8_t atv = carried_atv();
            if (atv != kNone) {
                if (!player_in_water())
                    c.add(text, menu_format("%s OC-%d (%s)", menu_text("MENU_GEN_DEPLOY"), atv + 1, oc_asset_name(atv)).c_str(), 1);
                c.add(text, menu_format("OC-%d %s", atv + 1, menu_text("MENU_GEN_CARGO")).c_str(), 2);
            } else if (!player_in_water()) {
                bool out_here = false;
                // The limit of 16 holds whatever the asset class reports, so the highest slot read
                // is 48.
                for (int v = 0; v < carrier_vehicles() && v < 16; ++v) {
                    const player_ship& o = player_ships[kVehicleFirstSlot + v];
                    // A nonzero flight_state means the vehicle is out. The null test stops a
                    // vehicle without a region from matching a shuttle that has none either.
                    if (o.flight_state != 0 && o.region && o.region == shuttle().region) out_here = true;
                }
                if (out_here) c.add(text, menu_format("%s@", menu_text("MENU_GEN_EXTRACT")).c_str(), 4);
            }
        }
        return menu_build(menu_atv_options, nullptr, text.c_str());
    }
    switch (atv_codes.code_at(choice)) {
        case 1: dynamic_deploy_vehicle(&shuttle()); return menu_close_all_chain();
        case 2: menu_station_kind = 2; return menu_open_submenu(panel, menu_oc_cargo);
        case 4: return menu_open_submenu(panel, menu_atv_extract);
        default: return panel;
    }
}

menu_panel* menu_atv_extract(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_format("%s|-", menu_text("MENU_GEN_EXTRACT"));
        list_codes.clear();
        if (player_on_surface())
            for (int v = 0; v < carrier_vehicles() && v < 16; ++v) {
                const player_ship& o = player_ships[kVehicleFirstSlot + v];
                // The stored code is the vehicle index plus one, which leaves values below 1 free
                // to mean that no vehicle was chosen. OC-3 gets code 3 and is retrieved as index
                // 2.
                if (o.flight_state != 0 && menu_in_player_region(&o))
                    list_codes.add(text, menu_format("OC-%d (%s)", v + 1, oc_asset_name(v)).c_str(), v + 1);
            }
        return menu_build(menu_atv_extract, nullptr, text.c_str());
    }
    const int code = list_codes.code_at(choice);
    if (code < 1 || code > carrier_vehicles()) return panel;
    dynamic_retrieve_vehicle(&shuttle(), code - 1);
    return menu_close_all_chain();
}

// Off a surface the menu has its title and no rows. On one, Show Cargo is offered in every case,
// Deploy needs a drone aboard, and Extract needs an empty drone bay and a drone in the region.
// Show Cargo is added before Deploy although its code is higher, so row numbers and codes differ
// here.
menu_panel* menu_drone_options(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_format("%s|-", menu_text("MENU_DRONE_OPTIONS"));
        menu_codes& c = drone_codes;
        c.clear();
        if (player_on_surface()) {
            const uint8_t drone = carried_drone();
            c.add(text, menu_format("%s@", menu_text("MENU_SHOW_CARGO")).c_str(), 2);
            if (!player_in_water() && drone != kNone)
                c.add(text, menu_format("%s %s-%d", menu_text("MENU_GEN_DEPLOY"), menu_text("MENU_GEN_DRONE"), drone + 1).c_str(), 1);
            if (any_drone_in_region()) {
                c.add(text, menu_format("%s@", menu_text("MENU_GEN_TARGET")).c_str(), 3);
                if (!player_in_water() && drone == kNone)
                    c.add(text, menu_format("%s@", menu_text("MENU_GEN_EXTRACT")).c_str(), 4);
            }
            if (drone != kNone && drone_has_cargo(drone)) c.add_raw(text, menu_text("MENU_DRONE_UNLOAD_CARGO"), 5);
        }
        return menu_build(menu_drone_options, nullptr, text.c_str());
    }
    switch (drone_codes.code_at(choice)) {
        case 1: if (player_craft) dynamic_deploy_drone(player_craft); return menu_close_all_chain();
        case 2: return menu_open_submenu(panel, menu_drone_show_cargo);
        case 3: return menu_open_submenu(panel, menu_target_drone);
        case 4: return menu_open_submenu(panel, menu_drone_extract);
        // The carried drone is read again at this point, not remembered from the build. If it has
        // gone since then, kNone fails the range test in take_drone_cargo and nothing moves.
        case 5: take_drone_cargo(carried_drone()); return menu_close_all_chain();
        default: return panel;
    }
}

namespace {
// The three drone lists: one line per drone in the player's craft's region.
menu_panel* drone_list(menu_function self, const char* title_key, bool submenus, bool carried_too) {
    // The calling menu passes itself as self, so choices made in the list come back to it, and it
    // decodes them from list_codes as drone index plus one. With submenus set, rows end in @, like
    // other rows here that open a further menu.
    std::string text = menu_format("%s|-", menu_text(title_key));
    list_codes.clear();
    if (player_on_surface()) {
        // This is the record of the shuttle the player is in, which need not be the one at
        // menu_craft_index. Its index comes from the craft slot, so slot 20 gives sc[3]; in any
        // other craft the pointer is null.
        const sc_record* carrier_of_player =
            player_craft && player_craft->is_shuttle && g_player_state ? &g_player_state->sc[(player_craft->craft_slot - 17) & 15]
                                                                        : nullptr;
        for (int d = 0; d < 16; ++d) {
            // A carried drone has no linked object, so drone_in_region cannot find it. With
            // carried_too set, it is listed if its link is null and the player's shuttle record
            // names it.
            const bool listed = drone_in_region(d) ||
                                (carried_too && !player_ships[kSlotCarrier].drone_slots[d] && carrier_of_player &&
                                 carrier_of_player->drone == d);
            if (listed) list_codes.add(text, menu_format(submenus ? "DRN-%d@" : "DRN-%d", d + 1).c_str(), d + 1);
        }
    }
    return menu_build(self, nullptr, text.c_str());
}
}  // namespace

menu_panel* menu_target_drone(menu_panel* panel, int choice) {
    if (!panel) return drone_list(menu_target_drone, "MENU_TARGET_DRONE", false, false);
    const int code = list_codes.code_at(choice);
    if (code < 1 || code > 16 || !player_craft) return panel;
    // Shows page 0 of the NID and turns the TRS off, the same state that menu_pick_nid sets for
    // its first row.
    player_craft->nid_page = 0;
    player_craft->nid_on = 1;
    player_craft->trs_on = 0;
    return to_vdd(player_ships[kSlotCarrier].drone_slots[code - 1]);
}

menu_panel* menu_drone_extract(menu_panel* panel, int choice) {
    if (!panel) return drone_list(menu_drone_extract, "MENU_GEN_EXTRACT", false, false);
    const int code = list_codes.code_at(choice);
    if (code < 1 || code > 16) return panel;
    // The drone goes to the shuttle at menu_craft_index, while the rows were chosen by the region
    // of the player's craft.
    dynamic_retrieve_drone(&shuttle(), code - 1);
    return menu_close_all_chain();
}

menu_panel* menu_drone_show_cargo(menu_panel* panel, int choice) {
    if (!panel) return drone_list(menu_drone_show_cargo, "MENU_SHOW_CARGO", true, true);
    const int code = list_codes.code_at(choice);
    if (code >= 1 && code <= 16) {
        // Hands the drone to menu_drone_cargo, which takes its title and its rows from this index,
        // so it must be set before the submenu opens.
        menu_drone_index = code - 1;
        return menu_open_submenu(panel, menu_drone_cargo);
    }
    // A row without a drone code, or a choice of 0, closes the menus; other values that match no
    // drone keep the list open.
    return code == 0 || choice == 0 ? menu_close_all_chain() : panel;
}

// A list for reading only: choosing a row closes the menus and moves no cargo. Empty slots are
// skipped, and without a player state or a valid drone index just the title is shown.
menu_panel* menu_drone_cargo(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_format("DRN-%d %s|-", menu_drone_index + 1, menu_text("MENU_GEN_CARGO"));
        if (g_player_state && menu_drone_index >= 0 && menu_drone_index < 16) {
            const drone_record& r = g_player_state->drones[menu_drone_index];
            for (int i = 0; i < 10; ++i)
                if (r.cargo_count[i] > 0) text += menu_format("|%s\t%d", item_name(r.cargo_item[i]), r.cargo_count[i]);
        }
        return menu_build(menu_drone_cargo, nullptr, text.c_str());
    }
    return choice <= 0 ? panel : menu_close_all_chain();
}
