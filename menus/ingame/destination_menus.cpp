// The hyperspace destination chain: quadrant, system and locale narrow the
// region table down to one region, which the pending order then uses (a
// hyperjump, a player jump or the tactical view).
#include <cstring>
#include <vector>

#include "engine/gfx/math/vec3d.h"
#include "menus/ingame/ingame_common.h"
#include "menus/ingame/ingame_menus.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

namespace {

constexpr int kQuadrantsMax = 8;
constexpr int kSystemsMax = 20;
constexpr int kLocalesMax = 24;

const char* chosen_quadrant = nullptr;
const char* chosen_system = nullptr;
std::vector<const char*> rows;  // the names behind the rows of the menu shown last

const char* quadrant_of(const region& r) { return r.texts[2] ? r.texts[2] : ""; }
const char* system_of(const region& r) { return r.texts[0] ? r.texts[0] : ""; }

bool same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Adds a name not listed yet. Names are compared whole: a name contained in
// another name, or in the title, is a name of its own.
void add_distinct(std::string& text, const char* name, size_t limit) {
    if (rows.size() >= limit) return;
    for (const char* listed : rows)
        if (same(listed, name)) return;
    rows.push_back(name);
    text += menu_format("|%s@", name);
}

const char* row_name(int choice) {
    return choice >= 1 && choice <= static_cast<int>(rows.size()) ? rows[size_t(choice) - 1] : nullptr;
}

// Scene of target category 14, chosen by the surface view.
vec3d scene_centre;
double scene_radius = -1.0;

}  // namespace

bool menu_scene_contains(const vec3d& p) {
    if (scene_radius < 0.0) return false;
    const double dx = p.x - scene_centre.x, dy = p.y - scene_centre.y;
    return dx * dx + dy * dy <= scene_radius * scene_radius;
}

void menu_scene_set(const vec3d& centre, double radius) {
    scene_centre = centre;
    scene_radius = radius;
}

menu_panel* menu_hsd_quadrant(menu_panel* panel, int choice) {
    if (!panel) {
        rows.clear();
        std::string text = menu_format("%s|-", menu_text("MENU_HSD_QUADRANT"));
        for (int i = 0; i < region_count; ++i)
            if (!region_table[i].surface) add_distinct(text, quadrant_of(region_table[i]), kQuadrantsMax);
        return menu_build(menu_hsd_quadrant, nullptr, text.c_str());
    }
    const char* name = row_name(choice);
    if (!name) return panel;
    chosen_quadrant = name;
    return menu_open_submenu(panel, menu_hsd_system);
}

menu_panel* menu_hsd_system(menu_panel* panel, int choice) {
    if (!panel) {
        rows.clear();
        std::string text = menu_format("%s|-", menu_text("MENU_HSD_SYSTEM"));
        for (int i = 0; i < region_count; ++i) {
            const region& r = region_table[i];
            if (!r.surface && same(quadrant_of(r), chosen_quadrant)) add_distinct(text, system_of(r), kSystemsMax);
        }
        return menu_build(menu_hsd_system, nullptr, text.c_str());
    }
    const char* name = row_name(choice);
    if (!name) return panel;
    chosen_system = name;
    return menu_open_submenu(panel, menu_hsd_locale);
}

menu_panel* menu_hsd_locale(menu_panel* panel, int choice) {
    static std::vector<region*> locales;
    if (!panel) {
        locales.clear();
        std::string text = menu_format("%s|-", menu_text("MENU_HSD_LOCALE"));
        for (int i = 0; i < region_count && locales.size() < kLocalesMax; ++i) {
            region& r = region_table[i];
            if (r.surface || !same(quadrant_of(r), chosen_quadrant) || !same(system_of(r), chosen_system)) continue;
            locales.push_back(&r);
            text += menu_format("|%s", menu_region_name(&r));
        }
        return menu_build(menu_hsd_locale, nullptr, text.c_str());
    }
    if (choice < 1 || choice > static_cast<int>(locales.size())) return panel;
    region* chosen = locales[size_t(choice) - 1];
    menus_close_all();
    menu_order_region = region_by_name(chosen->name);
    if (!menu_order_region) menu_order_region = chosen;
    // A menu the order opens (the priority replace) is the new chain.
    return menu_order_apply();
}
