/*
 * Keeps the open menus as one chain, linked from menu_root through submenu and back through
 * parent. Constructing a panel appends it, and deleting one takes its submenus with it, so closing
 * the root closes them all. menu_current names the panel that receives the next choice.
 */
#include "menus/menu_panel.h"

#include "engine/gfx/gfx.h"
#include "world/fixed_point.h"

menu_panel* menu_root = nullptr;
menu_panel* menu_current = nullptr;
bool menu_open_right = false;
bool menu_click_armed = false;
int32_t menu_next_x = 0, menu_next_y = 0;

int menu_screen_width() { return g_gfx ? g_gfx->width : 640; }
int menu_screen_height() { return g_gfx ? g_gfx->height : 480; }
// 13 at a height of 480, 28 at 1080.
int menu_line_height() { return menu_screen_height() * 12 / 480 + 1; }
int menu_scaled(int a, int b, int c) { return fmul_div(float(a), float(b), float(c)); }

menu_panel::menu_panel(int panel_style) : style(panel_style) {
    // Appended at the end of the chain; it receives the next choice.
    if (!menu_root) {
        menu_root = this;
    } else {
        menu_panel* last = menu_root;
        while (last->submenu) last = last->submenu;
        last->submenu = this;
        parent = last;
    }
    menu_current = this;
    menu_click_armed = false;
}

menu_panel::~menu_panel() {
    // The deepest panel goes first, so menu_current climbs parent by parent to one that survives,
    // or to null.
    if (submenu) menu_panel_delete(submenu);
    if (menu_current == this) menu_current = parent;
    if (parent) {
        if (parent->submenu == this) parent->submenu = nullptr;
    } else if (menu_root == this) {
        menu_root = nullptr;
    }
}

void menu_panel_delete(menu_panel* panel) { delete panel; }

void menus_close_all() {
    if (menu_root) menu_panel_delete(menu_root);
    menu_root = nullptr;
}

int menu_panel::position_of(const menu_item* item) const {
    // Positions count from 1 and skip the items that cannot be chosen.
    int position = 0;
    for (int i = 0; i < count; ++i) {
        if (!items[i].choosable()) continue;
        ++position;
        if (&items[i] == item) return position;
    }
    return -1;
}

menu_item* menu_panel::choosable_at(int position) {
    // A position of 0 or less never meets 0 while counting down, so it gives null.
    for (int i = 0; i < count; ++i)
        if (items[i].choosable() && --position == 0) return &items[i];
    return nullptr;
}

void menu_panel::toggle_check(int position) {
    if (menu_item* item = choosable_at(position)) item->checked = !item->checked;
}
