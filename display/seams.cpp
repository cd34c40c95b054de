// The hooks start empty; their owners install them.
#include "display/seams.h"

// The static is built on the first call, so owners can install their hooks in any order, even from
// other static initialisers. Callers share one set by reference, and a hook installed through it
// is there for the next reader.
DisplaySeams& display_seams() {
    static DisplaySeams seams;
    return seams;
}

// The returned array is static: each call overwrites it from the front, and names from an earlier,
// longer result can remain past the count. Read only the first count entries, and pass a non-null
// count.
const char* const* display_seams_missing(int* count) {
    static const char* names[sizeof(DisplaySeams) / sizeof(void*) + 1];
    [[maybe_unused]] const DisplaySeams& seams = display_seams();
    int n = 0;
// The macro relies on the locals seams, names and n, and stores the hook's own identifier as text.
// A hook is reported only if it has a line below, and the result follows the order of those lines.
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
    SEAM(object_label)
    SEAM(race_code)
    SEAM(caste_code)
    SEAM(loadout_empty)
    SEAM(short_label)
    SEAM(full_label)
    SEAM(mode_text)
    SEAM(rank_title)
    SEAM(game_datetime)
    SEAM(player_figures)
    SEAM(gun_ready)
    SEAM(has_gun)
    SEAM(can_fire)
    SEAM(carrier_pods_or_mines)
    SEAM(carrier_cloak)
    SEAM(carrier_device_ready)
    SEAM(carrier_item_count)
    SEAM(carrier_system_level)
    SEAM(reactor_output)
    SEAM(carrier_system_integrity)
    SEAM(own_gear_holds)
    SEAM(crew_portrait)
    SEAM(crew_messages)
    SEAM(chat_view_state)
    SEAM(chat_field)
    SEAM(priority_slot)
    SEAM(menu_open)
    SEAM(menus_pump)
    SEAM(ground_height)
    SEAM(local_time)
    SEAM(hot_zones_update)
    SEAM(zone_table)
    SEAM(zone_hover)
    SEAM(take_detail_request)
    SEAM(compass_draw)
    SEAM(fp_map_draw)
    SEAM(missile_lock_draw)
    SEAM(centre_display)
    SEAM(left_display)
    SEAM(right_display)
    SEAM(craft_slot_colour)
    SEAM(skybox_update)
    SEAM(stars_draw)
    SEAM(planet_time_of_day)
    SEAM(planet_detail_level)
    SEAM(planet_globe_draw)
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
