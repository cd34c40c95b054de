// The hooks start empty; their owners install them.
#include "display/seams.h"

DisplaySeams& display_seams() {
    static DisplaySeams seams;
    return seams;
}

const char* const* display_seams_missing(int* count) {
    static const char* names[sizeof(DisplaySeams) / sizeof(void*) + 1];
    [[maybe_unused]] const DisplaySeams& seams = display_seams();
    int n = 0;
#define SEAM(name) \
    if (!seams.name) names[n++] = #name;
    SEAM(scan_percent)
    SEAM(accepts_orders)
    SEAM(loadout_item)
    SEAM(loadout_set)
    SEAM(cargo_count)
    SEAM(cargo_add)
    SEAM(has_weapon_pods)
    SEAM(is_carrier_hardpoint_slot)
    SEAM(is_special_weapon_slot)
    SEAM(item_class_index)
    SEAM(weapon_name)
    SEAM(loadout_empty)
    SEAM(skybox_update)
    SEAM(stars_draw)
    SEAM(planet_time_of_day)
    SEAM(planet_detail_level)
    SEAM(particles_draw)
    SEAM(hyperspace_tunnel_draw)
    SEAM(sun_flare_draw)
    SEAM(cockpit_draw)
    SEAM(status_panel_draw)
    SEAM(docs_viewer_draw)
    SEAM(hud_menus_tick)
    SEAM(hot_zone_overlay)
#undef SEAM
    *count = n;
    return names;
}
