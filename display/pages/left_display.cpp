/*
 * Draws the left display: hud_left_display sets the clip, checks that the display is on and
 * powered, brings the stored page number into range and calls that page. The map page builds the
 * radar contacts first, then draws either the ground views or the space map. In space it sets a
 * grid facing the target, navigation contacts as dots seen from above, and the target's range and
 * speed. Zoom and page number live in the player's ship and are corrected there, so a correction
 * lasts beyond the drawing.
 */
#include "display/pages/left_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/hud/hud_conventions.h"
#include "display/pages/page_common.h"
#include "display/pages/map_zones.h"
#include "display/pages/surface_radar.h"
#include "display/seams.h"
#include "display/targeting/radar_contacts.h"
#include "display/targeting/target_marker.h"
#include "scene/terrain/bridge/terrain_map.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/run_mode.h"
#include "motion/collision.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/model_tags.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

const char* const kLabels[] = {"MAP", "WRS", "LOC", "PRS"};

// World positions are first taken relative to the render origin, then turned by the view's axes
// and moved by its origin.
vec3d view_point(const vec3d& world, const placement& view) {
    vec3d p;
    vec3d_rotate(&p, vec3d_sub(world, views().render_origin), view.axes);
    return vec3d_add(p, view.origin);
}

// A palette colour lifted by the shade on every channel: a contact above the
// craft shows darker, one below it brighter.
uint32_t shaded(int colour, int shade) {
    const uint32_t argb = g2d_palette_argb(colour, 255);
    uint32_t out = 0xff000000u;
    for (int shift : {0, 8, 16}) out |= uint32_t(std::min(255, int(argb >> shift & 0xff) + shade)) << shift;
    return out;
}

}  // namespace

void nav_map_grid(int left, int right, int top, int bottom, int colour) {
    const player_ship* me = player_craft;
    if (!me || !me->target) return;
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    // Lengths are pixels times 65536. On a display 200 wide g is 100 pixels and step is 20, so the
    // lines run from -100 to 100.
    const double g = 65536.0 * (cx - left), step = 65536.0 * (right - left) / 10;
    mat3 toward;
    // The grid stands square to the line to the target, so it tilts on the screen as the craft
    // turns relative to that line.
    basis_from_direction(&toward, vec3d_sub(me->target->position, me->position));
    g2d_poly p;
    p.set_palette_colour(colour, 255);
    // The grid is sized by the width alone and could run over the top and bottom of a lower
    // display.
    p.set_clip(true);
    // A point (u, v) of the plane across the line to the target, as the craft sees it.
    const auto at = [&](double u, double v, int* x, int* y) {
        vec3d world, own;
        vec3d_rotate(&world, vec3d(u, v, 0), toward);
        vec3d_unrotate(&own, world, me->placement.axes);
        *x = cx + int(own.y / 65536.0), *y = cy - int(own.x / 65536.0);
    };
    const auto line = [&](double u1, double v1, double u2, double v2) {
        int x1, y1, x2, y2;
        at(u1, v1, &x1, &y1);
        at(u2, v2, &x2, &y2);
        p.line(x1, y1, x2, y2);
    };
    for (int i = 0; i <= 10; ++i) {
        const double v = -g + i * step;
        line(v, -g, v, g);
        line(-g, v, g, v);
    }
    // Six chevrons lie along the u axis. The first has its tip at g and its ends near the middle;
    // the last has its tip near the middle and its ends near -g.
    for (int k = 0; k < 6; ++k) {
        const double t = g - k * step;
        line(t, 0, t - 5 * step, -g);
        line(t, 0, t - 5 * step, g);
    }
}

void hud_map_no_target(int left, int right, int top) {
    const uint32_t col = hud_text_colours(views().hud_hidden ? hud_colour() : kPalSteelBlue);
    g2d_text_pal("R 0", left + 1, top + hud_sy(12), 0, 0, col, false);
    g2d_text_pal("C 0", right - 1, top + hud_sy(12), g2d_text_right, 0, col, false);
}

void hud_map_target_readout(player_ship* me, object_head* o, int colour, int left, int right, int top,
                            const placement& view) {
    const vec3d to = vec3d_sub(o->position, me->position);
    char t[48];
    // The range runs from hull to hull and is red below 1000000, yellow from there on.
    const double dist = vec3d_length(to) - me->radius - o->radius;
    hud_format_range(t, sizeof t, "R ", dist);
    g2d_text_pal(t, left + 1, top + hud_sy(12), 0, 0, hud_text_colours(dist >= 1000000 ? kPalYellow : kPalBrightRed),
                 false);
    // The figure is the craft's own full speed, and the target's motion doesn't enter it. The
    // colour carries the direction: red when the velocity points away from the target.
    std::snprintf(t, sizeof t, "C %ld", long(vec3d_length(me->velocity)));
    g2d_text_pal(t, right - 1, top + hud_sy(12), g2d_text_right, 0,
                 hud_text_colours(vec3d_dot(to, me->velocity) < 0 ? kPalBrightRed : kPalYellow), false);
    const DisplaySeams& s = display_seams();
    // The flag must be tested before the cast, because the label callback takes a full dynamic
    // object.
    const char* label = (o->flags & kDynFull) && s.short_label ? s.short_label(static_cast<dynamic*>(o)) : nullptr;
    g2d_text_pal(label ? label : "", (left + right) / 2, top + 1, g2d_text_hcentre, 0, hud_text_colours(colour), false);
    hud_cals_set(o, me->position, view_point(o->position, view), colour, kMarkerSquare, 0, 1, 0, hud_draw_context != 0);
}

// The caller must have made sure that there is a player ship.
void nav_map_page(int left, int right, int top, int bottom, const placement& view) {
    player_ship* me = player_craft;
    // The contact list has to be built before the loop below reads it.
    radar_build_contacts(hud_view_region());
    if (me->approach_state == 1 || me->approach_state == 3)
        hud_cals_set(nullptr, me->position, view_point(me->approach_point, view), 15, kMarkerPlus, 0, 1, 0,
                     hud_draw_context != 0);
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    const bool wide = (g_gfx ? g_gfx->width : 640) >= 1024;
    const bool surface = me->region && me->region->surface;
    int& zoom = me->radar_zoom;
    // On the ground 19 is the last zoom step; larger values are written back as 19.
    if (surface && zoom > 18) zoom = 19;
    // Each zoom step halves the scale.
    const double scale = 1.0 / std::ldexp(1.0, zoom);
    if (surface) {
        // Zoomed out as far as it goes, the page shows the ground's map.
        if (zoom == 19) pte_draw_terrain_map(left, top, right, bottom);
        // The heading components have 30 fraction bits, so 1 << 30 gives a line of w + 2 pixels.
        // The product needs 64 bits, since even a small width would overflow 32.
        const int w = cx - left;
        g2d_line(cx, cy, cx + int(int64_t(w + 2) * me->hud_heading_y >> 30), cy - int(int64_t(w + 2) * me->hud_heading_x >> 30),
                 kPalYellow, true);
        nav_map_zones(left, right, top, bottom);
        if (zoom < 19) nav_surface_map(left, right, top, bottom, view);
        return;
    }
    nav_map_grid(left, right, top, bottom, 106);
    bool drawn = false, target_shown = false;
    int target_x = 0, target_y = 0;
    uint32_t target_argb = 0;
    const bool under_mouse = display_under_mouse(left, top, right, bottom);
    const int half = wide ? 2 : 1;
    for (int i = 0; i < radar_contact_count; ++i) {
        radar_contact& c = radar_contacts[i];
        object_head* o = c.object;
        if (!o) continue;
        // The space map shows navigation objects only, the target among them.
        if (!(dyn_type_code(static_cast<const dynamic*>(o)) & kCodeNavigation)) continue;
        const bool is_target = o == me->target && o != me;
        vec3d rel;
        vec3d_rotate(&rel, vec3d_sub(c.position, me->position), view.axes);
        // The map is seen from above: x runs to the right, z up the screen, and the height y shows
        // only in the shade.
        const int px = cx + int(rel.x * scale), py = cy - int(rel.z * scale);
        vec3d n;
        vec3d_normalize(&n, rel);
        // Level contacts get 40, one straight above 8, and one straight below 72, which is cut to
        // 63.
        const int shade = std::clamp(int(40 - 32 * n.y), 0, 63);
        if (is_target) {
            // This comes before the bounds test, so a target off the map still has its range and
            // speed shown. Without a target among the contacts the zero readout follows after the
            // loop.
            hud_map_target_readout(me, o, c.colour, left, right, top, view);
            drawn = true;
        }
        if (px <= left || px >= right || py <= top || py >= bottom) continue;
        if (under_mouse) c.screen_x = int16_t(px), c.screen_y = int16_t(py);
        const uint32_t argb = shaded(c.colour == kColourUnknown ? 135 : c.colour, shade);
        // The target's dot blinks (below); its tick stays.
        if (is_target) target_shown = true, target_x = px, target_y = py, target_argb = argb;
        else g2d_fill_box(px - half, py - half, px + half, py + half, argb, false);
        // The tick is ten pixels long for a level contact and shrinks to nothing for one straight
        // above or below.
        g2d_line_argb(px, py, px + int(10 * n.x), py - int(10 * n.z), argb, true);  // the way to it
    }
    if (!drawn) hud_map_no_target(left, right, top);
    if (target_shown && hud_blink_fast())
        g2d_fill_box(target_x - half, target_y - half, target_x + half, target_y + half, target_argb, false);
    char t[24];
    // Zoom 20 reads x64 and zoom 26 reads x1. The range test keeps the shift within an int;
    // outside it the factor reads x0.
    const int e = 26 - zoom;
    std::snprintf(t, sizeof t, "x%d", e >= 0 && e < 31 ? 1 << e : 0);
    g2d_text_pal(t, left + 1, bottom - 24, g2d_text_bottom, 0, hud_text_colours(kPalWhite), false);
}

void hud_left_display(int left, int right, int top, int bottom, const placement& view) {
    player_ship* me = player_craft;
    if (!me) return;
    clip_record saved;
    clip_rect_save(&saved);
    g2d_set_clip(left, top, right, bottom);
    if (me->nid_on) {
        display_focus_fill(left, top, right, bottom, me->display_focus == 1);
        // The content is drawn two pixels inside the edge of the focus fill.
        left += 2, right -= 2, top += 2, bottom -= 2;
        if (!display_powered(me, 6)) {
            display_malfunction(left, top, right, bottom);
        } else {
            int8_t& page = reinterpret_cast<int8_t&>(me->nid_page);
            const bool client = mp_client;
            if (page < 0 || page > 3) page = 0;
            // On a multiplayer client a carrier has neither its route page nor its probe page and
            // is sent to the location page.
            if (me->is_carrier && client && (page == 1 || page == 3)) page = 2;
            // Craft other than carriers have no probe page. The number is reset here and the map
            // appears from the next call on.
            if (!me->is_carrier && page == 3) {
                page = 0;
            } else {
                switch (page) {
                case 0: nav_map_page(left, right, top, bottom, view); break;
                case 1:
                    if (me->is_carrier) nav_route_page(left, right, top, bottom);
                    else nav_waypoint_page(left, right, top, bottom);
                    break;
                case 2: nav_location_page(left, right, top, bottom); break;
                case 3: nav_probe_page(left, right, top, bottom); break;
                default: break;
                }
                g2d_text_pal(kLabels[page], left + 2, bottom - 2, g2d_text_bottom, 0, hud_text_colours(kPalLightGreen),
                             false);
            }
            // The noise goes on last so that it covers the page and its label.
            if (display_interfered(me)) g2d_noise_rect(left, top, right, bottom);
        }
    }
    // The clip is restored on each path past the save, also when the display is off or without
    // power.
    clip_rect_restore(saved);
}
