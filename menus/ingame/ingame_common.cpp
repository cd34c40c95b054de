/*
 * Gives the station and order menus their shared text, linking and lookup helpers. The lookups
 * accept a missing craft or region and answer with null, -1, false or an empty name, so menus can
 * chain them without checks of their own. They read the order selection and the player's craft
 * afresh on every call and keep nothing.
 */
#include "menus/ingame/ingame_common.h"

#include <cstdarg>
#include <cstdio>

#include "menus/orders/order_state.h"
#include "motion/transit/region_move.h"
#include "player/player_state.h"
#include "shell/msgtree.h"
#include "shell/seams.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

// The result is cut to 1023 characters, since the buffer also holds the terminating zero.
std::string menu_format(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

const char* menu_text(const char* key) { return msgtree_lookup(key); }

std::string menu_key_item(const char* key, bool submenu) {
    std::string item = "|";
    item += msgtree_lookup(key);
    if (submenu) item += '@';
    return item;
}

menu_panel* menu_close_all_chain() {
    menus_close_all();
    return nullptr;
}

menu_panel* menu_link_or_close(menu_panel* panel, menu_panel* sub) {
    if (!sub) return menu_close_all_chain();
    // Only a menu that names this panel as its parent is attached; any other is left as it is and
    // the panel stays open.
    if (sub->parent == panel) panel->submenu = sub;
    return panel;
}

player_ship* menu_craft_of_slot(int slot) {
    return slot >= 0 && slot < kPlayerShipCount ? &player_ships[slot] : nullptr;
}

region* menu_region_of(const dynamic* d) { return d ? d->region : nullptr; }

int menu_region_index(const dynamic* d) { return d && d->region ? d->region->index : -1; }

region* menu_player_region() { return player_craft ? player_craft->region : nullptr; }

region* menu_first_selected_region() {
    // The first source that has a region wins, so a selected craft without one falls through to
    // the tactical screen.
    if (region* r = menu_region_of(menu_order_craft[0])) return r;
    if (tacops_region) return tacops_region;
    return menu_player_region();
}

bool menu_on_surface(const region* r) { return r && r->surface != 0; }

// Two craft that both lack a region do not count as being together.
bool menu_in_player_region(const dynamic* d) { return d && player_craft && d->region && d->region == player_craft->region; }

bool menu_career_commander() { return g_player_state && g_player_state->career == 0; }

int menu_category_of(const dynamic* d) { return d && d->class_record ? d->class_record->category : -1; }

const char* menu_region_name(const region* r) { return r ? transit_trim_name(r) : ""; }

bool menu_tactical_view() { return shell_seams.view_slot && shell_seams.view_slot() == 32; }

void menu_target_on_vdd(dynamic* d) {
    if (!player_craft) return;
    // The accessor yields a reference, so this assignment changes the craft's own target.
    player_craft->selected_target() = d;
    player_craft->vdd_page = 1;        // the video page
    player_craft->display_focus = 2;   // the VDD
    player_craft->vdd_on = 1;
}
