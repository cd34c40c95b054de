/*
 * Builds the menus that launch a craft or missile from a ship and give it an order. Each menu
 * function is called with a null panel to build its text and later with the panel to act on a
 * choice, passing its results on through the shared menu_order_ variables. Picking a class leads
 * to menu_launch_orders. There an order that needs no target launches and acts at once, while the
 * others keep menu_order_launch_class set, so that menu_order_apply launches the craft once the
 * target is known.
 */
#include "menus/orders/launch_orders.h"

#include <cstdio>
#include <string>

#include "ai/ai.h"
#include "menus/menu_functions.h"
#include "menus/orders/order_apply.h"
#include "menus/orders/order_state.h"
#include "menus/orders/orders_seams.h"
#include "menus/orders/recent_lists.h"
#include "player/player_state.h"
#include "shell/debug_log.h"
#include "shell/msgtree.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

constexpr int kTallyClasses = 50;
constexpr int kCareerCommander = 0;

// Launch command codes of the launch orders menu.
enum launch_code : int {
    // The values run without a gap from 1 to 15, and launches_now tests a range of them, so a code
    // inserted in the middle changes which orders launch at once.
    kLaunchFlyTo = 1, kLaunchJumpAt, kLaunchEscort, kLaunchDefendCarrier, kLaunchDefend, kLaunchAttack,
    kLaunchSad, kLaunchCap, kLaunchSead, kLaunchPatrol, kLaunchMinelay, kLaunchMinesweep, kLaunchTow,
    kLaunchCollect, kLaunchCargoSweep, kLaunchHalt = 17, kLaunchHyperjump = 18,
};

// True for codes 4, 7 to 12, 15 and 17. The remaining codes need a target or destination first and
// go through pend.
bool launches_now(int code) {
    return code == kLaunchDefendCarrier || (code >= kLaunchSad && code <= kLaunchMinesweep) ||
           code == kLaunchCargoSweep || code == kLaunchHalt;
}

bool valid_class(int class_index) { return class_index >= 0 && class_index < objdefs_count; }

// Gives an empty string, not null, for an unknown or unnamed class, so callers can format or
// append it directly.
const char* class_display_name(int class_index) {
    if (!valid_class(class_index) || !objdef_names || !objdef_names[class_index].display_name) return "";
    return objdef_names[class_index].display_name;
}

int class_category(int class_index) { return valid_class(class_index) && objdefs ? objdefs[class_index].category : -1; }

// The format must hold exactly one %s. Callers pass "%s@" to get the submenu mark and "%s|-" to
// put a separator under a title. Longer results are cut to 299 characters.
std::string key_text(const char* format, const char* key) {
    char line[300];
    std::snprintf(line, sizeof line, format, msgtree_lookup(key));
    return line;
}

std::string class_line(int class_index, int count) {
    char line[300];
    std::snprintf(line, sizeof line, "%s (%d)@", class_display_name(class_index), count);
    return line;
}

menu_panel* close_all() {
    menus_close_all();
    return nullptr;
}

// The magazine entries a missile menu lists: those with missiles left.
const missile_loadout* listed_missile(const dynamic* ship, int line) {
    if (!ship || !ship->ordnance) return nullptr;
    for (int i = 0; i < ship->n_missiles; ++i) {
        const missile_loadout& m = ship->ordnance[i];
        if (m.count != 0 && --line == 0) return &m;
    }
    return nullptr;
}

bool combat_category(int category) { return category != 20 && category != 21; }

// The carrier's flight state must not be zero, the value that stands for a craft still in its bay.
bool defends_carrier_offered(int category) {
    return combat_category(category) && g_player_state && g_player_state->career == kCareerCommander &&
           player_ships[kSlotCarrier].flight_state != 0;
}

// The items of the launch orders menu for the category, in code order.
void add_launch_items(std::string& text, menu_codes& codes, int category) {
    const bool combat = combat_category(category);
    codes.add(text, key_text("%s@", "MENU_GEN_FLYTO").c_str(), kLaunchFlyTo);
    codes.add(text, key_text("%s@", "MENU_GEN_JUMP_AT").c_str(), kLaunchJumpAt);
    codes.add(text, key_text("%s@", "MENU_GEN_ESCORT").c_str(), kLaunchEscort);
    if (defends_carrier_offered(category)) codes.add(text, msgtree_lookup("MENU_GEN_DEFENDBC"), kLaunchDefendCarrier);
    if (combat) {
        codes.add(text, key_text("%s@", "MENU_GEN_DEFEND").c_str(), kLaunchDefend);
        codes.add(text, key_text("%s@", "MENU_GEN_ATTACK").c_str(), kLaunchAttack);
        codes.add(text, msgtree_lookup("MENU_GEN_SAD"), kLaunchSad);
    }
    if (category == 22) codes.add(text, msgtree_lookup("MENU_GEN_CAP"), kLaunchCap);
    if (combat) {
        codes.add(text, msgtree_lookup("MENU_GEN_SEAD"), kLaunchSead);
        codes.add(text, msgtree_lookup("MENU_GEN_PATROL"), kLaunchPatrol);
    }
    if (category == 23 || category == 24) codes.add(text, msgtree_lookup("MENU_GEN_MINELAY"), kLaunchMinelay);
    if (combat) codes.add(text, msgtree_lookup("MENU_GEN_MINESWEEP"), kLaunchMinesweep);
    if (!combat) {
        codes.add(text, key_text("%s@", "MENU_GEN_TOW").c_str(), kLaunchTow);
        codes.add(text, key_text("%s@", "MENU_GEN_COLLECT").c_str(), kLaunchCollect);
        codes.add(text, msgtree_lookup("MENU_GEN_CARGOSWEEP"), kLaunchCargoSweep);
    }
    text += "|-";
    codes.add(text, msgtree_lookup("MENU_GEN_HALT"), kLaunchHalt);
    if (debug_log) codes.add(text, "Hyperjump@", kLaunchHyperjump);
}

int region_index_of(const dynamic* d) { return d && d->region ? d->region->index : -1; }

// An order that acts at once, given to the object just launched.
void order_launched(int code, dynamic* d) {
    // The region is read from the launched object itself, so it is where the launch put it; -1
    // stands for none.
    const int r = region_index_of(d);
    switch (code) {
        case kLaunchDefendCarrier: seam_set_escort(d, &player_ships[kSlotCarrier]); break;
        case kLaunchSad: order_sad(d, r, -1); break;
        case kLaunchCap: d->order_cap(r, -1); break;
        case kLaunchSead: d->order_sead(r, -1); break;
        case kLaunchPatrol: seam_order_patrol(d, r); break;
        case kLaunchMinelay: d->order_minelay(r, 10); break;
        case kLaunchMinesweep: seam_order_sweep(d, r, 10); break;
        case kLaunchCargoSweep: seam_order_sweep(d, r, 4); break;
        case kLaunchHalt: seam_halt(d); break;
        default: break;
    }
}

// The target and destination menus are opened through hooks that build and
// show their panel; the one shown is linked as the panel's submenu.
menu_panel* open_submenu(menu_panel* panel, menu_panel* (*open)()) {
    // The hook may return null or a panel that hangs elsewhere; then the submenu link is left
    // alone. The calling panel stays open in each case.
    menu_panel* sub = open();
    if (sub && sub->parent == panel) panel->submenu = sub;
    return panel;
}

// A pending order whose target or destination a further menu picks.
menu_panel* pend(menu_panel* panel, int code) {
    switch (code) {
        case kLaunchFlyTo: menu_order_code = kMenuOrderFlyTo; return open_submenu(panel, seam_menu_targets_in_region);
        case kLaunchJumpAt:
            menu_order_code = kMenuOrderJumpAt;
            menu_target_category = 2;
            menu_direct_target = nullptr;
            return open_submenu(panel, seam_menu_category_objects);
        case kLaunchEscort: menu_order_code = kMenuOrderEscort; return open_submenu(panel, seam_menu_targets_in_region);
        case kLaunchDefend: menu_order_code = kMenuOrderDefend; return open_submenu(panel, seam_menu_targets_in_region);
        case kLaunchAttack: menu_order_code = kMenuOrderAttack; return open_submenu(panel, seam_menu_targets_in_region);
        case kLaunchTow: menu_order_code = kMenuOrderTow; return open_submenu(panel, seam_menu_tac_targets);
        case kLaunchCollect:
            menu_order_code = kMenuOrderCollect;
            menu_target_category = 12;
            menu_direct_target = nullptr;
            return open_submenu(panel, seam_menu_category_objects);
        case kLaunchHyperjump:
            menu_order_code = kMenuOrderHyperjump;
            menu_order_region = nullptr;
            return open_submenu(panel, seam_menu_hsd_quadrant);
        default: return close_all();
    }
}

// Filled when the launch orders menu is built and read when a choice arrives, so building the menu
// again replaces the pairing used for choices.
menu_codes launch_codes;

}  // namespace

// Both arrays must hold n entries. Classes appear in the order of their first bay: matching bays
// with classes 7, 9, 7 give classes 7, 9 and counts 2, 1, and the result is 2. Bays whose state is
// not 0 are left out.
int launch_bay_class_tally(const dynamic* ship, int* classes, int* counts, int n) {
    for (int i = 0; i < n; ++i) classes[i] = counts[i] = 0;
    if (!ship || !ship->bays) return 0;
    int used = 0;
    for (int b = 0; b < ship->bay_count; ++b) {
        const launch_bay& bay = ship->bays[b];
        if (bay.state != 0 || class_category(bay.class_index) != menu_launch_category) continue;
        int i = 0;
        while (i < used && classes[i] != bay.class_index) ++i;
        // This test must precede the next one: with a full table i equals both n and used, and
        // adding would write past the arrays. Classes already in the table are still counted.
        if (i == n) continue;  // every entry taken
        if (i == used) {
            classes[used++] = bay.class_index;
            counts[i] = 0;
        }
        ++counts[i];
    }
    return used;
}

menu_panel* menu_select_launch_class(menu_panel* panel, int choice) {
    int classes[kTallyClasses], counts[kTallyClasses];
    // The tally is taken afresh on each call, so a choice indexes the current bays and not the
    // counts printed when the menu was built.
    const int found = launch_bay_class_tally(menu_order_subject, classes, counts, kTallyClasses);
    if (!panel) {
        std::string text = key_text("%s|-", "MENU_SELECT_CRAFT");
        for (int i = 0; i < found; ++i) text += "|" + class_line(classes[i], counts[i]);
        return menu_build(menu_select_launch_class, nullptr, text.c_str());
    }
    if (choice < 1 || choice > found) return close_all();
    menu_order_launch_class = classes[choice - 1];
    menu_order_code = kMenuOrderLaunchCraft;
    // A direct target left from an earlier order must not carry over into this launch.
    menu_direct_target = nullptr;
    return menu_open_submenu(panel, menu_launch_orders);
}

menu_panel* menu_select_missile(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = key_text("%s|-", "MENU_SELECT_MISSILE");
        // The loop ends when listed_missile runs out of filled entries, and the same function
        // turns the choice back into its entry below.
        for (int line = 1; const missile_loadout* m = listed_missile(tacops_object, line); ++line)
            text += "|" + class_line(m->class_index, m->count);
        return menu_build(menu_select_missile, nullptr, text.c_str());
    }
    const missile_loadout* chosen = choice >= 1 ? listed_missile(tacops_object, choice) : nullptr;
    if (!chosen) return close_all();
    menu_order_code = kMenuOrderLaunchMissile;
    // The line stands for its magazine entry: launch that entry's class.
    menu_order_launch_class = chosen->class_index;
    return open_submenu(panel, seam_menu_tac_targets);
}

menu_panel* menu_launch_orders(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = class_display_name(menu_order_launch_class);
        text += " ";
        text += msgtree_lookup("MENU_GEN_ORDERS");
        launch_codes.clear();
        add_launch_items(text, launch_codes, menu_launch_category);
        return menu_build(menu_launch_orders, nullptr, text.c_str());
    }
    // Zero or a negative number is no choice, so the menu stays open unchanged.
    if (choice <= 0) return panel;
    dynamic* first = menu_order_craft[0];
    // The region for the target lists comes from the launching ship, else from the tactical
    // screen, else from the player's craft.
    menu_list_region = first && first->region ? first->region
                       : tacops_region        ? tacops_region
                       : player_craft         ? player_craft->region
                                              : nullptr;
    const int code = launch_codes.code_at(choice);
    if (!launches_now(code)) return pend(panel, code);
    // Zero means no launch is pending, so there is nothing to give the order to.
    if (menu_order_launch_class == 0) return close_all();
    dynamic* launched = first ? seam_launch_craft(first, menu_order_launch_class) : nullptr;
    // Cleared before the result is tested, so that a failed launch does not stay pending and run
    // again in menu_order_apply.
    menu_order_launch_class = 0;
    if (!launched) return close_all();
    recent_list_touch(kRecentOrdered, launched);
    launched->menu_launch_flags |= 0x08;
    // The launched object replaces its launcher as the selected craft, so the order goes to it and
    // not to the ship it left.
    menu_order_craft[0] = launched;
    menu_order_count = 1;
    order_launched(code, launched);
    return close_all();
}
