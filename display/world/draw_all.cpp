/*
 * Draws one frame: draw_all picks the region and the eye, from the external camera or the player's
 * craft, and then runs sky, objects, world pass, effects, cockpit, HDR end, panel and overlays in
 * that order. The helpers fill the shared view_state in turn. The eye and axes must be found
 * before view_from_player reads them, and settle_view_rotation comes last because it replaces the
 * axes with the row matrix the drawing uses. The last region drawn and the refresh clock persist
 * between frames, so the palette reloads on a region change and objects advance by elapsed time.
 */
#include "display/world/draw_all.h"

#include <cmath>
#include <cstdlib>

#include "display/camera.h"
#include "display/cockpit/cockpit_view.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_state.h"
#include "display/hud/layouts/lower_frames.h"
#include "display/hud/layouts/status_panel.h"
#include "display/seams.h"
#include "display/view_rules.h"
#include "scene/view_state.h"
#include "display/world/object_debug_info.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/math/frame_matrix.h"
#include "scene/shader_manager.h"
#include "scene/world_pass.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "platform/clock.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/game_clocks.h"
#include "shell/palette.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/vec_math.h"

void (*draw_all_step_probe)(draw_step) = nullptr;

namespace {

constexpr double kRenderOriginJump = 30000.0;
constexpr float kFarPlane = 90000.0f;
constexpr int kTextColourWhite = 15;

region* g_previous_region = nullptr;  // the palette follows the region drawn
int32_t g_last_refresh = 0;
bool g_refreshed = false;

// Milliseconds since the last refresh of the region's objects.
int32_t refresh_step() {
    const int32_t now = sim_clock;
    // The first call gives 0, as there is no earlier refresh to measure from: calls at sim_clock
    // 5000 and 5016 return 0 and then 16.
    const int32_t step = g_refreshed ? now - g_last_refresh : 0;
    g_refreshed = true;
    g_last_refresh = now;
    return step;
}

// The station's eye: the view axes and the eye's offset from the craft. A
// person looks with the head turned on the body; a gunner from over the
// barrels along them.
void eye_from_player(view_state& v) {
    player_ship* craft = player_craft;
    // A gunner's eye and axes both come from gun_mount_eye. When it answers false it has changed
    // neither, so this station eye stands and the axes become the craft's own.
    vec3d eye = station_eye_vector(*craft, v.view_slot);
    if (craft->is_on_foot) onfoot_view_axes(*craft, &v.view_placement.axes);
    else if (!gun_mount_eye(*craft, &eye, &v.view_placement.axes)) v.view_placement.axes = craft->placement.axes;
    // The offset is turned by the body's axes, not the view axes, so turning the head changes
    // where a person looks without moving the eye.
    vec3d_rotate(&v.eye_offset, eye, craft->placement.axes);
}

// The view settled on the player's craft: its position, the HUD's attitude
// and the view direction's turn.
void view_from_player(view_state& v) {
    player_ship* craft = player_craft;
    vec3d at;
    craft->display_position(at, sim_target);
    v.camera_fixed_position = at;
    v.view_focus = at;
    // The attitude is read before view_turn, so the HUD shows how the craft lies and not which way
    // the player is looking.
    hud_attitude_update(craft, v.view_placement);
    v.hud_horizon_y = view_turn(&v.view_placement, v.view_slot, g_gfx ? g_gfx->height : 480);
    // Zoomed, or through the vision device, the person looks along the aim.
    const bool vision_on = hud_switches(craft).vision_on != 0;
    // This runs after view_turn because it rebuilds the axes; in the other order the finished aim
    // would be turned once more.
    if (v.view_slot == kViewOnFoot && craft->is_on_foot && (v.view_zoom != 1.0f || vision_on))
        onfoot_aim_axes(*craft, vision_on, &v.view_placement.axes);
}

// Rows side, up, forward from the columns forward, side, up, and the view's
// translation to the eye.
void settle_view_rotation(view_state& v) {
    // Column 1 (side) becomes row 0, column 2 (up) row 1 and column 0 (forward) row 2: the first
    // row is a.m[1], a.m[4], a.m[7].
    const mat3 a = v.view_placement.axes;
    mat3 rows;
    for (int c = 0; c < 3; ++c) {
        rows.m[0 + c] = a.m[3 * c + 1];
        rows.m[3 + c] = a.m[3 * c + 2];
        rows.m[6 + c] = a.m[3 * c + 0];
    }
    v.view_placement.axes = rows;
    // The eye is the focus minus the offset, so this sum is the eye's place from the render
    // origin, negated. With focus x 100, offset x -2 and origin x 90, the eye is at 102 and the
    // sum is -2 - 100 + 90 = -12. It is then turned into the new rows.
    vec3d_rotate(&v.view_placement.origin, vec3d_add(vec3d_sub(v.eye_offset, v.view_focus), v.render_origin), rows);
}

void step_done(draw_step step) {
    if (draw_all_step_probe) draw_all_step_probe(step);
}

// The tick is made here, and draw_all calls this while the switch is on, so frames drawn with the
// line hidden are not counted by this path.
void statistics_lines() {
    frame_stats_tick(platform::now_ms());
    clip_full_screen();
    std::string line;
    line += frame_stats_text();
    if (debug_log) {
        char lod[24];
        const int level = display_seams().planet_detail_level ? display_seams().planet_detail_level() : 0;
        // A higher detail level shows as a lower number: level 3 prints LOD 5, and level 0 or no
        // planet hook prints LOD 8.
        std::snprintf(lod, sizeof lod, " LOD %d", 8 - level);
        line += lod;
    }
    g2d_text_pal(line.c_str(), g_gfx ? g_gfx->width : 640, 0, g2d_text_right, 0, kTextColourWhite, false);
}

}  // namespace

bool render_origin_follow(vec3d& origin, const vec3d& focus) {
    const vec3d d = vec3d_sub(focus, origin);
    // A focus exactly 30000 away still keeps the old origin. A move goes straight to the focus, so
    // the next one needs another full 30000 of travel.
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= kRenderOriginJump) return false;
    origin = focus;
    return true;
}

world_projection world_projection_for(bool surface, int view_slot, bool on_foot, float zoom) {
    world_projection p{60.0f, surface ? 0.6f : 2.0f};
    if (view_slot == kViewOnFoot && on_foot) {
        p.znear = 0.05f;
        p.fov = 85.0f / zoom;
    }
    // The zoom test comes last so that it overrides the on-foot near plane. On foot, zoom 1 gives
    // 85 degrees and 0.05, zoom 2 gives 42.5 degrees and 0.6. In other views zoom leaves the field
    // of view at 60.
    if (zoom != 1.0f) p.znear = 0.6f;
    return p;
}

extern "C" void draw_all() {
    view_state& v = views();
    DisplaySeams& s = display_seams();
    v.view_fov = 60.0f;
    if (v.camera_mode != kCameraSpectator) v.spectator_region = nullptr;
    region* r = v.watched_region ? v.watched_region : player_craft ? player_craft->region : nullptr;
    if (!r) {
        fatal_error("NULL region in draw_all()");
        game_shutdown();
        std::exit(1);
    }
    v.eye_offset = vec3d{};
    dynamic* subject = v.camera_subject;
    if (v.camera_external && subject) {
        r = subject->region ? subject->region : r;
        v.view_placement.axes = subject->placement.axes;
        v.view_placement.origin = subject->position_at(sim_clock);
    } else {
        eye_from_player(v);
    }
    // The static camera (the strike view) looks at its point with or without
    // a subject; the kinds that follow a subject need one.
    if (v.camera_external && (subject || v.camera_mode == kCameraStatic)) r = camera_frame_view(r);
    else view_from_player(v);
    // The region is tested again because camera_frame_view may have replaced it since the first
    // test.
    if (!r) {
        fatal_error("NULL region in draw_all()");
        game_shutdown();
        std::exit(1);
    }
    // The focus must be settled before this call, and the view translation is worked out after it,
    // since settle_view_rotation measures the eye from this origin.
    render_origin_follow(v.render_origin, v.view_focus);
    if (r != g_previous_region) palette_load(false);
    g_previous_region = r;
    settle_view_rotation(v);
    clip_full_screen();

    const bool world_drawn = !(v.personnel_scanner_shown && v.view_slot == 0);
    // Without a device the frame ends here, with the view state, the HUD attitude and the
    // palette's region already brought up to date.
    if (!g_gfx) return;
    g_gfx->SetState(GfxState_CullMode, 3);
    const bool on_foot = player_craft && player_craft->is_on_foot;
    const world_projection proj = world_projection_for(r->surface != 0, v.view_slot, on_foot, v.view_zoom);
    v.view_fov = proj.fov;
    GfxViewport port;
    port.width = g_gfx->width;
    port.height = g_gfx->height;
    port.fov = proj.fov;
    port.znear = proj.znear;
    port.zfar = kFarPlane;
    g_gfx->SetViewport(0, port);
    g_gfx->SelectViewport(0);
    // SelectViewport has just made viewport 0's projection the current one, so this hands the 2D
    // code the same projection the world is drawn with.
    g_gfx->GetPM(g2d_projection);

    kvShaderManager& shaders = kvShaderManager::Instance();
    shaders.BeginHdr();
    g2d_clear_screen();
    g_gfx->SetState(GfxState_FogEnable, 0);
    g_gfx->SetState(GfxState_Lighting, 0);
    g_gfx->SetState(GfxState_ZEnable, 0);
    g_gfx->SetState(GfxState_ZWriteEnable, 1);
    g_gfx->SetState(GfxState_Ambient, -2);
    g2d_textures_off();
    step_done(draw_step::view);

    view_placement = v.view_placement;
    camera_position = v.render_origin;
    eye_position = vec3d_sub(v.view_focus, v.eye_offset);
    if (world_drawn) {
        if (r->surface) {
            palette_pulse();
            if (s.planet_time_of_day) s.planet_time_of_day(game_minute_count);
        } else if (s.skybox_update) {
            s.skybox_update(v.view_placement, r);
        }
        if (s.stars_draw) s.stars_draw(r, v.view_placement, 0);
        step_done(draw_step::sky);
        g_gfx->SetState(GfxState_ZEnable, 1);
        g_gfx->SetState(GfxState_ZWriteEnable, 1);
        region_refresh_objects(r, refresh_step());
        step_done(draw_step::objects);
        // Fog starts off for the world pass. The value that pass leaves behind is read before the
        // pop and pushed again below, so particles and the tunnel are drawn with the world's fog,
        // while the outer fog state comes back afterwards.
        g_gfx->PushState(GfxState_FogEnable, 0);
        const vec3d saved_origin = v.render_origin;
        kvMatrix identity;
        g_gfx->SetWVM(identity);
        g_gfx->SetMWM(identity);
        draw_world_3d(r);
        step_done(draw_step::world_pass);
        const int fog = g_gfx->states[GfxState_FogEnable].value;
        g_gfx->PopState(GfxState_FogEnable);
        g2d_textures_on();
        if (debug_log) {
            if (v.camera_external && subject && !v.hud_hidden)
                draw_object_debug_info(subject, fmul_div(12.0f, float(g_gfx->height), 480.0f), "SHIP");
            // Holding both buttons of mask 3 tints the screen by the mouse's place across it: 0 at
            // the left edge, 32 at half the width.
            if ((mouse_buttons & 3) == 3) g2d_screen_tint(mul_div(mouse_x, 64, g_gfx->width));
        }
        g_gfx->PushState(GfxState_FogEnable, fog);
        g_gfx->PushWVM();
        kvMatrix view_world;
        g2d_placement_matrix(view_world, v.view_placement);
        g_gfx->SetWVM(view_world);
        if (s.particles_draw) s.particles_draw();
        if (s.hyperspace_tunnel_draw) s.hyperspace_tunnel_draw();
        g_gfx->PopWVM();
        g_gfx->PopState(GfxState_FogEnable);
        v.render_origin = saved_origin;
        step_done(draw_step::effects);
    } else {
        g2d_textures_on();
    }
    // An ordinary cockpit is drawn before EndHdr and so goes through the HDR pass with the world;
    // the alternate style is drawn after it, in place of the status panel.
    if (v.hud_style != kHudAlternate) cockpit_draw(r, v.view_placement);
    if (s.sun_flare_draw) {
        kvMatrix view_world;
        g2d_placement_matrix(view_world, v.view_placement);
        s.sun_flare_draw(view_world);
    }
    step_done(draw_step::cockpit);
    shaders.EndHdr(r->surface ? 2.6f : 1.2f);
    step_done(draw_step::hdr);
    if (v.hud_style == kHudAlternate)
        cockpit_draw(r, v.view_placement);
    else
        hud_draw_status_panel(v.view_placement, r);
    step_done(draw_step::panel);
    if (s.docs_viewer_draw) s.docs_viewer_draw();
    menu_view = v.view_slot;  // a changed view pumps no menu in its first frame
    hud_menus_tick();
    if (s.hot_zone_overlay) s.hot_zone_overlay();
    if (frame_stats_on) statistics_lines();
    step_done(draw_step::overlays);
}
