/*
 * Draws the surface map centred on the player's craft, with the radar's line or ring and the
 * contacts it has caught as fading dots. All of it shares one table of blip ages: nav_surface_map
 * enters a caught object at age 1 and turns its age into a colour, while blip_ages_step raises the
 * ages and drops old entries. The line and the ring both follow radar_sweep_ms, so the drawing and
 * the catching within a frame use the same moment.
 */
#include "display/pages/surface_radar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "display/hud/hud_conventions.h"
#include "display/pages/left_display.h"
#include "display/pages/page_common.h"
#include "display/targeting/radar_contacts.h"
#include "display/targeting/target_marker.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "motion/collision.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

// Keyed by the object; never dereferenced, and pruned to the region's
// objects every frame.
std::unordered_map<const object_head*, int>& ages() {
    static std::unordered_map<const object_head*, int> table;
    return table;
}

void sweep_direction(int sweep_ms, double* c, double* s) {
    fixed_point fc = 0, fs = 0;
    // 2000 ms make 65536 steps, and the shift turns that into a full 32-bit turn: 500 ms gives
    // 16384, then 0x40000000, a quarter. At 2000 ms the shift wraps to 0, the same direction as
    // the start. The results are scaled by 2 to the 30th.
    fixed_sincos(&fc, &fs, uint32_t(mul_div(65536, sweep_ms, 2000)) << 16);
    *c = fc / double(1 << 30), *s = fs / double(1 << 30);
}

}  // namespace

int blip_age(const object_head* o) {
    const auto it = ages().find(o);
    return it == ages().end() ? 0 : it->second;
}

// Catching an object again puts its age back to 1, so the fade restarts.
void blip_catch(const object_head* o) { ages()[o] = 1; }

void blip_ages_clear() { ages().clear(); }

void blip_ages_step(region* r, int frame_ms, int range_setting) {
    // The table is rebuilt from the region's own list, so an object that is gone drops out without
    // being read. A null region empties the table.
    std::unordered_map<const object_head*, int> kept;
    // The added 1 keeps blips ageing on frames shorter than the divisor. A 30 ms frame adds 4 at
    // settings 2 and 3, and 6 at the others.
    const int step = (range_setting == 2 || range_setting == 3 ? frame_ms / 8 : frame_ms / 6) + 1;
    for (dynamic* d = r ? r->objects : nullptr; d && !ages().empty(); d = d->next_dynamic()) {
        const auto it = ages().find(d);
        if (it == ages().end()) continue;
        const int age = it->second + step;
        if (age <= 255) kept[d] = age;
    }
    ages().swap(kept);
}

bool sweep_catches(const vec3d& offset, int sweep_ms) {
    const double l = std::hypot(offset.x, offset.y);
    // A contact with no horizontal offset has no direction, and its length would be a zero divisor
    // below.
    if (l <= 0) return false;
    double c = 0, s = 0;
    sweep_direction(sweep_ms, &c, &s);
    return (offset.x * c - offset.y * s) / l > 0.95;
}

int pulse_radius(int w, int sweep_ms) {
    // The ring grows as sweep_ms falls from 2000. For w 100, 1750 gives 50; at 1500 the result
    // reaches w and the ring is gone.
    const int r = mul_div(w, 2000 - sweep_ms, 500);
    return r >= 2 && r < w ? r : 0;
}

void nav_surface_map(int left, int right, int top, int bottom, const placement& view) {
    player_ship* me = player_craft;
    if (!me) return;
    const int cx = (left + right) / 2, cy = (top + bottom) / 2, w = cx - left;
    const int zoom = me->radar_zoom;
    // Each zoom step halves the pixels per world unit.
    const double k = 640.0 / std::ldexp(1.0, zoom);
    const bool sweep = me->radar_mode == 1, pulse = me->radar_mode == 2 || me->radar_mode == 3;
    if (sweep) {
        double c = 0, s = 0;
        sweep_direction(radar_sweep_ms, &c, &s);
        g2d_line(cx, cy, cx + int((w + 2) * c), cy - int((w + 2) * s), hud_colour(), true);
    }
    const int r = pulse ? pulse_radius(w, radar_sweep_ms) : 0;
    if (r) g2d_circle(cx, cy, r, hud_colour(), 255);
    const bool wide = (g_gfx ? g_gfx->width : 640) >= 1024;
    const int half = wide ? 2 : 1;
    bool drawn = false;
    int tx = 0, ty = 0;
    uint32_t target_argb = 0;
    const bool under_mouse = display_under_mouse(left, top, right, bottom);
    for (int i = 0; i < radar_contact_count; ++i) {
        radar_contact& contact = radar_contacts[i];
        object_head* o = contact.object;
        if (!o || o == me) continue;
        const uint32_t code = dyn_type_code(static_cast<const dynamic*>(o));
        const bool nav = (code & kCodeNavigation) != 0;
        const bool radar = (code & kCodeRadar) && int8_t(me->trs_page) == 1;
        const bool is_target = o == me->target;
        if (!nav && !radar && !is_target) continue;
        const vec3d d = vec3d_sub(contact.position, me->position);
        // World x runs up the map and world y to the right.
        const int px = cx + int(k * d.y), py = cy - int(k * d.x);
        // Done before the bounds test, so a target beyond the map's edge still gets its read-out.
        if (is_target && (nav || radar)) {
            hud_map_target_readout(me, o, contact.colour, left, right, top, view);
            drawn = true;
        }
        // Contacts off the map are left here, before they can be caught.
        if (px <= left || px >= right || py <= top || py >= bottom) continue;
        // Catching comes before the age is read, so a new blip shows in the same frame.
        if (sweep && sweep_catches(d, radar_sweep_ms)) blip_catch(o);
        // The ring catches only objects without a blip; otherwise one already inside it would be
        // reset to age 1 every frame and not fade.
        if (r && blip_age(o) == 0 && std::hypot(double(px - cx), double(py - cy)) < r) blip_catch(o);
        // An object's own activity shows as a blip of its own.
        const int e = (o->flags & kDynFull) ? std::max(blip_age(o), int(static_cast<dynamic*>(o)->activity_blip))
                                            : blip_age(o);
        // The target is drawn even when no radar has caught it.
        if (e == 0 && !is_target) continue;
        int cr = 0, cg = 0, cb = 0, alpha = 0;
        fade_palette_colour(&cr, &cg, &cb, &alpha, contact.colour, e);
        const uint32_t argb = uint32_t(alpha) << 24 | uint32_t(cr) << 16 | uint32_t(cg) << 8 | uint32_t(cb);
        g2d_fill_box(px - half, py - half, px + half, py + half, argb, false);
        if (under_mouse) contact.screen_x = int16_t(px), contact.screen_y = int16_t(py);
        if ((o->flags & kDynFull) && static_cast<dynamic*>(o)->marked_timer != 0)  // designated
            g2d_rect(px - half - 1, py - half - 1, px + half + 1, py + half + 1, kPalPaleYellow, false);
        if (is_target) tx = px, ty = py, target_argb = argb;
    }
    if (!drawn) hud_map_no_target(left, right, top);
    // A nonzero colour also records that the target was drawn inside the map. The larger blinking
    // box comes after the loop so that it covers the other blips.
    if (target_argb && hud_blink_fast()) {
        const int t = wide ? 3 : 2;
        g2d_fill_box(tx - t, ty - t, tx + t, ty + t, target_argb, false);
    }
    char scale[24];
    // Zoom 19 reads x1 and zoom 16 reads x8. The range test keeps the shift within an int; outside
    // it the text is x0.
    const int e = 19 - zoom;
    std::snprintf(scale, sizeof scale, "x%d", e >= 0 && e < 31 ? 1 << e : 0);
    g2d_text_pal(scale, left + 1, bottom - 1, g2d_text_bottom, 0, hud_text_colours(kPalWhite), false);
}
