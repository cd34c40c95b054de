#include "builds/wiring/drawing/terrain_render_wiring.h"

#include "builds/hook_chain.h"
#include "display/hud/instruments/hud_state.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "scene/scene_seams.h"
#include "engine/gfx/seams.h"
#include "frontend/seams.h"
#include "scene/terrain/bridge/surface_names.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/patch_grid.h"
#include "scene/terrain/render/shader_set.h"
#include "scene/terrain/render/surface_scene.h"
#include "scene/terrain/render/terrain_render.h"
#include "scene/terrain/render/terrain_renderer.h"
#include "shell/config/customized_config.h"
#include "motion/transit/transit_view.h"
#include "shell/seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

void (*start_before)() = nullptr;
void (*shutdown_before)() = nullptr;
void (*tables_reset_before)() = nullptr;

// The region the frame draws: the watched camera subject's, the watched
// region, or the player's craft's (as the frame's world drawing picks it).
region* drawn_region() {
    const view_state& v = views();
    if (v.camera_external && v.camera_subject && v.camera_subject->region) return v.camera_subject->region;
    if (v.watched_region) return v.watched_region;
    return player_craft ? player_craft->region : nullptr;
}

// The terrain's clock from the frame's game minutes and the world's
// time-of-day offset, in the viewed planet's day; midnight while the player
// on foot looks through the IVM.
void planet_time_of_day(int minutes) {
    const region* r = drawn_region();
    const uint32_t day = r && r->link_entry ? r->link_entry->body_value : 0;
    if (day == 0) return;
    if (views().view_slot == kViewOnFoot && player_craft && player_craft->is_on_foot) {
        const hud_craft_switches& h = hud_switches(player_craft);
        if (h.vision_on && h.vision_kind == 3) {
            pte2SetTimeOfDay(0);
            return;
        }
    }
    const uint32_t t = static_cast<uint32_t>(minutes) + static_cast<uint32_t>(seam_script_time_offset());
    pte2SetTimeOfDay(static_cast<int>(t % day));
}

// The local minute at a world point of the viewed planet, -1 off it.
int planet_local_time(double x, double y) {
    int minute = 0;
    return pte_local_time(drawn_region(), x, y, &minute) ? minute : -1;
}

// What the options screen's apply changes at once; the view radius waits
// for the next start of the engine.
void apply_quality_settings() {
    pte4GetShaders().water_reflection = pte4WaterReflectionFromSetting(g_config.GetString("WaterReflection"));
    pte4SetCloudQuality(pte4CloudQualityFromSetting(g_config.GetString("PteCloudQuality")));
}

void (*display_settings_before)() = nullptr;

void apply_display_settings() {
    display_settings_before();
    apply_quality_settings();
}

void start_engine() {
    start_before();
    pte_state.view_radius = pte2ViewRadiusFromSetting(g_config.GetString("TerrainVisibility"), pte_state.view_radius);
    apply_quality_settings();
}

void stop_engine() {
    pte2StopRenderer();
    shutdown_before();
}

void reset_tables() {
    pte2StopRenderer();
    tables_reset_before();
}

}  // namespace

void install_terrain_render() {
    add_to(shell_seams.pte_start, start_before, start_engine);
    add_to(shell_seams.pte_shutdown, shutdown_before, stop_engine);
    add_to(seam_session_tables_reset, tables_reset_before, reset_tables);
    add_to(seam_apply_display_settings, display_settings_before, apply_display_settings);
    g_gfx_d3d_seams.terrain_release = pte2ReleaseDeviceObjects;
    g_gfx_d3d_seams.terrain_create = pte2RestoreDeviceObjects;
    display_seams().planet_time_of_day = planet_time_of_day;
    scene_seams().planet_local_time = planet_local_time;
    scene_seams().surface_scene = [](const placement& view) {
        terrain_render.cloud_enabled = g_config.GetBool("PteCloudPlane") ? 1 : 0;
        // The objects keep the frame's viewport, the one the ground's depth is
        // laid with: the object depth range is fitted only in space, and on a
        // surface its near and far of 0 left the rest of the frame a
        // degenerate projection (a sun disc at the sun's antipode).
        uint8_t viewport_pending = 0;
        draw_surface_scene(drawn_region(), view, &viewport_pending);
    };
}
