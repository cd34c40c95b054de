// The target selection menus: a pending order's target picked by category
// among a region's objects, from the recently observed list or from the
// priority list; the fleet orders menu and the recently ordered list.
#include "menus/ingame/ingame_common.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_state.h"
#include "menus/orders/orders_seams.h"
#include "menus/orders/recent_lists.h"
#include "menus/orders/target_row.h"
#include "motion/collision.h"
#include "player/craft_ops/fleet_cc.h"
#include "player/texts/object_labels.h"
#include "shell/seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

namespace {

// Bounds one category listing. Objects found after the array is full are left out of the menu, so
// every row shown still has an entry behind it.
constexpr int kObjectListSize = 1024;
dynamic* object_list[kObjectListSize];
// Shared by the build and choice passes of menu_category_objects: the build fills the array from
// zero, and a later choice n takes entry n - 1. The pointers are held, not copied, for as long as
// the menu stands.
int object_list_count = 0;
// Rows of the observed, priority and ordered lists: the list position of each row.
int row_positions[kPriorityTargetsSize];

constexpr uint32_t kTypeOther = 0x2;           // type-code bit of objects shown only in a few categories
constexpr uint32_t kTypeRegionEntry = 0x1000;  // with bit 2: a planet, moon or navigation entry

// Indexed by category number, the same numbering that entry_in_category and object_in_category
// switch on, so the order must not change. Category 14 has no title text, and the null there makes
// the menu heading start with an empty string.
const char* const kCategoryTitles[16] = {
    "MENU_TC_PLANET",  "MENU_TC_MOON",   "MENU_TC_NAVIGATION", "MENU_TC_HAZARD",   "MENU_TC_FRIENDLY",
    "MENU_TC_ENEMY",   "MENU_TC_DISABLED", "MENU_TC_THREAT",   "MENU_TC_TRACTOR",  "MENU_TC_FATAL",
    "MENU_TC_SOS",     "MENU_TC_OTHER",  "MENU_GEN_CARGO",     "MENU_GEN_HOSTILE", nullptr,
    "MENU_TC_SUPPORT",
};

bool is_full(const dynamic* d) { return d->flags & kDynFull; }

// Both type bits must be set and the object must carry an entry record. An object with only the
// first bit is handled by listed() as an ordinary object with a restricted set of categories.
bool is_region_entry(const dynamic* d) {
    const uint32_t t = dyn_type_code(d);
    return (t & kTypeOther) && (t & kTypeRegionEntry) && dyn_region_entry(d);
}

// Slot and crew indices count from 0, so a negative value means none. Drones may have neither,
// which is why the carrier's drone slots are searched by pointer as a last step.
bool own_unit(const dynamic* d) {
    if (!is_full(d)) return false;
    if (d->craft_slot >= 0 || d->crew_index >= 0) return true;
    for (const dynamic* drone : player_ships[kSlotCarrier].drone_slots)
        if (drone == d) return true;
    return false;
}

// With no player craft nothing counts as hostile: category 13 comes out empty, and category 12
// then keeps any full object with cargo lots.
bool hostile_to_player(const dynamic* d) { return player_craft && player_craft->is_hostile_to(d, false); }

// Sorts region entries by kind into categories 0 to 3. Category 3 takes what the others do not
// name, so a kind of 0 or 7 lands there. Kind 5 belongs to category 2, except while a jump target
// is being picked.
bool entry_in_category(const dynamic* d, int category) {
    const int kind = dyn_region_entry_kind(d);
    switch (category) {
        case 0: return kind == 1 || kind == 3;
        case 1: return kind == 2;
        case 2: return kind == 4 || kind == 6 || (kind == 5 && menu_order_code != kMenuOrderJumpAt);
        default: return !(kind >= 1 && kind <= 6);
    }
}

// Categories 4 to 11 follow the radar colour of the contact, so an object can move between lists
// as its colour changes. Categories 12 to 15 ignore the colour and ask about cargo, hostility,
// scene or ownership, so an object may match one of them as well as a colour category.
bool object_in_category(const dynamic* d, int category) {
    const int colour = seam_radar_contact_colour(d);
    switch (category) {
        case 4: return colour == 10 || colour == 101;
        case 5: return colour == 79;
        case 6: return colour == 7;
        case 7: return colour == 15;
        case 8: return colour == 11;
        case 9: return colour == 14;
        case 10: return colour == 8;
        case 11: return colour == 9 || (dyn_type_code(d) & kTypeOther);
        case 12:
            // Cargo lots qualify an object only while it is not hostile, but an object of menu
            // category 4 is listed whatever its attitude. The is_full test comes first because it
            // guards the reads that follow.
            return is_full(d) && (menu_category_of(d) == 4 || (d->cargo_lot_count > 0 && !hostile_to_player(d)));
        case 13: return is_full(d) && hostile_to_player(d) && !d->is_guided_weapon();
        case 14: return menu_scene_contains(d->position);
        case 15: return own_unit(d);
        default: return false;
    }
}

// The single filter for category lists. The early returns settle which family of categories an
// object may enter at all; the last line then asks the matching classifier.
bool listed(const dynamic* d, int category) {
    const bool entry = is_region_entry(d);
    // Categories 0 to 3 take region entries and the rest take everything else. An ordinary craft
    // tested for category 2 gives true != false and is rejected, so each classifier sees only its
    // own kind of object.
    if ((category <= 3) != entry) return false;
    if (entry && dyn_region_entry_kind(d) == 5 && menu_order_code == kMenuOrderJumpAt) return false;
    const bool other = dyn_type_code(d) & kTypeOther;
    if (other && !entry && category != 3 && category != 11 && category != 12 && category != 14 && category != 15)
        return false;
    // Own units appear under category 15 alone. A drone of the carrier with colour 10 would
    // otherwise also show up among the friendly contacts.
    if (own_unit(d) && category != 15) return false;
    return entry ? entry_in_category(d, category) : object_in_category(d, category);
}

// The direct target of the target menus: the order goes to it at once.
bool apply_direct_target() {
    // Called by the target menus before they build anything. A true result tells the builder that
    // the order has been given and the menus are closed, so it must return null instead of a
    // panel.
    if (!menu_direct_target) return false;
    menu_order_target = menu_direct_target;
    menu_order_apply();
    menu_direct_target = nullptr;
    menus_close_all();
    return true;
}

// A chosen target: the order is applied; a menu it opens stays as the submenu.
menu_panel* apply_target(menu_panel* panel, dynamic* target) {
    // menu_order_apply takes no arguments and works from the shared order state, so the target has
    // to be stored before the call.
    menu_order_target = target;
    menu_panel* opened = menu_order_apply();
    if (opened) {
        // The opened menu is hooked in as submenu only if it already names this panel as its
        // parent. In this branch menu_order_target stays set, since the order is not finished yet;
        // it is cleared below when no further menu opened.
        if (opened->parent == panel) panel->submenu = opened;
        return panel;
    }
    menu_order_target = nullptr;
    return menu_close_all_chain();
}

// The category travels through a global because submenus are opened by function alone. A leftover
// direct target is dropped here, or menu_category_objects would apply it at once instead of
// showing its list.
menu_panel* open_category(menu_panel* panel, int category) {
    menu_target_category = category;
    menu_direct_target = nullptr;
    return menu_open_submenu(panel, menu_category_objects);
}

// Gives the pending order with a null target. Any panel menu_order_apply returns is ignored, and
// the whole chain closes.
menu_panel* do_nothing(menu_panel*) {
    menu_order_target = nullptr;
    menu_order_apply();
    menu_order_target = nullptr;
    return menu_close_all_chain();
}

// Maps the chosen row back to a fixed code. The rows of menu_targets_in_region depend on region
// and order, so a row number alone does not identify an entry.
menu_codes targets_codes;
// The fleet check refused: the fleet orders menu shows only its refusals.
bool fleet_refused = false;

// Filter 1 keeps objects that are not full, as set by the navigation menu; 2 keeps full ones, as
// set by the tactical menu; 0 lets both through. Empty list entries fail under every filter.
bool recent_observed_passes(const dynamic* d) {
    if (!d) return false;
    if (menu_observed_filter == 1) return !is_full(d);
    if (menu_observed_filter == 2) return is_full(d);
    return true;
}

bool tacops_region_is_surface() { return menu_on_surface(tacops_region); }

}  // namespace

// Like the other menus here, it serves two calls: a null panel asks it to build the menu, a panel
// asks it to act on a choice. What must survive between the two is kept in globals.
menu_panel* menu_targets_in_region(menu_panel* panel, int choice) {
    if (!panel) {
        if (apply_direct_target()) return nullptr;
        std::string text = menu_format("Targets In %s", menu_region_name(menu_list_region));
        menu_codes& c = targets_codes;
        c.clear();
        if (!menu_on_surface(menu_list_region)) {
            text += "|-";
            c.add(text, "Planets@", 1);
            c.add(text, "Moons@", 2);
            c.add(text, "Navigation@", 3);
            c.add(text, "Hazard@", 4);
        }
        if (menu_order_code == kMenuOrderShowTarget) {
            // Having no player craft counts as being away, so the row for the local region is
            // offered then too.
            const bool away = !player_craft || player_craft->region != tacops_region;
            if (away || tacops_region_is_surface()) text += "|-";
            if (away) c.add(text, menu_text("MENU_VIEW_LOCAL_REGION"), 17);
            if (tacops_region_is_surface()) {
                c.add(text, menu_text("MENU_VIEW_MZONE"), 18);
                c.add(text, menu_text("MENU_VIEW_PLANET_MAP"), 19);
            }
        }
        text += "|-";
        const char* kinds[] = {"Support Units@", "Friendly@", "Enemy@", "Disabled@", "Threat@",
                               "Tractor@",       "Fatal@",    "SOS@",   "Other@"};
        // Codes 5 to 13 follow the order of the array. Inserting or moving a label shifts the
        // codes that the choice half turns into categories.
        for (int i = 0; i < 9; ++i) c.add(text, kinds[i], 5 + i);
        text += "|-";
        c.add(text, menu_format("%s@", menu_text("MENU_RECENTLY_OBSERVED")).c_str(), 14);
        // While adding to the priority list, that list is not offered as a source, and the row for
        // doing nothing is left out with it.
        if (menu_order_code != kMenuOrderPriorityAdd) {
            c.add(text, menu_format("%s@", menu_text("MENU_PRIORITY_LIST")).c_str(), 15);
            if (menu_order_code >= 3 && menu_order_code <= 7) c.add(text, menu_text("MENU_DO_NOTHING"), 16);
        }
        return menu_build(menu_targets_in_region, nullptr, text.c_str());
    }
    const int code = targets_codes.code_at(choice);
    if (code >= 1 && code <= 4) return open_category(panel, code - 1);
    // Support units come first in the menu but are category 15, so code 5 is mapped by hand. The
    // rest are offset by two: code 6, friendly, opens category 4, and code 13, other, opens
    // category 11.
    if (code == 5) return open_category(panel, 15);
    if (code >= 6 && code <= 13) return open_category(panel, code - 2);
    switch (code) {
        case 14: menu_observed_filter = 0; return menu_open_submenu(panel, menu_recently_observed);
        case 15:
            menu_observed_filter = 0;
            menu_priority_mode = 4;
            return menu_open_submenu(panel, menu_priority_list);
        case 16: return do_nothing(panel);
        case 17:
            // The local region must be in place before the tactical view is reset. Code 19 below
            // runs the same reset but keeps the current region.
            tacops_region = region_load(menu_player_region(), 1, 1);
            if (shell_seams.planet_texture_cache_reset) shell_seams.planet_texture_cache_reset();
            seam_tacops_reset(1);
            return menu_close_all_chain();
        case 18: return menu_open_submenu(panel, menu_portal_region);
        case 19:
            if (shell_seams.planet_texture_cache_reset) shell_seams.planet_texture_cache_reset();
            seam_tacops_reset(1);
            return menu_close_all_chain();
        default: return panel;
    }
}

// Unlike menu_targets_in_region, this menu needs no code table: its one optional row is the last,
// so the numbers of the rows before it do not shift.
menu_panel* menu_tac_targets(menu_panel* panel, int choice) {
    if (!panel) {
        if (apply_direct_target()) return nullptr;
        std::string text = menu_format(menu_text("MENU_TAC_TARGETS"), menu_region_name(menu_list_region));
        text += "|-";
        text += menu_key_item("MENU_RECENTLY_OBSERVED");
        text += menu_key_item("MENU_PRIORITY_LIST", true);
        if (menu_order_code >= 3 && menu_order_code <= 8) text += menu_key_item("MENU_DO_NOTHING");
        return menu_build(menu_tac_targets, nullptr, text.c_str());
    }
    // Turns rows 1 to 9 into categories: row 1 gives 15, row 2 gives 4 and row 9 gives 11.
    constexpr int kCategories[9] = {15, 4, 5, 6, 7, 8, 9, 10, 11};
    if (choice >= 1 && choice <= 9) return open_category(panel, kCategories[choice - 1]);
    switch (choice) {
        case 10: menu_observed_filter = 2; return menu_open_submenu(panel, menu_recently_observed);
        case 11:
            menu_observed_filter = 2;
            menu_priority_mode = 4;
            return menu_open_submenu(panel, menu_priority_list);
        case 12: return do_nothing(panel);
        default: return panel;
    }
}

menu_panel* menu_nav_targets(menu_panel* panel, int choice) {
    if (!panel) {
        if (apply_direct_target()) return nullptr;
        std::string text = menu_format(menu_text("MENU_NAV_TARGETS"), menu_region_name(menu_list_region));
        text += "|-";
        text += menu_key_item("MENU_RECENTLY_OBSERVED", true);
        text += menu_key_item("MENU_PRIORITY_ITEMS", true);
        if (menu_order_code >= 3 && menu_order_code <= 7) text += menu_key_item("MENU_DO_NOTHING");
        return menu_build(menu_nav_targets, nullptr, text.c_str());
    }
    if (choice >= 1 && choice <= 4) return open_category(panel, choice - 1);
    switch (choice) {
        case 5: menu_observed_filter = 1; return menu_open_submenu(panel, menu_recently_observed);
        case 6:
            menu_observed_filter = 1;
            menu_priority_mode = 4;
            return menu_open_submenu(panel, menu_priority_list);
        case 7: return do_nothing(panel);
        default: return panel;
    }
}

// Lists the objects of menu_list_region that fit menu_target_category and gives the pending order
// the one chosen. Callers must set region, category and order code first, because the order code
// also affects which entries are listed.
menu_panel* menu_category_objects(menu_panel* panel, int choice) {
    if (!panel) {
        if (apply_direct_target()) return nullptr;
        const int category = menu_target_category;
        const char* title = category >= 0 && category < 16 && kCategoryTitles[category]
                                ? menu_text(kCategoryTitles[category])
                                : "";
        std::string text = menu_format("%s %s %s", title, menu_text("MENU_GEN_OBJECTS"),
                                       menu_region_name(menu_list_region));
        menu_panel* p = menu_build(menu_category_objects, nullptr, text.c_str());
        object_list_count = 0;
        if (region* r = menu_list_region) {
            // The walk keeps its position in the region's own cursor, which is cleared after the
            // loop because a full list can end it midway. Nothing in the loop may start another
            // walk of the same region.
            for (object_head* o = region_first_object(r); o && object_list_count < kObjectListSize;
                 o = region_next_object(r)) {
                auto* d = static_cast<dynamic*>(o);
                if ((o->flags & kDynProjectile) && !(o->flags & kDynFull)) continue;  // shots in flight
                if (!listed(d, category)) continue;
                object_list[object_list_count++] = d;
                std::string row;
                target_row_format(row, d);
                // The row is added on its own, not joined to menu text, so its first character is
                // skipped. The count has already been raised, so the first row carries choice 1
                // and matches object_list[0].
                p->add_item(menu_item_choice, row.c_str() + 1, object_list_count, false);
            }
            r->cursor = nullptr;
        }
        p->strip_column = 3;
        // The rows were added after menu_build ran, so the panel has to be laid out again to make
        // room for them.
        p->layout(menu_next_x, menu_next_y, menu_screen_height() - 1);
        return p;
    }
    if (choice < 1 || choice > object_list_count) return panel;
    return apply_target(panel, object_list[choice - 1]);
}

menu_panel* menu_recently_observed(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_format("%s|-", menu_text("MENU_RECENTLY_OBSERVED"));
        int rows = 0;
        for (int i = 0; i < kRecentObservedSize; ++i)
            if (recent_observed_passes(recent_observed[i])) {
                target_row_format(text, recent_observed[i]);
                row_positions[rows++] = i;
            }
        menu_panel* p = menu_build(menu_recently_observed, nullptr, text.c_str());
        p->strip_column = 3;
        return p;
    }
    // The choice is resolved by walking the list again and counting the entries that pass. If only
    // positions 0 and 3 pass, choice 2 yields position 3. Both walks must use the same filter, or
    // row and object drift apart.
    int rows = 0;
    for (int i = 0; i < kRecentObservedSize; ++i)
        if (recent_observed_passes(recent_observed[i]) && ++rows == choice) return apply_target(panel, recent_observed[i]);
    return panel;
}

menu_panel* menu_fleet_orders(menu_panel* panel, int choice) {
    if (!panel) {
        fleet_refused = false;
        // Refusals replace the orders menu: each becomes a row, followed by OK. The flag remembers
        // this for the next call, where any choice just closes the menus.
        if (fleet_cc_refusal_count > 0) {
            std::string text;
            for (int i = 0; i < fleet_cc_refusal_count && i < kFleetRefusalsMax; ++i) {
                text += fleet_cc_refusals[i] ? fleet_cc_refusals[i] : "";
                text += '|';
            }
            text += "OK";
            fleet_refused = true;
            return menu_build(menu_fleet_orders, nullptr, text.c_str());
        }
        std::string text = menu_text("MENU_FLEET_ORDERS");
        text += menu_text("MENU_OBJECTS_IN_REGION");
        if (recent_ordered_any()) text += menu_text("MENU_RECENTLY_ORDERED");
        return menu_build(menu_fleet_orders, nullptr, text.c_str());
    }
    if (fleet_refused) return menu_close_all_chain();
    // The lists work on the region in the tactical view, or on the player's region when none is
    // loaded there.
    menu_list_region = tacops_region ? tacops_region : menu_player_region();
    if (choice == 1) {
        // The friendly list is reused to pick the craft that will get orders, not a target; the
        // order code is what tells the two uses apart.
        menu_order_code = kMenuOrderPickSubject;
        menu_target_category = 4;
        menu_direct_target = nullptr;
        return menu_open_submenu(panel, menu_category_objects);
    }
    if (choice == 2) return menu_open_submenu(panel, menu_recently_ordered);
    return panel;
}

menu_panel* menu_recently_ordered(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_format("%s|-", menu_text("MENU_RECENTLY_ORDERED2"));
        for (int i = 0; i < kRecentOrderedSize; ++i) target_row_format(text, recent_ordered[i]);
        menu_panel* p = menu_build(menu_recently_ordered, nullptr, text.c_str());
        p->strip_column = 3;
        return p;
    }
    if (choice == 0) return panel;
    int rows = 0;
    // Empty entries are skipped without being counted, so the choice refers to the nth filled
    // entry and not to a list position.
    for (dynamic* d : recent_ordered)
        if (d && ++rows == choice) {
            // Set before the orders menu opens, since menus further on read it while building;
            // menu_probe, for one, adds its zoom back and priority rows on it.
            menu_from_list = true;
            menu_order_launch_class = 0;
            tacops_object = d;
            return menu_open_submenu(panel, menu_orders_for);
        }
    return panel;
}
