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
#include "scene/view_state.h"
#include "display/hud/instruments/hud_state.h"
#include "display/world/draw_all.h"
#include "engine/gfx/gfx.h"
#include "scene/effects/effects_manager.h"
#include "scene/shader_manager.h"
#include "scene/world_pass.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/ground_query.h"
#include "scene/terrain/pte_records.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/space/planet_sphere.h"
#include "mission/tacops/tacops_input.h"
#include "mission/tacops/tacops_panels.h"
#include "mission/tacops/tacops_state.h"
#include "mission/tacops/tacops_units.h"
#include "mission/tacops/tacops_view.h"
#include "menus/menu_panel.h"
#include "menus/orders/order_state.h"
#include "menus/zones/hot_zones.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/redraw.h"
#include "shell/run_mode.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

constexpr double kGridSpacing = 33554432.0;  // 2^25
constexpr int kGridHalfLines = 32;
constexpr float kFarPlane = 80000000.0f;
constexpr uint32_t kMzoneRevealMs = 4000;

int32_t g_last_refresh = 0;
// The planet picture is loaded again after the MZONE and scene views.
bool g_picture_reload = true;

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

// A world point's screen position without the view cone's limits (the
// picture's corners may lie off screen).
bool project_unbounded(const vec3d& p, float* x, float* y) {
    const vec3d c = tacops_world_to_camera(p);
    if (c.z < 4.7683716e-7) return false;
    int sx = 0, sy = 0;
    g2d_project(c.x, c.y, c.z, &sx, &sy);
    *x = static_cast<float>(sx);
    *y = static_cast<float>(sy);
    return true;
}

// The planet's picture over its square, x (north-south) at half scale; north
// (+x) is the picture's top and east (+y) its right.
void planet_picture(const region_entry* entry, double h, double z) {
    if (!entry) return;
    if (g_picture_reload || !planet_texture_bitmaps[0] || planet_texture_owners[0] != entry) {
        planet_load_textures(*entry);
        planet_texture_owners[0] = entry;
        g_picture_reload = false;
        if (debug_log) debug_log_printf("Tacops palette %s\n", planet_texture_name(*entry, 0));
    }
    bitmap* picture = planet_texture_bitmaps[0];
    if (!picture) return;
    const vec3d corners[4] = {{h / 2, -h, z}, {h / 2, h, z}, {-h / 2, h, z}, {-h / 2, -h, z}};
    float c[8];
    for (int i = 0; i < 4; ++i)
        if (!project_unbounded(corners[i], &c[2 * i], &c[2 * i + 1])) return;
    g2d_textured_quad(c, -1.0f, -1.0f, float(picture->width - 1), float(picture->height - 1), picture, 0,
                      0xFFFFFFFFu);
}

// The climates' boundaries as lines of latitude and their names at the
// west edge, both hemispheres; the last (equatorial) climate's name once.
void climate_bands(const planet_type& type, double h, double z) {
    const int n = std::min(type.climate_count, kMaxClimates);
    if (n <= 0) return;
    const auto at = [&](int latitude) { return (h - h * latitude / 256.0) / 2.0; };
    int previous = 0;
    for (int i = 1; i < n; ++i) {
        const int b = (type.climates[i - 1].range_high + type.climates[i].range_low) / 2;
        for (double side : {1.0, -1.0})
            tacops_world_line({side * at(b), -h, z}, {side * at(b), h, z}, tacops_palette(11));
        const int m = (previous + b) / 2;
        for (double side : {1.0, -1.0})
            tacops_draw_label(type.climates[i - 1].name, {side * at(m), -h, z}, 5, 1, 0xFFFFFFFEu, -1);
        previous = b;
    }
    tacops_draw_label(type.climates[n - 1].name, {0.0, -h, z}, 5, 1, 0xFFFFFFFEu, -1);
}

// A line of longitude for every hour of local time, the planet turning under
// them; noon brightest.
void hour_meridians(const region& r, double h, double z) {
    static const int kGrey[9] = {80, 120, 160, 210, 255, 210, 160, 120, 80};
    const int64_t day = r.link_entry && r.link_entry->body_value ? r.link_entry->body_value : 1440;
    const int64_t offset = seam_script_time_offset ? seam_script_time_offset() : 0;
    const int now = static_cast<int>(((int64_t{pte2GetTimeOfDay()} + offset / 2) * 1440 / day % 1440 + 1440) % 1440);
    for (int m = 0; m < 1440; m += 60) {
        const double y = 2.0 * ((m - now + 1440) % 1440) * h / 1440.0 - h;
        tacops_world_line({-h / 2, y, z}, {h / 2, y, z}, 0xFF0000FFu);
        const uint32_t g = static_cast<uint32_t>(kGrey[m / 180]);
        char hour[8];
        std::snprintf(hour, sizeof hour, "%02i", m / 60);
        tacops_draw_label(hour, {-h / 2, y, z}, 8, 1, 0xFF000000u | g << 16 | g << 8 | g, -1);
    }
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
        if (tacops_display_flags & kShowPlanetPicture) planet_picture(r->link_entry, h, tacops.camera.z);
        if (planet->type) climate_bands(*planet->type, h, tacops.camera.z);
        hour_meridians(*r, h, tacops.camera.z);
        planet_map(*planet, h);
        return;
    }
    g_picture_reload = true;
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
    // The map runs no screen effects, which draw the lightning the world pass
    // queued: it goes with this frame, or the next flight frame would draw
    // every map frame's entry, over models that may be gone by then.
    kvEffectsManager::Instance().DropQueuedModels();
}

// The view holds while the region is the player's own, its parent, the one a
// menu opened, one the player watches, or one of the carrier's probes is in.
bool link_holds(const region* r) {
    const region* own = player_craft->region;
    if (r == own || (own && r == own->parent) || r == tacops_previous_region || (r->flags & kRegionWatched))
        return true;
    for (const probe_slot& p : player_ships[kSlotCarrier].probes)
        if (p.object && p.object->region == r) return true;
    return false;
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

// The map's mouse for the pass. What the buttons did between two passes
// (a person's click is short, a busy machine's frame is not) still reaches
// the map in order: a press where it went down, a release where it went up,
// wherever the pointer has gone since; each held until the map's input step
// has looked at it (the drawing may run more often). The hot zones, when
// they took the presses, pass on those that hit no zone.
constexpr int kMapSampleHoldDraws = 8;

void map_mouse_take(bool zones_took_presses) {
    tacops_mouse_state& m = tacops.mouse;
    if (menu_root) {
        // An open menu's clicks are its own, through the hot zones: the map
        // holds no button of its own that would keep them out.
        m.holding = m.release_waiting = false;
        m.x = mouse_x;
        m.y = mouse_y;
        m.buttons = 0;
        return;
    }
    // A few drawings at most: a frame whose key commands are locked never looks.
    if (m.holding && !m.looked && ++m.held_draws < kMapSampleHoldDraws) return;
    m.looked = false;
    m.holding = false;
    m.held_draws = 0;
    // The button a hot zone or a menu took stays theirs until it is let go,
    // which this pass may already see.
    tacops_mouse_take_click_latch();
    if (m.ignore_until_released && !(mouse_buttons & 3)) m.ignore_until_released = false;
    const auto show = [&](int x, int y, unsigned buttons, bool hold) {
        m.x = x;
        m.y = y;
        m.buttons = buttons;
        m.holding = hold;
    };
    if (m.release_waiting) {
        m.release_waiting = false;
        return show(m.release_x, m.release_y, mouse_buttons, true);
    }
    int press_x = mouse_x, press_y = mouse_y, release_x = mouse_x, release_y = mouse_y;
    // With no order waiting the hot zones take every press, this pass or
    // the next one they run in; an order waiting for the map keeps them out.
    unsigned pressed = 0;
    if (zones_took_presses)
        pressed = hot_zones_unclaimed_presses(&press_x, &press_y) & 3;
    else if (tacops_click_mode != kTacopsNoOrder)
        pressed = mouse_presses_take(&press_x, &press_y) & 3;
    const unsigned released = mouse_releases_take(&release_x, &release_y) & 3;
    if (pressed & ~mouse_buttons) {  // down and up again since the last pass
        m.release_waiting = true;
        m.release_x = (released & pressed) ? release_x : press_x;
        m.release_y = (released & pressed) ? release_y : press_y;
        return show(press_x, press_y, mouse_buttons | pressed, true);
    }
    if (released & m.buttons & ~mouse_buttons) return show(release_x, release_y, mouse_buttons, true);
    show(mouse_x, mouse_y, mouse_buttons | pressed, pressed != 0);
}

}  // namespace

int tacops_noise(const uint16_t* words, int words_count, int width, int height) {
    if (!words || words_count <= 0 || width <= 0) return 0;
    int index = std::rand() % words_count, bit = 0, points = 0;
    bool drawing = true;  // the runs alternate across rows
    g2d_poly noise;
    noise.set_palette_colour(255, 255);
    for (int y = 0; y < height; ++y) {
        if (std::rand() & 3) continue;
        for (int x = 0; x < width; drawing = !drawing) {
            const int end = std::min(width, x + std::rand() % width);
            for (; x < end; ++x) {
                if (!drawing) continue;
                if (words[index] >> bit & 1) noise.point(x, y), ++points;
                if (++bit == 16) bit = 0, index = (index + 1) % words_count;
            }
        }
    }
    return points;
}

void tacops_link_lost() {
    screen_flash_ms = 0;
    g2d_clear_screen();
    if (g_gfx) tacops_noise(random_table(), kRandomTableSize, g_gfx->width, g_gfx->height);
    pump_messages();
}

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
    if (local_player && player_craft && player_craft->region && !link_holds(r)) {
        tacops_region = player_craft->region;
        tacops_reset(true);
        tacops_object = nullptr;
        tacops.mouse.world_point = tacops.camera;
        tacops_link_lost();
        menu_view = kViewNone;
        hud_menus_tick();
        return;
    }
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
    const bool zones_took_presses = tacops_draw_map_panel();
    if (chat_log_on) hud_draw_chat_log();
    map_mouse_take(zones_took_presses);
    menu_view = kViewNone;
    hud_menus_tick();
    if (display_seams().hot_zone_overlay) display_seams().hot_zone_overlay();
}
