#include "mission/tacops/tacops_draw.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/hud/hud_conventions.h"
#include "display/hud/layouts/lower_frames.h"
#include "display/seams.h"
#include "display/targeting/radar_contacts.h"
#include "display/view_state.h"
#include "display/world/draw_all.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/scene/shader_manager.h"
#include "engine/gfx/scene/world_pass.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/terrain/bridge/terrain_bridge.h"
#include "engine/terrain/ground_query.h"
#include "engine/terrain/pte_records.h"
#include "engine/terrain/pte_state.h"
#include "mission/tacops/tacops_input.h"
#include "mission/tacops/tacops_panels.h"
#include "mission/tacops/tacops_state.h"
#include "mission/tacops/tacops_units.h"
#include "mission/tacops/tacops_view.h"
#include "shell/game_clocks.h"
#include "shell/redraw.h"
#include "shell/run_mode.h"
#include "shell/window_proc.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

namespace {

constexpr double kGridSpacing = 33554432.0;  // 2^25
constexpr int kGridHalfLines = 32;
constexpr float kFarPlane = 80000000.0f;
constexpr uint32_t kMzoneRevealMs = 4000;

int32_t g_last_refresh = 0;

void space_grid() {
    const uint32_t t5 = tacops.map_clock >> 5;
    const double z = tacops.camera.z, e = kGridSpacing, reach = kGridHalfLines * kGridSpacing;
    for (int j = -kGridHalfLines; j <= kGridHalfLines; ++j) {
        const int palette = tacops_grid_palette(j, t5);
        if (palette < 0) continue;
        const uint32_t c = tacops_palette(palette);
        tacops_world_line({j * e, -reach, z}, {j * e, reach, z}, c);
        tacops_world_line({-reach, j * e, z}, {reach, j * e, z}, c);
    }
}

// A square from its centre growing to full size over `steps` steps.
void growing_box(double x0, double x1, double y0, double y1, double z, int step, int steps, uint32_t c) {
    const double f = std::clamp(step, 0, steps) / double(steps);
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double hx = (x1 - x0) / 2 * f, hy = (y1 - y0) / 2 * f;
    const vec3d a{cx - hx, cy - hy, z}, b{cx + hx, cy - hy, z}, d{cx + hx, cy + hy, z}, e{cx - hx, cy + hy, z};
    tacops_world_line(a, b, c);
    tacops_world_line(b, d, c);
    tacops_world_line(d, e, c);
    tacops_world_line(e, a, c);
}

std::string upper(const char* s) {
    std::string u = s ? s : "";
    for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return u;
}

int mzone_palette(const mzone_record& z) {
    // The first scene naming a base decides.
    for (const scene_record& s : z.scenes) {
        if (!s.templ) continue;
        const std::string name = upper(s.templ->name);
        if (name.find("BASE_") != std::string::npos) return 11;
        if (name.find("_MBASE") != std::string::npos || name.find("_NBASE") != std::string::npos) return 4;
    }
    return 14;
}

void planet_map(const planet_def& planet, double h) {
    const double z = tacops.camera.z;
    const uint32_t t6 = tacops.map_clock >> 6;
    // Surface regions appear one by one, growing over eight steps.
    int k = 1;
    for (const pte_region& r : planet.regions) {
        if (static_cast<uint32_t>(k) < t6) {
            growing_box((h - r.first_row * kMzoneSize) / 2, (h - r.last_row * kMzoneSize) / 2,
                        r.first_column * kMzoneSize - h, r.last_column * kMzoneSize - h, z,
                        static_cast<int>(t6) - k, 8, tacops_palette(10));
        }
        ++k;
    }
    const int step = tacops.map_clock > kMzoneRevealMs ? static_cast<int>((tacops.map_clock - kMzoneRevealMs) / 192) : -1;
    int index = 0;
    for (const mzone_record& m : planet.mzones) {
        const double x0 = (h - m.row * kMzoneSize - kMzoneSize) / 2, x1 = (h - m.row * kMzoneSize) / 2;
        const double y0 = m.column * kMzoneSize - h, y1 = y0 + kMzoneSize;
        const vec3d centre{(x0 + x1) / 2, (y0 + y1) / 2, z};
        int sx = 0, sy = 0;
        if (tacops_project(centre, &sx, &sy)) tacops_add_marker(sx, sy, index, 0, kMarkMzone, centre);
        if (step >= 0) {
            const int own = step - index % 62;
            if (own >= 0) growing_box(x0, x1, y0, y1, z, own, 24, tacops_palette(mzone_palette(m)));
        }
        ++index;
    }
}

void mzone_scenes(double h) {
    if (!tacops.mzone) return;
    const uint32_t t6 = tacops.map_clock >> 6;
    int n = 0;
    for (const scene_record& s : tacops.mzone->scenes) {
        const double half = s.templ ? std::max(s.templ->x_max - s.templ->x_min, s.templ->z_max - s.templ->z_min) / 2
                                    : 1600.0;
        const double cx = h - s.z, cy = s.x - h;  // planet coordinates to world
        const vec3d centre{cx, cy, 0.0};
        int sx = 0, sy = 0;
        if (tacops_project(centre, &sx, &sy)) tacops_add_marker(sx, sy, s.id, 0, kMarkScene, centre);
        if (t6 >= static_cast<uint32_t>(n + 1)) {
            const int grown = static_cast<int>(t6) - n - 1;
            const std::string name = upper(s.templ ? s.templ->name : "");
            int palette = name.find("SBASE") != std::string::npos   ? 11
                          : name.find("MBASE") != std::string::npos ? 4
                                                                    : 15;
            if (!hud_blink) palette = 0;
            if (grown < 24) palette = 71 + grown;
            growing_box(cx - half, cx + half, cy - half, cy + half, 0.0, grown, 24, tacops_palette(palette));
        }
        ++n;
    }
}

void planet_surface(region* r) {
    tacops.view_mode = tacops_surface_view_mode(tacops.zoom);
    if (tacops.view_mode == kTacopsMzoneMap) tacops.zoom = kMzoneZoom;
    if (!pte_state.current_planet) pte_prepare_ground(r, nullptr);
    tacops.zoom = std::min(tacops.zoom, pte_surface_extent());
    const planet_def* planet = pte_state.current_planet;
    if (!planet) return;
    const double h = tacops_planet_half();
    if (tacops.view_mode == kTacopsPlanetMap) {
        tacops.camera = {-0.15 * tacops.zoom, 0.0, tacops.camera.z};
        if (tacops_display_flags & kShowPlanetPicture) tacops.camera.z = pte_ground_height(tacops.camera);
        tacops_build_view();
        growing_box(-h / 2, h / 2, -h, h, tacops.camera.z, 1, 1, tacops_palette(9));
        planet_map(*planet, h);
        return;
    }
    if (local_player) pte_update_surface(r, tacops_view.frame.axes, true, tacops.view_mode == kTacopsScene);
    tacops.camera.z = pte_ground_height(tacops.camera);
    if (tacops.mzone) {
        tacops.mzone_west = static_cast<int>(tacops.mzone->column * kMzoneSize - h);
        tacops.mzone_north = static_cast<int>(h - tacops.mzone->row * kMzoneSize);
        tacops.mzone_valid = true;
    }
    tacops_build_view();
    const double half = kMzoneSize / 2;
    growing_box(tacops.camera.x - half, tacops.camera.x + half, tacops.camera.y - half, tacops.camera.y + half,
                tacops.camera.z, 1, 1, tacops_palette(9));
    mzone_scenes(h);
}

void world_pass(region* r) {
    view_state& v = views();
    view_placement = tacops_view.frame;
    eye_position = tacops_view.eye;
    if (g_gfx) {
        kvMatrix identity;
        g_gfx->SetWVM(identity);
        g_gfx->SetMWM(identity);
        g_gfx->SetState(GfxState_ZEnable, 1);
        draw_world_3d(r);
        g_gfx->SetState(GfxState_ZEnable, 0);
    }
    v.camera_yaw = tacops.heading;
    v.camera_roll = tacops.roll;
    v.camera_pitch = tacops.pitch;
    if (display_seams().particles_draw) display_seams().particles_draw();
}

void stalks(bool planetary) {
    for (int i = 0; i < radar_contact_count; ++i) {
        object_head* o = radar_contacts[i].object;
        if (!o) continue;
        dynamic* d = static_cast<dynamic*>(o);
        if (planetary && !tacops_unit_visible(d)) continue;
        tacops_stalk s;
        s.a = (o->flags & kDynFull) ? d->position_at(sim_clock) : o->position;
        s.colour = tacops_palette(radar_contacts[i].colour);
        s.foot = planetary;
        s.foot_half = 4.0f;
        s.line = true;
        tacops_draw_stalk(s);
    }
}

}  // namespace

int tacops_grid_palette(int j, uint32_t t5) {
    const int reach = static_cast<int>(std::min<uint32_t>(t5, 1000)) * 2;
    const int aj = std::abs(j);
    if (aj > reach) return -1;
    return reach - aj < 16 ? 159 - (reach - aj) : 106;
}

int tacops_surface_view_mode(float zoom) {
    int mode = kTacopsPlanetMap;
    if (zoom <= 819200.0f) mode = tacops_next_view_mode(mode);
    if (zoom <= 25600.0f) mode = tacops_next_view_mode(mode);
    return mode;
}

void tacops_draw(int frame_ms) {
    region* r = tacops_region;
    if (!r) return;
    view_state& v = views();
    v.view_fov = 60.0f;
    v.watched_region = r;
    tacops.map_clock += static_cast<uint32_t>(frame_ms);
    tacops_camera_keys(frame_ms);
    const bool surface = r->surface != 0;
    if (tacops.view_mode == kTacopsPlanetMap || tacops.view_mode == kTacopsMzoneMap) {
        tacops.tracked = nullptr;
        tacops_top_down();
        if (tacops.view_mode == kTacopsPlanetMap) tacops.camera = {-0.01 * tacops.zoom, 0.0, 0.0};
    } else if (tacops.tracked) {
        tacops.camera = tacops.tracked->position_at(sim_clock);
    }
    if (tacops_click_mode == kTacopsSetPosition) tacops.pitch = kTacopsTopDownPitch;
    if (tacops.view_mode <= kTacopsMzoneMap) tacops_stop_sounds();

    render_origin_follow(v.render_origin, tacops.camera);
    camera_position = v.render_origin;
    tacops_build_view();
    clip_full_screen();
    if (g_gfx) {
        GfxViewport port;
        port.width = g_gfx->width;
        port.height = g_gfx->height;
        port.fov = 60.0f;
        port.znear = surface ? 0.6f : 10.0f;
        port.zfar = kFarPlane;
        g_gfx->SetViewport(0, port);
        g_gfx->SelectViewport(0);
        g_gfx->GetPM(g2d_projection);
    }
    kvShaderManager& shaders = kvShaderManager::Instance();
    shaders.BeginHdr();
    g2d_clear_screen();
    if (g_gfx) {
        g_gfx->SetState(GfxState_ZEnable, 0);
        g_gfx->SetState(GfxState_Lighting, 0);
        g_gfx->SetState(GfxState_FogEnable, 0);
    }
    if ((!surface || tacops.view_mode <= kTacopsPlanetMap) && display_seams().stars_draw)
        display_seams().stars_draw(r, tacops_view.frame, 0);

    region_refresh_objects(r, sim_clock - g_last_refresh);
    g_last_refresh = sim_clock;
    tacops.pick_count = 0;
    radar_contact_count = -1;
    radar_build_contacts(r);

    if (!surface && (tacops_display_flags & kShowGrid)) space_grid();
    if (surface) planet_surface(r);

    if ((tacops_display_flags & kShowWorld) && (tacops.view_mode == kTacopsScene || !surface)) world_pass(r);
    shaders.EndHdr(surface ? 2.6f : 1.2f);

    tacops_draw_units(surface);
    if (tacops.view_mode != kTacopsPlanetMap) {
        if (tacops_display_flags & kShowGrid) stalks(surface);
        if (tacops_display_flags & kShowRoutes) tacops_draw_routes();
    }
    tacops_draw_map_panel();

    tacops.mouse.x = mouse_x;
    tacops.mouse.y = mouse_y;
    tacops.mouse.buttons = mouse_buttons;
    menu_view = kViewNone;
    hud_menus_tick();
    if (display_seams().hot_zone_overlay) display_seams().hot_zone_overlay();
}
