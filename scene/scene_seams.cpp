// The hooks start empty; their owners install them.
#include "scene/scene_seams.h"

// The table is made at the first call, so an owner can install its hook during start-up whatever
// the initialisation order.
SceneSeams& scene_seams() {
    static SceneSeams seams;
    return seams;
}

// The list is shared and rewritten at each call, so read no more than count names. A new hook
// needs its own SEAM line here.
const char* const* scene_seams_missing(int* count) {
    static const char* names[sizeof(SceneSeams) / sizeof(void*) + 1];
    [[maybe_unused]] const SceneSeams& seams = scene_seams();
    int n = 0;
#define SEAM(name) \
    if (!seams.name) names[n++] = #name;
    SEAM(effects_init)
    SEAM(effects_release)
    SEAM(override_shader_set)
    SEAM(override_shader)
    SEAM(skybox_exists)
    SEAM(planet_draw)
    SEAM(planet_nearest_depth)
    SEAM(planet_local_time)
    SEAM(surface_scene)
    SEAM(precipitation_show)
    SEAM(weather_loops_stop)
    SEAM(weather_draw)
    SEAM(weapon_visuals)
    SEAM(own_view)
    SEAM(player_craft_in_range)
    SEAM(on_foot_item_in_hand)
    SEAM(view_enhanced)
    SEAM(rendering_disabled)
#undef SEAM
    *count = n;
    return names;
}
