#include "builds/wiring/drawing/space_scenery_wiring.h"

#include "builds/hook_chain.h"

#include "display/seams.h"
#include "scene/scene_seams.h"
#include "scene/world_pass.h"
#include "scene/terrain/space/planet_draw.h"
#include "scene/terrain/space/planet_sphere.h"
#include "scene/terrain/space/region_sky.h"
#include "scene/terrain/space/star_field.h"
#include "shell/seams.h"
#include "world/regions/region.h"

namespace {
void (*reset_before)() = nullptr;
}

void install_space_scenery() {
    // The sky box remembers its region: it goes with the world's regions.
    add_to(shell_seams.world_reset, reset_before, +[] {
        skybox_delete();
        if (reset_before) reset_before();
    });
    shell_seams.stars_init = stars_init;
    // The meshes come with the world's other device objects, after the first frame.
    shell_seams.planet_init = planet_bitmaps_init;
    shell_seams.planet_texture_cache_reset = planet_texture_cache_reset;
    DisplaySeams& d = display_seams();
    d.skybox_update = skybox_update;
    d.stars_draw = [](region* r, const placement& view, int) {
        // A planet surface has no sky box: the next frame in space makes a new one.
        if (r && r->surface) skybox_delete();
        stars_draw(r, view);
    };
    d.planet_detail_level = [] { return planet_player_lod; };
    d.planet_globe_draw = planet_draw_hud;
    SceneSeams& s = scene_seams();
    s.skybox_exists = skybox_exists;
    s.planet_draw = planet_draw;
    s.planet_nearest_depth = [](object_head* body) { return planet_ring_near_depth(body, false, view_placement); };
}
