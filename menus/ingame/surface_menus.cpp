// The surface chain on the planet the player is on: the race and caste
// holding its map zones, the zones and scenes of a pair, the portals of a
// scene for travel on foot, and the same zones and scenes for the tactical
// map's surface view (whose scene choice lists the objects around it).
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/gfx/math/vec3d.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/scene_templates.h"
#include "menus/ingame/ingame_common.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/ingame/ingame_state.h"
#include "player/texts/info_texts.h"
#include "shell/seams.h"
#include "behaviours/travel/transporter.h"
#include "world/player_ship.h"

namespace {

constexpr int kPortalsMax = 8;
// A portal must be nearer than this to the player's craft to count as the one the player stands
// at.
constexpr double kNearLimit = 200000.0;

// These variables carry the selection from one menu to the next, so the menus depend on being
// opened in order: the pair is chosen first, gather_zones then fills zones from it, and the zone
// and the scene follow. The zone and scene pointers refer into the planet's own data and hold only
// while that data stays in place.
std::vector<std::pair<int, int>> pairs;  // race and caste of the region menu's rows
int chosen_race = -1, chosen_caste = -1;
std::vector<mzone_record*> zones;  // zones of the chosen pair, in the planet's order
mzone_record* chosen_zone = nullptr;
scene_record* chosen_scene = nullptr;
vec3d portals[kPortalsMax];
std::vector<int> portal_rows;  // the portal of each row from the second

planet_def* planet() { return pte_state.current_planet; }

// Compares indices and not the stored race and caste values. A zone without a region belongs to no
// pair and is never listed.
bool zone_of_pair(const mzone_record& m) {
    return m.region && race_index(m.region->race) == chosen_race && caste_index(m.region->caste) == chosen_caste;
}

void gather_zones() {
    zones.clear();
    if (planet())
        for (mzone_record& m : planet()->mzones)
            if (zone_of_pair(m)) zones.push_back(&m);
}

const char* scene_name(const scene_record& s) { return s.templ ? s.templ->name : ""; }

menu_panel* latch_and_close() {
    tacops_click_latch = true;
    return menu_close_all_chain();
}

menu_panel* centred(menu_panel* p) {
    if (p) p->center(false, false);
    return p;
}

}  // namespace

menu_panel* menu_portal_region(menu_panel* panel, int choice) {
    if (!panel) {
        pairs.clear();
        std::string text = menu_text("FP_DJP_REGION");
        if (planet())
            for (const pte_region& r : planet()->regions) {
                const std::pair<int, int> pair{race_index(r.race), caste_index(r.caste)};
                // Several regions can share a race and caste, but a pair gets one row, at its
                // first appearance. Rows and pairs grow together, so row 1 is pairs[0].
                if (std::find(pairs.begin(), pairs.end(), pair) != pairs.end()) continue;
                pairs.push_back(pair);
                text += menu_format("|%s/%s@", race_code(pair.first), caste_code(pair.second));
            }
        return menu_build(menu_portal_region, nullptr, text.c_str(), true);
    }
    if (choice < 1 || choice > static_cast<int>(pairs.size())) return panel;
    chosen_race = pairs[size_t(choice) - 1].first;
    chosen_caste = pairs[size_t(choice) - 1].second;
    // The same region menu leads to two chains, and the order code set before it was opened
    // decides which. With any other code the choice is stored and the menu stays open.
    if (menu_order_code == kMenuOrderShowTarget) return menu_open_submenu(panel, menu_view_mzone);
    if (menu_order_code == kMenuOrderPortal) return menu_open_submenu(panel, menu_portal_mzone);
    return panel;
}

menu_panel* menu_portal_mzone(menu_panel* panel, int choice) {
    if (!panel) {
        gather_zones();
        std::string text = menu_text("FP_DJP_MZONE");
        for (const mzone_record* m : zones) text += menu_format("|%s", m->name);
        menu_next_x = menu_next_y = 0;
        return centred(menu_build(menu_portal_mzone, nullptr, text.c_str()));
    }
    if (choice == 1) return latch_and_close();
    // Row 1 closes the menu, so zones start at row 2: with three zones, rows 2 to 4 are valid and
    // row 4 is zones[2]. menu_view_mzone passes true as the last argument of menu_build and counts
    // its zones from row 1 instead.
    if (choice < 2 || choice > static_cast<int>(zones.size()) + 1) return panel;
    chosen_zone = zones[size_t(choice) - 2];
    return menu_open_submenu(panel, menu_portal_scene);
}

menu_panel* menu_portal_scene(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_text("FP_DJP_SCENE");
        if (chosen_zone)
            for (const scene_record& s : chosen_zone->scenes) text += menu_format("|%s@", scene_name(s));
        return centred(menu_build(menu_portal_scene, nullptr, text.c_str()));
    }
    if (choice == 1) return latch_and_close();
    const int count = chosen_zone ? pte2SceneCount(chosen_zone) : 0;
    if (choice < 2 || choice > count + 1) return panel;
    chosen_scene = &chosen_zone->scenes[size_t(choice) - 2];
    // The destinations menu is built directly because it can return null, when the site has no
    // portals or there is no player craft. In that case the scene menu simply stays open. The
    // parent test makes sure the new panel really hangs from this one before it is recorded as the
    // submenu.
    menu_panel* sub = menu_portal_destinations(nullptr, 0);
    if (sub && sub->parent == panel) panel->submenu = sub;
    return panel;
}

menu_panel* menu_portal_destinations(menu_panel* panel, int choice) {
    if (!panel) {
        if (!chosen_scene || !player_craft) return nullptr;
        // The scene's x and z become the first two components of the position, with 0 as the
        // third. The array size is passed along with the array, so it must remain kPortalsMax.
        const int count = seam_site_portals(vec3d(chosen_scene->x, chosen_scene->z, 0.0), portals, kPortalsMax);
        if (count <= 0) return nullptr;
        // The portal the player stands at is left out.
        int nearest = -1;
        // The limit shrinks to each nearer distance found, so distances of 500, 90 and 300 pick
        // the second portal. If none is below kNearLimit, nearest stays -1 and all portals are
        // listed.
        double limit = kNearLimit;
        for (int n = 0; n < count; ++n) {
            const double d = vec3d_length(vec3d_sub(portals[n], player_craft->position));
            if (d < limit) nearest = n, limit = d;
        }
        std::string text = menu_text("FP_DJP_AVAILABLE_PORTALS");
        portal_rows.clear();
        for (int n = 0; n < count; ++n) {
            if (n == nearest) continue;
            // The number shown belongs to the portal and not to the row. If portal 2 of 3 is left
            // out, the rows read 1 and 3 and portal_rows holds 0 and 2; choice 3 then takes
            // portal_rows[1] and beams to portals[2].
            text += menu_format("|%s %d", menu_text("FP_DJP_PORTAL_ID"), n + 1);
            portal_rows.push_back(n);
        }
        menu_next_x = menu_screen_width() / 2;
        menu_next_y = menu_screen_height() / 2;
        return centred(menu_build(menu_portal_destinations, nullptr, text.c_str()));
    }
    if (choice == 1) return latch_and_close();
    if (choice >= 2 && choice <= 9 && choice - 2 < static_cast<int>(portal_rows.size())) {
        if (player_craft) dynamic_beam_to(player_craft, player_craft->target, portals[portal_rows[size_t(choice) - 2]]);
        return latch_and_close();
    }
    return panel;
}

menu_panel* menu_view_mzone(menu_panel* panel, int choice) {
    if (!panel) {
        gather_zones();
        std::string text = menu_text("FP_DJP_MZONE");
        for (const mzone_record* m : zones) text += menu_format("|%s@", m->name);
        return menu_build(menu_view_mzone, nullptr, text.c_str(), true);
    }
    if (choice < 1 || choice > static_cast<int>(zones.size())) return menu_close_all_chain();
    chosen_zone = zones[size_t(choice) - 1];
    seam_tacops_zoom_to_mzone(chosen_zone->id);
    return menu_open_submenu(panel, menu_view_scene);
}

menu_panel* menu_view_scene(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_text("FP_DJP_SCENE2");
        if (chosen_zone)
            for (const scene_record& s : chosen_zone->scenes) {
                text += menu_format("|%s\t", scene_name(s));
                // The owner is optional, and a caste is shown only together with a race, giving
                // [race/caste], [race] or no bracket at all.
                if (s.race[0]) {
                    text += menu_format("[%s", race_code(race_index(s.race)));
                    if (s.caste[0]) text += menu_format("/%s", caste_code(caste_index(s.caste)));
                    text += "]";
                }
                text += "@";
            }
        return menu_build(menu_view_scene, nullptr, text.c_str(), true);
    }
    const int count = chosen_zone ? pte2SceneCount(chosen_zone) : 0;
    if (choice < 1 || choice > count) return panel;
    const scene_record& s = chosen_zone->scenes[size_t(choice) - 1];
    const scene_template* t = s.templ;
    // A scene without a template is treated as a box from -100 to 100 on both axes, which gives a
    // radius of about 141.
    const double x0 = t ? t->x_min : -100.0, x1 = t ? t->x_max : 100.0;
    const double y0 = t ? t->z_min : -100.0, y1 = t ? t->z_max : 100.0;
    vec3d centre((x0 + x1) / 2.0, (y0 + y1) / 2.0, 0.0);
    double radius = 0.0;
    // The farthest corner sets the radius, so the circle encloses the whole box. A box of 400 by
    // 300 gives half sides of 200 and 150 and a radius of 250.
    for (double cx : {x0, x1})
        for (double cy : {y0, y1}) radius = std::max(radius, std::hypot(cx - centre.x, cy - centre.y));
    // h is half of the planet's full extent and moves the origin from the edge to the middle. The
    // axes are exchanged: the scene's z is subtracted from the centre's x and its x is added to
    // the centre's y. A scene with x and z both equal to h keeps the template's own centre. The
    // radius is worked out before this shift, while box and centre share one frame.
    const double h = pte_state.planet_size * 800.0 * 256.0 / 2.0;
    centre.x -= s.z - h;
    centre.y += s.x - h;
    menu_scene_set(centre, radius);
    seam_tacops_zoom_to_scene(centre, radius);
    menu_target_category = 14;
    // The region on the tactical map takes precedence, and the player's own region is used when
    // the map has none.
    menu_list_region = tacops_region ? tacops_region : menu_player_region();
    menu_direct_target = nullptr;
    // The hook is optional and may be unset, hence the test.
    if (shell_seams.tacops_draw) shell_seams.tacops_draw(10);
    return menu_open_submenu(panel, menu_category_objects);
}
