// The orders menu of the object the player selected: the menu of one of
// the player's craft, a crew person's orders, a commanded ship's unit orders
// with its system switches, a probe's menu, or the small generic menu that
// sends the carrier's fighters or shuttles to the object.
#include "ai/ai.h"
#include "audio/game_sound.h"
#include "menus/ingame/ingame_common.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/ingame/ingame_state.h"
#include "menus/orders/launch_orders.h"
#include "menus/orders/orders_seams.h"
#include "menus/orders/recent_lists.h"
#include "player/craft_ops/craft_checks.h"
#include "player/texts/object_labels.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "behaviours/orders/orders.h"
#include "behaviours/travel/going_home.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/tables/asset_classes.h"

namespace {

// Builds the orders menu for the object in tacops_object and carries out the picked line. The menu
// functions work in two ways: called with a null panel they build the menu and return it, called
// with a panel they act on the number of the picked line. menu_orders_for sorts the object into a
// craft, person, unit or probe menu and falls back to a generic menu of its own. What a line means
// is kept in file-level state (unit_codes, controls_codes, shuttle_lines, generic_fighters_item)
// that is written during the build and read on the choice, so the build must come first.
constexpr uint32_t kDynEvacuate = 0x08000000u;  // the evacuate flag of the flags word
constexpr int kShuttleLinesMax = 16;
// Leads from a shuttle line of the menu back to the shuttle index, as shuttles that are left out
// make the two differ. With shuttles 0 and 2 listed it holds 0 and 2, so the second line means
// player_ships[19].
int shuttle_lines[kShuttleLinesMax];
int shuttle_line_count = 0;

bool is_full(const dynamic* d) { return d && (d->flags & kDynFull); }

const AssetClass* carrier_class() { return craft_asset_class(&player_ships[kSlotCarrier]); }
bool carrier_flies() { return player_ships[kSlotCarrier].flight_state == 1; }
// A carrier without an asset class counts as having no fighters, and the menus then leave the line
// out.
int carrier_fighters() { const AssetClass* a = carrier_class(); return a ? a->GetFighterCount() : 0; }
int carrier_shuttles() { const AssetClass* a = carrier_class(); return a ? a->GetShuttleCount() : 0; }

// The generic menu's choice numbering outside the tactical view skips the
// zoom-back and priority items.
menu_codes unit_codes;
// Kept apart from unit_codes because the controls open as a submenu of the unit orders; one shared
// table would lose the codes of the parent's lines.
menu_codes controls_codes;
// Tells the choice handler whether a fighters line stands before the shuttles line, which decides
// if choice 3 means fighters or shuttles.
bool generic_fighters_item = false;

// The item's text comes ready made from priority_item_append, so it is collected in a string of
// its own first and then entered under code 2.
void priority_item(std::string& text, menu_codes& c, const dynamic* d) {
    std::string priority;
    priority_item_append(priority, nullptr, 0, d);
    c.add_raw(text, priority.c_str(), 2);
}

// Counts the bays in state 0 whose class is of the given category. Class index 0 counts as no
// class, and an index past the table is skipped before objdefs is read. A result of 0 makes the
// unit menu drop the line.
int bay_total(const dynamic* ship, int category) {
    int n = 0;
    if (!ship || !ship->bays) return 0;
    for (int b = 0; b < ship->bay_count; ++b)
        if (ship->bays[b].state == 0 && ship->bays[b].class_index > 0 && ship->bays[b].class_index < objdefs_count &&
            objdefs[ship->bays[b].class_index].category == category)
            ++n;
    return n;
}

// Adds up the counts of all ordnance entries, so 4 and 6 of two kinds give 10; a ship without
// ordnance gives 0.
int magazine_total(const dynamic* ship) {
    int n = 0;
    if (ship && ship->ordnance)
        for (int i = 0; i < ship->n_missiles; ++i) n += ship->ordnance[i].count;
    return n;
}

bool player_craft_object(const dynamic* d) { return d && d->craft_slot >= 0 && d->craft_slot < kPlayerShipCount; }

// A commanded ship's switches: weapons off, launches off, cloak off, halted.
uint8_t& weapons_off(dynamic* d) { return d->weapons_hold(); }
// The accessors return references, so the flip in menu_system_controls writes straight into the
// ship. A nonzero byte means off, which leaves the system on when the byte is zero.
uint8_t& launches_off(dynamic* d) { return d->bytes_e[2]; }
uint8_t& cloak_off(dynamic* d) { return d->bytes_e[3]; }
// Runs the other way round from the three switches above: nonzero means the named state is in
// force, so the menu ticks it on a set byte.
uint8_t& halted(dynamic* d) { return d->bytes_e[4]; }

constexpr int kLaunchCondition = 2;   // system_condition byte of the launch system
constexpr int kWeaponsCondition = 1;  // and of the weapons

// Gives the whole selection one common value taken from the first member. If the first has the
// flag and the second does not, both end up without it. The panel is returned, so the menu stays
// open.
menu_panel* close_evacuate_toggle(menu_panel* panel) {
    panel->toggle_check();
    // Worked out once before the loop, because the loop changes the first member's flag too;
    // testing inside it could turn the value round halfway through the group.
    const bool set = menu_order_craft[0] && !(menu_order_craft[0]->flags & kDynEvacuate);
    menu_each_ready([set](dynamic* d) {
        if (set) d->flags |= kDynEvacuate;
        else d->flags &= ~kDynEvacuate;
    });
    return panel;
}

}  // namespace

// Adds one line for each carrier shuttle in flight state 0 or 1 and refills shuttle_lines to
// match. A null suffix adds nothing after the name.
void shuttle_lines_append(std::string& text, const char* suffix) {
    shuttle_line_count = 0;
    for (int j = 0; j < carrier_shuttles() && shuttle_line_count < kShuttleLinesMax; ++j) {
        // The shuttles take the slots from 17 on, so shuttle index j is slot 17 + j, while its
        // label counts from 1.
        const int state = player_ships[17 + j].flight_state;
        if (state != 0 && state != 1) continue;
        text += menu_format("|SC-%d (%s)", j + 1, sc_asset_name(j));
        if (suffix) text += menu_format(" %s", suffix);
        shuttle_lines[shuttle_line_count++] = j;
    }
}

// Opens the orders for the object already in tacops_object. menu_from_list has to be set before
// the build, since the unit and person menus read it there to add the zoom-back and priority
// lines.
void menus_open_orders_for_selection() {
    menu_from_list = true;
    menu_order_launch_class = 0;
    recent_list_touch(kRecentObserved, tacops_object);
    menu_orders_for(nullptr, 0);
}

// The build tries the special menus in turn and returns the first that fits; only an object that
// none of them takes reaches the generic text. Returns null without an object, and also for a
// fighter slot that got past the craft menus. With a panel it handles choices of the generic menu
// only, as the other menus handle their own.
menu_panel* menu_orders_for(menu_panel* panel, int choice) {
    dynamic* const d = tacops_object;
    if (!panel) {
        if (!d) return nullptr;
        if (is_full(d)) {
            const int slot = d->craft_slot;
            // Flight state 5 keeps a craft out of its station menu, except for the carrier in slot
            // 0, which gets its menu in any state.
            if (slot >= 0 && slot <= 48 && (slot == 0 || player_ships[slot].flight_state != 5)) {
                if (slot == 0) {
                    menu_craft_index = 0;
                    menu_station_craft = &player_ships[kSlotCarrier];
                    return menu_cc_top(nullptr, 0);
                }
                menu_station_craft = &player_ships[slot];
                // Slots 1-16 are fighters, 17-32 shuttles and 33-48 further craft, and each group
                // has its own index from 0. Slot 20 becomes shuttle index 3. The tests rely on
                // running in rising order.
                if (slot <= 16) { menu_craft_index = slot - 1; return menu_fc(nullptr, 0); }
                if (slot <= 32) { menu_craft_index = slot - 17; return menu_sc(nullptr, 0); }
                menu_craft_index = slot - 33;
                return menu_oc(nullptr, 0);
            }
            // A person is no craft slot, so the object itself is entered as the whole selection,
            // with a count of 1. Crew index 0 has a menu of its own; the others use the group
            // orders even when alone.
            if (d->crew_index >= 0) {
                menu_station_craft = nullptr;
                menu_order_select_slot(-1);
                menu_order_craft[0] = d;
                menu_order_count = 1;
                menu_direct_target = nullptr;
                return d->crew_index == 0 ? menu_alter_ego_orders(nullptr, 0) : menu_group_orders(nullptr, 0);
            }
            const int category = menu_category_of(d);
            if ((category >= 19 && category <= 26) || (category == 7 && debug_log)) {
                // On a multiplayer client, or for a ship that does not accept orders, nothing is
                // returned here and the object gets the generic menu instead.
                if (!mp_client && seam_accepts_orders(d)) {
                    menu_order_subject_kind = category;
                    recent_list_touch(kRecentOrdered, d);
                    menu_order_subject = d;
                    menu_order_select_slot(-1);
                    menu_order_craft[0] = d;
                    // The target lists need a region: the ship's own comes first, then the one on
                    // the tactical screen, then the player's.
                    menu_list_region = d->region ? d->region : tacops_region ? tacops_region : menu_player_region();
                    menu_direct_target = nullptr;
                    return menu_unit_orders(nullptr, 0);
                }
            } else if (category == 12) {
                // A probe is known by its object pointer in the carrier's ten probe slots. One
                // that is in none of them goes on to the generic menu.
                for (int i = 0; i < 10; ++i)
                    if (player_ships[kSlotCarrier].probes[i].object == d) {
                        menu_probe_index = i;
                        return menu_probe(nullptr, 0);
                    }
            }
        }
        std::string text;
        // Only the tactical view has the zoom-back and priority lines, which take choices 1 and 2.
        // Separators take no number, so the object's own items start at 3 here and at 1 in the
        // other view.
        if (menu_tactical_view()) {
            text = menu_format("%s %s|-|%s", menu_text("MENU_GEN_ORDERS_FOR"), dyn_label(d), menu_text("MENU_GEN_ZOOM_BACK"));
            priority_item_append(text, nullptr, 0, d);
            text += "|-";
        } else {
            text = menu_format("%s %s", menu_text("MENU_GEN_ORDERS_FOR"), dyn_label(d));
        }
        // The flag outlives a menu, and some branches below do not set it, so it is cleared before
        // each build.
        generic_fighters_item = false;
        if (is_full(d)) {
            const int slot = d->craft_slot;
            if (slot >= 1 && slot <= 16) return nullptr;  // a fighter still launching
            if (menu_career_commander()) {
                if (d->cargo_lot_count > 0 || menu_category_of(d) == 4) {
                    menu_orders_for_mode = 0;
                    if (carrier_flies() && carrier_shuttles() > 0) shuttle_lines_append(text, menu_text("MENU_GEN_COLLECT"));
                } else {
                    menu_orders_for_mode = 4;
                    if (carrier_flies()) {
                        generic_fighters_item = carrier_fighters() > 0;
                        if (generic_fighters_item) text += menu_key_item("MENU_GEN_FIGHTERS", true);
                        if (carrier_shuttles() > 0) text += menu_key_item("MENU_GEN_SHUTTLES", true);
                    }
                }
            }
        } else if (dyn_is_body(d)) {
            text += menu_key_item("MENU_GEN_OBSERVE");
            menu_orders_for_mode = 2;
        } else if (dyn_is_region_link(d)) {
            menu_orders_for_mode = 3;
            if (carrier_flies()) {
                generic_fighters_item = carrier_fighters() > 0;
                if (generic_fighters_item) text += menu_key_item("MENU_GEN_FIGHTERS", true);
                if (carrier_shuttles() > 0) text += menu_key_item("MENU_GEN_SHUTTLES", true);
            }
        }
        return menu_build(menu_orders_for, nullptr, text.c_str());
    }
    // Brings both layouts to one numbering. Outside the tactical view the first item arrives as 1
    // and becomes 3, its number in the tactical view.
    if (!menu_tactical_view() && choice > 0) choice += 2;
    if (choice == 1) {
        seam_tacops_view_back();
        return menu_close_all_chain();
    }
    // tacops_object is read afresh on every call, so the object may have been cleared while the
    // menu was open.
    if (!d) return menu_close_all_chain();
    // The chain closed when the toggle opened nothing: the freed panel is not returned.
    if (choice == 2) return menu_link_or_close(panel, priority_list_toggle(d));
    switch (menu_orders_for_mode) {
        case 0: {
            const int line = choice - 3;
            if (line < 0 || line >= shuttle_line_count) return panel;
            if (is_full(d)) {
                player_ship& shuttle = player_ships[17 + shuttle_lines[line]];
                // The shuttle's state may have changed since the menu was built. If it is no
                // longer ready, the menus close without an order.
                if (menu_craft_ready_for_order(&shuttle))
                    order_recover(&shuttle, d, menu_category_of(d) == 4 ? 0 : 1);
            }
            return menu_close_all_chain();
        }
        case 2:
            if (choice != 3) return panel;
            voice_queue("MOTHER08.WAV", 4000);
            {
                const region_entry* e = dyn_region_entry(d);
                // Goes to the first region linked to the body's entry; a body without an entry or
                // link loads the region it lies in.
                region* surface = e ? e->first_link() : nullptr;
                if (player_craft && e) player_craft->planet_record = const_cast<region_entry*>(e);
                tacops_region = region_load(surface ? surface : d->region, 1, 1);
            }
            // The panel is gone after this call, which is why the case ends by returning null and
            // not the panel.
            menus_close_all();
            if (shell_seams.planet_texture_cache_reset) shell_seams.planet_texture_cache_reset();
            seam_tacops_reset(1);
            return nullptr;
        case 3:
        case 4:
            if (!menu_career_commander()) return panel;
            // Limits what the next menu offers: jump orders for a region link, escort, defend and
            // attack for another object. It has to be set before the submenu is built.
            menu_order_caps = menu_orders_for_mode == 3 ? 1 : 2;
            // With a fighters line, 3 means fighters and 4 shuttles. Without it the shuttles move
            // up to 3.
            if (generic_fighters_item) {
                if (choice == 3) {
                    menu_direct_target = d;
                    return menu_open_submenu(panel, menu_select_fighters);
                }
                if (choice == 4) return menu_open_submenu(panel, menu_select_shuttles);
            } else if (choice == 3) {
                return menu_open_submenu(panel, menu_select_shuttles);
            }
            return menu_close_all_chain();
        default: return panel;
    }
}

// Builds and runs the orders of the ship in menu_order_subject. Which lines appear depends on
// category, condition and switches, so each line is entered with a fixed code and the handler
// switches on that code, not on the line number. A new order needs an unused code both in the
// build and in the switch.
menu_panel* menu_unit_orders(menu_panel* panel, int choice) {
    dynamic* const ship = menu_order_subject;
    const int category = menu_order_subject_kind;
    if (!panel) {
        std::string text = menu_format("%s %s|-", menu_text("MENU_GEN_ORDERS_FOR"), dyn_label(ship));
        menu_codes& c = unit_codes;
        c.clear();
        if (menu_from_list) {
            c.add(text, menu_text("MENU_GEN_ZOOM_BACK"), 1);
            priority_item(text, c, ship);
            text += "|-";
        }
        // A ship that is not active or is disabled gets a single line whose code 31 only closes
        // the menus, so no order can be picked for it.
        if (!ship || ship->status != kStatusActive || ship->disabled) {
            text += "|-";
            c.add(text, "Not Operational", 31);
            return menu_build(menu_unit_orders, nullptr, text.c_str());
        }
        const bool own = player_craft_object(ship);
        // The launch lines need a launch system above 10 and the launch switch on; a condition of
        // exactly 10 already hides them. The player's own craft never show them.
        const bool can_launch = !own && !launches_off(ship) && ship->system_condition[kLaunchCondition] > 10;
        // Pairs each line's code with the bay category it counts. The switch below turns the codes
        // back into the same categories (3 into 24, down to 7 into 20), so the two must change
        // together.
        const struct { int code, category; const char* key; } bays[] = {
            {3, 24, "MENU_GEN_CARRIERS"}, {4, 23, "MENU_GEN_CRUISERS"}, {5, 22, "MENU_GEN_FIGHTERS"},
            {6, 21, "MENU_GEN_TRANSPORTS"}, {7, 20, "MENU_GEN_SHUTTLES"}};
        if (can_launch) {
            for (const auto& b : bays)
                if (int n = bay_total(ship, b.category))
                    c.add(text, menu_format("%s (%d)@", menu_text(b.key), n).c_str(), b.code);
            if (debug_log)
                if (int n = bay_total(ship, 7)) c.add(text, menu_format("Marines (%d)@", n).c_str(), 32);
        }
        if (!own && !weapons_off(ship) && ship->system_condition[kWeaponsCondition] > 10)
            if (int n = magazine_total(ship)) c.add(text, menu_format("%s (%d)@", menu_text("MENU_GEN_MISSILES"), n).c_str(), 8);
        // Sorts the categories that menu_orders_for sends here: 25 and 26 get no movement lines,
        // 20 and 21 get movement and cargo work, and 7, 19, 22, 23 and 24 get movement and combat.
        const bool moves = category != 25 && category != 26;
        const bool combat = moves && category != 20 && category != 21;
        const bool cargo = category == 20 || category == 21;
        // The @ at the end marks a line that opens a further menu, here the one that asks for the
        // target.
        auto sub = [&](const char* key) { return menu_format("%s@", menu_text(key)); };
        if (moves) {
            c.add(text, sub("MENU_GEN_FLYTO").c_str(), 9);
            c.add(text, sub("MENU_GEN_JUMP_AT").c_str(), 10);
            c.add(text, sub("MENU_GEN_ESCORT").c_str(), 11);
        }
        if (combat && menu_career_commander() && player_ships[kSlotCarrier].flight_state != 0)
            c.add(text, menu_text("MENU_GEN_DEFENDBC"), 12);
        if (combat) {
            c.add(text, sub("MENU_GEN_DEFEND").c_str(), 13);
            c.add(text, sub("MENU_GEN_ATTACK").c_str(), 14);
            text += "|-";
            c.add(text, menu_text("MENU_GEN_SAD"), 15);
        }
        if (category == 22) c.add(text, menu_text("MENU_GEN_CAP"), 16);
        if (combat) {
            c.add(text, menu_text("MENU_GEN_SEAD"), 17);
            c.add(text, menu_text("MENU_GEN_PATROL"), 18);
        }
        if (category == 23 || category == 24) c.add(text, menu_text("MENU_GEN_MINELAY"), 19);
        if (combat) c.add(text, menu_text("MENU_GEN_MINESWEEP"), 20);
        if (cargo) {
            c.add(text, sub("MENU_GEN_TOW").c_str(), 21);
            // Delivery needs something in tow, so the line depends on tow_partner.
            if (ship->tow_partner) c.add(text, sub("MENU_GEN_DELIVER_TO").c_str(), 30);
            c.add(text, menu_text("MENU_GEN_CARGOSWEEP"), 23);
            c.add(text, sub("MENU_GEN_COLLECT").c_str(), 25);
        }
        if (moves) {
            text += "|-";
            c.add(text, menu_text("MENU_GEN_HALT"), 26);
            if (ship != &player_ships[kSlotCarrier]) c.add(text, menu_text("MENU_GEN_RTB"), 27);
            if (debug_log) c.add(text, "Hyperjump@", 28);
        }
        if ((category >= 22 && category <= 26) || (debug_log && debug_level > 1)) c.add(text, "Systems Controls@", 29);
        return menu_build(menu_unit_orders, nullptr, text.c_str());
    }
    // Turns the line number back into the code it was given during the build.
    const int code = unit_codes.code_at(choice);
    // The starting region for the target lists. The tow, deliver and collect cases replace it with
    // the ship's own region before they open their list.
    menu_list_region = menu_first_selected_region();
    auto launch_class = [&](int category_of_bay) {
        menu_launch_category = category_of_bay;
        return menu_open_submenu(panel, menu_select_launch_class);
    };
    // For orders that need a target: the order code is stored first, and the menu opened next
    // supplies the target for it.
    auto pend = [&](int order, menu_function next) {
        menu_order_code = order;
        return menu_open_submenu(panel, next);
    };
    // For orders that need no target: given at once to the subject ship, after which the menus
    // close. Without a ship they just close.
    auto act = [&](auto order) {
        if (ship) order(ship);
        return menu_close_all_chain();
    };
    switch (code) {
        case 1: seam_tacops_view_back(); return menu_close_all_chain();
        case 2: return menu_link_or_close(panel, priority_list_toggle(tacops_object));
        case 3: return launch_class(24);
        case 4: return launch_class(23);
        case 5: return launch_class(22);
        case 6: return launch_class(21);
        case 7: return launch_class(20);
        case 32: return launch_class(7);
        case 8:
            tacops_object = menu_order_craft[0];
            return menu_open_submenu(panel, menu_select_missile);
        case 9: return pend(kMenuOrderFlyTo, menu_targets_in_region);
        case 10:
            menu_target_category = 2;
            menu_direct_target = nullptr;
            return pend(kMenuOrderJumpAt, menu_category_objects);
        case 11: return pend(kMenuOrderEscort, menu_targets_in_region);
        case 12: return act([](dynamic* s) { seam_set_escort(s, &player_ships[kSlotCarrier]); });
        case 13: return pend(kMenuOrderDefend, menu_targets_in_region);
        case 14: return pend(kMenuOrderAttack, menu_targets_in_region);
        case 15: return act([](dynamic* s) { order_sad(s, menu_region_index(s), -1); });
        case 16: return act([](dynamic* s) { s->order_cap(menu_region_index(s), -1); });
        case 17: return act([](dynamic* s) { s->order_sead(menu_region_index(s), -1); });
        case 18: return act([](dynamic* s) { order_patrol(s, menu_region_index(s)); });
        case 19: return act([](dynamic* s) { s->order_minelay(menu_region_index(s), 10); });
        case 20: return act([](dynamic* s) { order_sweep(s, menu_region_index(s), 10); });
        case 21: menu_list_region = menu_region_of(ship); return pend(kMenuOrderTow, menu_tac_targets);
        case 30: menu_list_region = menu_region_of(ship); return pend(kMenuOrderDeliverTo, menu_tac_targets);
        // The cargo sweep uses the same call as the mine sweep of case 20; only the last argument
        // differs, 4 here and 10 there.
        case 23: return act([](dynamic* s) { order_sweep(s, menu_region_index(s), 4); });
        case 25:
            menu_list_region = menu_region_of(ship);
            menu_target_category = 12;
            menu_direct_target = nullptr;
            return pend(kMenuOrderCollect, menu_category_objects);
        case 26: return act([](dynamic* s) { seam_halt(s); });
        case 27: return act([](dynamic* s) { dynamic_go_home(s); });
        case 28:
            // Cleared so that a region chosen for an earlier order does not carry over into this
            // one.
            menu_order_region = nullptr;
            return pend(kMenuOrderHyperjump, menu_hsd_quadrant);
        case 29: return menu_open_submenu(panel, menu_system_controls);
        case 31: return menu_close_all_chain();
        default: return panel;
    }
}

// Shows the switches of the first selected ship, with the lines chosen by the subject's category.
// Lines carry codes as in the unit orders, because the launch, cloak and halt lines are not always
// there.
menu_panel* menu_system_controls(menu_panel* panel, int choice) {
    dynamic* const ship = menu_order_craft[0];
    const int category = menu_order_subject_kind;
    if (!panel) {
        std::string text = "System Controls|-";
        menu_codes& c = controls_codes;
        c.clear();
        // A trailing ~ makes a line with a tick box and ~* one that starts ticked. The bytes store
        // "off", so a zero byte gives the tick. Without a ship, 1 is passed and the line shows
        // unticked.
        auto mark = [](uint8_t off) { return off ? "~" : "~*"; };
        c.add(text, menu_format("Weapons%s", mark(ship ? weapons_off(ship) : 1)).c_str(), 1);
        if (category >= 23 && category <= 26) c.add(text, menu_format("Launches%s", mark(ship ? launches_off(ship) : 1)).c_str(), 2);
        if (category == 24) c.add(text, menu_format("Cloaking%s", mark(ship ? cloak_off(ship) : 1)).c_str(), 3);
        if (category == 22) c.add(text, "Minelay~", 4);
        if (debug_log && debug_level > 1) c.add(text, menu_format("Halt%s", ship && halted(ship) ? "~*" : "~").c_str(), 5);
        c.add(text, "Done", 6);
        if (category >= 23 && category <= 26) {
            text += "|-";
            c.add(text, "Recall ships", 7);
        }
        return menu_build(menu_system_controls, nullptr, text.c_str());
    }
    // Changes the tick and the byte together, so the open menu stays true to the ship without a
    // rebuild. Returning the panel lets several switches be changed in a row.
    auto flip = [&](uint8_t& b) {
        panel->toggle_check();
        b = b ? 0 : 1;
        return panel;
    };
    const int code = controls_codes.code_at(choice);
    // Codes 1 to 5 concern the ship's own bytes, and the references must not be formed from a null
    // ship. Done and the recall get by without one.
    if (!ship && code >= 1 && code <= 5) return panel;
    switch (code) {
        case 1: return flip(weapons_off(ship));
        case 2: return flip(launches_off(ship));
        case 3: return flip(cloak_off(ship));
        case 5: return flip(halted(ship));
        case 6: return menu_close_all_chain();
        case 7:
            if (ship) dyn_recall_wing(seam_wing_number(ship));
            return menu_close_all_chain();
        default: return panel;
    }
}

// Refills unit_codes, the table that menu_unit_orders uses too, so the two menus must not be open
// at the same time.
menu_panel* menu_alter_ego_orders(menu_panel* panel, int choice) {
    dynamic* const first = menu_order_craft[0];
    if (!panel) {
        std::string text = menu_order_count >= 2 ? menu_format("Group %s|-", menu_text("MENU_GEN_ORDERS"))
                                                 : menu_format("%s %s|-", dyn_label(first), menu_text("MENU_GEN_ORDERS"));
        menu_codes& c = unit_codes;
        c.clear();
        if (menu_from_list) {
            c.add(text, menu_text("MENU_GEN_ZOOM_BACK"), 1);
            priority_item(text, c, first);
            text += "|-";
        }
        // The tick shows the state of the first member only, the same one whose flag decides the
        // new value in close_evacuate_toggle.
        c.add(text, (first && (first->flags & kDynEvacuate)) ? "Evacuate ~*" : "Evacuate ~", 3);
        return menu_build(menu_alter_ego_orders, nullptr, text.c_str());
    }
    switch (unit_codes.code_at(choice)) {
        case 1: seam_tacops_view_back(); return menu_close_all_chain();
        case 2: return menu_link_or_close(panel, priority_list_toggle(first));
        case 3: return close_evacuate_toggle(panel);
        default: return panel;
    }
}

// Shared with the group orders menu.
menu_panel* menu_evacuate_toggle(menu_panel* panel) { return close_evacuate_toggle(panel); }
