// The priority-target list menus: entries removed, viewed, replaced or
// picked as an order's target, and added or removed in bulk by hostility,
// race, caste or class.
#include "display/hud/hud_conventions.h"
#include "menus/ingame/ingame_common.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_state.h"
#include "menus/orders/orders_seams.h"
#include "menus/orders/recent_lists.h"
#include "menus/orders/target_row.h"
#include "player/texts/info_texts.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

namespace {

// Edits and uses the priority_targets table through a chain of menus. The options menu stores what
// is wanted, menu_priority_mode for single entries and menu_priority_scope for bulk work, and then
// opens the list or bulk menu that reads it. The race, caste, class and stance picks end in
// bulk(), which takes a test and adds or removes whatever passes it. Removed entries become null
// and are not closed up, so code that walks the table has to skip nulls.
constexpr int kRaces = 14;
constexpr int kCastes = 20;
// In the order of the lines in menu_priority_class; the last one belongs to the marines line,
// which is shown only with debug_log.
constexpr int kClassCategories[6] = {24, 23, 22, 21, 20, 7};

// The hostility test of the bulk choices 1-3 (hostile, neither, friendly).
bool matches_stance(const dynamic* d, int stance) {
    // Stance is measured from the player's craft, so without one nothing matches and a bulk choice
    // changes nothing.
    if (!player_craft || !d) return false;
    const bool hostile = player_craft->is_hostile_to(d, false);
    const bool friendly = player_craft->is_friendly_to(d);
    switch (stance) {
        case 1: return hostile;
        case 2: return !hostile && !friendly;
        case 3: return friendly;
        default: return false;
    }
}

// Adds every object of the tactical screen's region that is not yet listed
// and matches; or empties every entry that matches.
template <typename Match>
void bulk(Match match) {
    if (menu_priority_scope == 1) {
        region* r = tacops_region;
        if (!r) return;
        for (object_head* o = region_first_object(r); o; o = region_next_object(r)) {
            auto* d = static_cast<dynamic*>(o);
            // Projectiles that are not full objects are left out, so shots in flight do not fill
            // the list.
            if ((o->flags & kDynProjectile) && !(o->flags & kDynFull)) continue;
            if (!priority_list_contains(d) && match(d)) recent_list_touch(kPriorityTargets, d);
        }
        // The walk keeps its place in the region itself, as region_next_object is given nothing
        // else, so the cursor is cleared once the walk is over.
        r->cursor = nullptr;
    } else if (menu_priority_scope == 2) {
        // Taken by reference, since the entry in the table has to be emptied and not a copy of it.
        for (dynamic*& d : priority_targets)
            if (d && match(d)) d = nullptr;
    }
}

// Resetting the scope ends the bulk work: menu_priority_all and bulk() act only on 1 or 2.
menu_panel* end_bulk() {
    menu_priority_scope = 0;
    return menu_close_all_chain();
}

const char* bulk_title() { return menu_text(menu_priority_scope == 1 ? "MENU_ADD_ALL" : "MENU_REMOVE_ALL"); }

void show_entry(dynamic* d) {
    if (!d || !d->region) return;
    // Without debug_log an entry can be viewed only if its region is flagged as watched; otherwise
    // the view stays as it is.
    if (!debug_log && !(d->region->flags & kRegionWatched)) return;
    // The region is loaded and the view reset only when the object lies elsewhere; in the same
    // region just focus and zoom change.
    if (d->region != tacops_region) {
        tacops_region = region_load(d->region, 1, 1);
        if (shell_seams.planet_texture_cache_reset) shell_seams.planet_texture_cache_reset();
        seam_tacops_reset(1);
    }
    tacops_focus_object = d;
    seam_tacops_set_zoom(2.0 * d->radius);
}

// The entry behind a row of the list menu; -1 when none.
int entry_of_row(int row) {
    // The row is counted down on filled entries only, matching how the list is built. With entries
    // 0 and 3 filled, row 2 gives entry 3.
    for (int i = 0; i < kPriorityTargetsSize; ++i)
        if (priority_targets[i] && --row == 0) return i;
    return -1;
}

}  // namespace

menu_panel* menu_priority_options(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_text("MENU_PRIORITY_REMOVE3");
        // The add text differs when the list is full, but the switch below does not tell the two
        // apart, so both texts must hold the same number of lines.
        text += menu_text(priority_list_has_room() ? "MENU_PRIORITY_ADD2" : "MENU_PRIORITY_ADD3");
        text += menu_text("MENU_PRIORITY_ADD_CLEAR");
        return menu_build(menu_priority_options, nullptr, text.c_str());
    }
    switch (choice) {
        // The mode has to be set before the list opens, because the build takes its title from it.
        case 1: menu_priority_mode = 1; return menu_open_submenu(panel, menu_priority_list);
        case 2: menu_priority_scope = 2; return menu_open_submenu(panel, menu_priority_all);
        case 3:
            // Borrows the general target list as a picker; the order code stored here marks the
            // pick as an addition to the priority list.
            menu_order_code = kMenuOrderPriorityAdd;
            menu_list_region = hud_view_region();
            return menu_open_submenu(panel, menu_targets_in_region);
        case 4: menu_priority_scope = 1; return menu_open_submenu(panel, menu_priority_all);
        case 5:
            for (dynamic*& d : priority_targets) d = nullptr;
            return menu_close_all_chain();
        case 6: menu_priority_mode = 3; return menu_open_submenu(panel, menu_priority_list);
        default: return panel;
    }
}

// One list for four uses, told apart by menu_priority_mode: 1 removes the picked entry, 2 puts the
// candidate in its place, 3 shows it, and any other value makes it the target of the pending
// order.
menu_panel* menu_priority_list(menu_panel* panel, int choice) {
    if (!panel) {
        const char* key = menu_priority_mode == 1   ? "MENU_PRIORITY_REMOVE"
                          : menu_priority_mode == 2 ? "MENU_PRIORITY_REPLACE"
                          : menu_priority_mode == 3 ? "MENU_PRIORITY_VIEW"
                                                    : "MENU_PRIORITY_ITEMS";
        std::string text = menu_format("%s|-", menu_text(key));
        bool any = false;
        for (dynamic* d : priority_targets)
            if (d) {
                target_row_format(text, d);
                any = true;
            }
        // Replaces the whole text when the table is empty. A pick then finds no entry and leaves
        // the menu open.
        if (!any) text = menu_format("%s|-", menu_text("MENU_PRIORITY_NONE"));
        menu_panel* p = menu_build(menu_priority_list, nullptr, text.c_str());
        p->strip_column = 3;
        return p;
    }
    if (choice <= 0) return panel;
    const int entry = entry_of_row(choice);
    if (entry < 0) return panel;
    menu_from_list = true;
    switch (menu_priority_mode) {
        case 1: {
            menu_order_launch_class = 0;
            priority_targets[entry] = nullptr;
            // Rebuilt in place, so that several entries go in a row.
            menu_panel* parent = panel->parent;
            // Parent and position are read before the panel is deleted, as they cannot be read
            // from it afterwards.
            const int left = panel->left, top = panel->top;
            if (parent) {
                menu_panel_delete(panel);
                menu_current = parent;
            } else {
                menus_close_all();
            }
            menu_panel* rebuilt = menu_priority_list(nullptr, 0);
            // move takes a distance, so the difference puts the new list where the old one was:
            // built at 40 with the old one at 100, it moves by 60.
            rebuilt->move(left - rebuilt->left, top - rebuilt->top);
            // The old panel no longer exists, so the caller gets the parent, or the new list when
            // there was no parent.
            return parent ? parent : rebuilt;
        }
        case 2:
            menu_order_launch_class = 0;
            priority_targets[entry] = menu_priority_candidate;
            return menu_close_all_chain();
        case 3:
            menu_order_launch_class = 0;
            show_entry(priority_targets[entry]);
            return menu_close_all_chain();
        default:
            tacops_object = priority_targets[entry];
            // The target is set only for the length of the apply call and cleared after it, so
            // that it cannot slip into a later order.
            menu_order_target = tacops_object;
            menu_order_apply();
            menu_order_target = nullptr;
            return menu_close_all_chain();
    }
}

menu_panel* menu_priority_all(menu_panel* panel, int choice) {
    if (!panel) {
        const char* text = local_player
                               ? menu_text(menu_priority_scope == 1 ? "MENU_ADD_ALL_HNF" : "MENU_REMOVE_ALL_HNF")
                               : (menu_priority_scope == 1 ? "Add All|-|Race@|Caste@|Class@"
                                                           : "Remove All|-|Race@|Caste@|Class@");
        return menu_build(menu_priority_all, nullptr, text);
    }
    // Without local_player the text has no hostile, neutral and friendly lines, and Race comes
    // first. Its choice 1 becomes 4, the number it has in the full menu.
    if (!local_player && choice > 0) choice += 3;
    if (menu_priority_scope != 1 && menu_priority_scope != 2) return end_bulk();
    switch (choice) {
        case 1:
        case 2:
        case 3:
            bulk([choice](const dynamic* d) { return matches_stance(d, choice); });
            return end_bulk();
        case 4: return menu_open_submenu(panel, menu_priority_race);
        case 5: return menu_open_submenu(panel, menu_priority_caste);
        case 6: return menu_open_submenu(panel, menu_priority_class);
        default: return panel;
    }
}

// Lines follow the race numbers, so choice 1 stands for race 0 and the test compares with choice -
// 1. The caste menu works the same way.
menu_panel* menu_priority_race(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = bulk_title();
        for (int i = 0; i < kRaces; ++i) text += menu_format("|%s", race_name(i));
        return menu_build(menu_priority_race, nullptr, text.c_str());
    }
    if (choice <= 0) return panel;
    bulk([choice](const dynamic* d) { return d->race == choice - 1; });
    return end_bulk();
}

menu_panel* menu_priority_caste(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = bulk_title();
        for (int i = 0; i < kCastes; ++i) text += menu_format("|%s", caste_name(i));
        return menu_build(menu_priority_caste, nullptr, text.c_str());
    }
    if (choice <= 0) return panel;
    bulk([choice](const dynamic* d) { return d->caste == choice - 1; });
    return end_bulk();
}

menu_panel* menu_priority_class(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = bulk_title();
        for (const char* key : {"MENU_GEN_CARRIERS", "MENU_GEN_CRUISERS", "MENU_GEN_FIGHTERS",
                                "MENU_GEN_TRANSPORTS", "MENU_GEN_SHUTTLES"})
            text += menu_key_item(key);
        if (debug_log) text += menu_key_item("MENU_GEN_MARINES");
        return menu_build(menu_priority_class, nullptr, text.c_str());
    }
    if (choice <= 0) return panel;
    // The third line, fighters, reads kClassCategories[2], which is 22.
    const int category = choice <= 6 ? kClassCategories[choice - 1] : -2;
    // The flag is tested first, so the category is asked only of full objects.
    bulk([category](const dynamic* d) { return (d->flags & kDynFull) && menu_category_of(d) == category; });
    return end_bulk();
}

// Does nothing for a null object, one already listed or a full list, and the caller is not told
// which.
void priority_list_add(dynamic* object) {
    if (object && !priority_list_contains(object) && priority_list_has_room()) recent_list_touch(kPriorityTargets, object);
}
