/*
 * Builds, finds and opens the in-game menus and runs them once a frame. A menu function called
 * with null makes its panel through menu_build(), which stores the given function as the callback
 * for the later choice. Menus are reached by function, by registered name or by view id, and
 * menus_open_for_view() picks the id from a table by display, mode and condition. The next menu's
 * place travels in menu_next_x and menu_next_y, so they must be set before the menu function runs.
 * menus_update() draws first and delivers the choice afterwards.
 */
#include "menus/menu_functions.h"

#include <map>
#include <new>
#include <string>
#include <utility>

#include "engine/gfx/gfx.h"
#include "menus/seams.h"
#include "shell/fatal_error.h"
#include "shell/input/flight_modes.h"
#include "shell/window_proc.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/tables/asset_classes.h"

bool menu_from_list = false;
menu_panel* tooltip_panel = nullptr;

menu_panel* menu_build(menu_function self, int32_t* result, const char* text, bool sort, int style) {
    // nothrow turns a failed allocation into a null that reaches the fatal error. The constructor
    // has already linked the panel into the chain, so the returned pointer does not pass
    // ownership.
    auto* panel = new (std::nothrow) menu_panel(style);
    if (!panel) fatal_out_of_memory(".\\interface_menus.cpp", __LINE__);
    panel->show(result, text, menu_next_x, menu_next_y, sort);
    panel->callback = self;
    return panel;
}

menu_panel* menu_open_root(menu_function f) {
    // The constructor made the new panel the root of an empty chain.
    return f(nullptr, 0);
}

menu_panel* menu_open_submenu(menu_panel* parent, menu_function f) {
    menu_panel* sub = f(nullptr, 0);
    // The constructor appends to the end of the chain, so this holds only if parent was the last
    // panel.
    if (parent && sub && sub->parent == parent) parent->submenu = sub;
    return parent;
}

void menu_codes::add(std::string& text, const char* item, int code) {
    text += '|';
    text += item;
    codes_.push_back(code);
}

void menu_codes::add_raw(std::string& text, const char* item, int code) {
    text += item;
    codes_.push_back(code);
}

int menu_codes::code_at(int position) const {
    return position >= 1 && position <= size() ? codes_[size_t(position) - 1] : -1;
}

namespace {
std::map<std::string, menu_function>& registry() {
    // Built on first use, so registrations made during static initialisation do not depend on the
    // order of the source files.
    static std::map<std::string, menu_function> menus;
    return menus;
}

#define VIEW_MENU_NAME(id) {view_menu::id, "menu_" #id},
const std::pair<view_menu, const char*> kViewMenuNames[] = {VIEW_MENUS(VIEW_MENU_NAME)};
#undef VIEW_MENU_NAME
}  // namespace

void menu_register(const char* name, menu_function f) {
    if (name) registry()[name] = f;
}

menu_function menu_named(const char* name) {
    if (!name) return nullptr;
    const auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

menu_panel* menu_open_named(const char* name) {
    const menu_function f = menu_named(name);
    return f ? f(nullptr, 0) : nullptr;
}

const char* view_menu_name(view_menu id) {
    for (const auto& [menu, name] : kViewMenuNames)
        if (menu == id) return name;
    return nullptr;
}

menu_panel* menu_open_id(view_menu id) {
    // An id without a name gives null, which menu_named() accepts, so both an unnamed and an
    // unregistered menu end at the seam.
    if (menu_function f = menu_named(view_menu_name(id))) return f(nullptr, 0);
    return seam_view_menu(id);
}

void menu_registry_reset() { registry().clear(); }

void menus_update() {
    if (g_gfx) g_gfx->FlushText();
    menu_from_list = false;
    // The default place for a menu opened in this pass; mouse_release() replaces it with a point
    // beside the panel before it delivers a choice.
    menu_next_x = mouse_x;
    menu_next_y = mouse_y;
    const unsigned buttons = mouse_buttons;
    if (menu_root) menu_root->draw();
    // Read only after the draw, because a panel that has just collapsed makes itself menu_current.
    if (menu_current) menu_current->mouse_release(buttons);
    if (tooltip_panel) {
        // Drawn for this frame only.
        menu_panel* tip = tooltip_panel;
        // Cleared first, so that the global no longer points to the panel deleted below.
        tooltip_panel = nullptr;
        tip->draw();
        menu_panel_delete(tip);
    }
}

namespace {

enum class when { always, on_surface, in_space, carrier };

struct view_menu_row {
    int display, mode;
    when condition;
    view_menu menu;
    int x, y;    // in the 640 x 480 screen
    int dx, dy;  // then in pixels
};

constexpr view_menu_row kViewMenus[] = {
    {0, 0, when::on_surface, view_menu::tac_targets, 140, 320, 2, -4},
    {0, 1, when::on_surface, view_menu::tac_targets, 140, 320, 2, -2},
    {0, 2, when::in_space, view_menu::tac_targets, 140, 320, 2, -4},
    {1, 0, when::always, view_menu::nid_map, 140, 320, 2, -4},
    {1, 1, when::carrier, view_menu::nav_route, 140, 320, 2, -2},
    {1, 3, when::always, view_menu::probe_select, 140, 320, 2, -4},
    {2, 4, when::carrier, view_menu::officer_pick, 500, 320, -1, -3},
    {2, 5, when::carrier, view_menu::craft_status_pick, 500, 320, -1, -3},
    {2, 6, when::always, view_menu::mission, 500, 320, -1, -3},
};

bool asset_class_lists_crew() {
    const AssetClass* a = seam_current_asset_class();
    if (!a) return false;
    for (const asset_crew& c : a->crew)
        if (c.count > 0) return true;
    return false;
}

}  // namespace

void menus_open_for_view() {
    if (!player_craft) return;
    menus_close_all();
    flight_modes.mouse_flight = false;
    int display = -1, mode = -1;
    if (!seam_lower_display(&display, &mode)) return;
    const bool surface = player_craft->region && player_craft->region->surface != 0;
    const bool carrier = player_craft->craft_slot == kSlotCarrier;
    for (const view_menu_row& row : kViewMenus) {
        if (row.display != display || row.mode != mode) continue;
        const bool holds = row.condition == when::always || (row.condition == when::on_surface && surface) ||
                           (row.condition == when::in_space && !surface) ||
                           (row.condition == when::carrier && carrier);
        // Each display and mode pair has one row in the table, so a failed condition means that no
        // menu opens.
        if (!holds) return;
        view_menu menu = row.menu;
        if (menu == view_menu::officer_pick && asset_class_lists_crew()) menu = view_menu::person_class_pick;
        // On a 1280 x 960 screen the first row gives 280 + 2 and 640 - 4, the point (282, 636).
        menu_next_x = menu_scaled(row.x, menu_screen_width(), 640) + row.dx;
        menu_next_y = menu_scaled(row.y, menu_screen_height(), 480) + row.dy;
        menu_open_id(menu);
        return;
    }
}
