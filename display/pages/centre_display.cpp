/*
 * Draws the radar scope and updates the state that depends on it. hud_centre_display first settles
 * the page and its filter bits, then takes the contact list through target lock, type filter,
 * projection and class masking, and plots what is left. Only a target that passes all of these
 * gets its label, readout, markers and launch-record update. Page, filter bits, target and lock
 * live on the player's craft, so centre_page_filter must run before they are read. Screen points
 * go back into the shared contact list while the pointer is over the display.
 */
#include "display/pages/centre_display.h"

#include <cmath>
#include <cstdio>

#include "behaviours/gunnery/gunnery_common.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/pages/centre_marks.h"
#include "display/pages/page_common.h"
#include "display/seams.h"
#include "display/targeting/radar_contacts.h"
#include "display/targeting/target_marker.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "motion/collision.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

const char* const kPageLabels[] = {"AIR", "GND", "SPC", "SUL", "HMT", "FMT"};

// The type code covers static objects of the region's group too.
bool is_navigation(const object_head* o) {
    return (dyn_type_code(static_cast<const dynamic*>(o)) & kCodeNavigation) != 0;
}

// Objects without kDynFull or a class record can still be labelled. The listed categories lose
// only the name and range marker that setting 3 gives to contacts other than the target; their
// square on the scope is still drawn.
bool never_labelled(const object_head* o) {
    if (!(o->flags & kDynFull)) return false;
    const dynamic_class* c = static_cast<const dynamic*>(o)->class_record;
    if (!c) return false;
    switch (c->category) {
    case 0: case 2: case 4: case 6: case 29: case 30: case 31: case 38: case 39: case 40: return true;
    default: return false;
    }
}

constexpr uint32_t kClassRadarMasked = 0x200;

// How the scope shows a contact of a radar-masked class under the craft's
// range setting: hidden at setting 0 unless it is the target or just became
// active; at settings 2 and 3 blinking while it engages the player; and from
// setting 1 up, a craft that just became active flashes toward white.
struct contact_look {
    bool shown = true;
    bool blinks = false;
};
contact_look masked_contact_look(const dynamic& d, int range_setting, bool is_target, uint32_t* argb) {
    contact_look look;
    // Setting 0 returns before the blink and flash steps, so a contact shown here keeps the colour
    // passed in.
    if (range_setting == 0) {
        look.shown = is_target || d.activity_blip != 0;
        return look;
    }
    if (range_setting == 2 || range_setting == 3) look.blinks = (d.state_bits & gunnery::kStateEngagesPlayer) != 0;
    const int category = d.class_record ? d.class_record->category : -1;
    if (d.activity_blip != 0 && category >= 12 && category <= 15) {
        const int b = d.activity_blip;
        uint32_t out = *argb & 0xff000000u;
        for (int shift : {16, 8, 0}) {
            const int c = int(*argb >> shift & 0xff);
            // The smaller a nonzero blip value, the whiter the result. With b = 155 a channel of
            // 55 gains 200 * 100 / 256 = 78 and becomes 133. The factor stays below 1, so a
            // channel cannot overflow into its neighbour.
            out |= uint32_t(c + mul_div(255 - c, 255 - b, 256)) << shift;
        }
        *argb = out;
    }
    return look;
}

// The render origin is taken off before the rotation, while view.origin is added after it and is
// therefore an offset along the view's own axes.
vec3d view_point(const vec3d& world, const placement& view) {
    vec3d p;
    vec3d_rotate(&p, vec3d_sub(world, views().render_origin), view.axes);
    return vec3d_add(p, view.origin);
}

}  // namespace

void centre_page_filter(player_ship* craft) {
    // Taken as a signed reference, so the carrier's correction below is written back to the craft:
    // page 5 becomes 2 and stays 2. A negative page passes through and adds no bit in the switch.
    int8_t& page = reinterpret_cast<int8_t&>(craft->trs_page);
    if (craft->is_carrier && page > 3) page = 2;
    // The filter bits persist between frames, so the environment bits are cleared before the
    // page's own are added; otherwise every page visited would stay switched on. The other bits
    // are kept.
    uint32_t f = uint32_t(craft->view_mode_bits) & ~kCodeEnvironments;
    switch (page) {
    case 0: f |= 0x800; break;
    case 2: f |= 0x1000; break;
    case 3:
        f |= kCodeEnvironments;
        // This runs on each draw of a powered display, so a lock cannot outlast the next draw
        // while page 3 is up.
        craft->target_lock = 0;
        break;
    case 1: case 4: case 5: f |= 0x400; break;
    default: break;
    }
    craft->view_mode_bits = int32_t(f);
}

bool scope_project(const vec3d& v, int* x, int* y, int radius) {
    if (v.x == 0 && v.y == 0 && v.z == 0) {
        *x = *y = 0;
        return true;
    }
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    double h = std::sqrt(v.x * v.x + v.y * v.y);
    // Rounding could leave h slightly below |y|, which would push the ratio past 1 and out of the
    // arcsine's range.
    if (h < std::fabs(v.y)) h = std::fabs(v.y);
    int32_t a = h > 0 ? fixed_asin(int32_t(v.y / h * 2147483647.0)) : 0;
    // Angles count 0x8000 to the half turn. The arcsine covers only the half with positive x, so a
    // negative x mirrors it: 0x1000 becomes 0x7000.
    if (v.x < 0) a = 0x8000 - a;
    // x and y are not written on this path, so the caller must test the result before using them.
    // The exact zero vector was already answered above as the centre.
    if (l <= 10.0) return false;
    int32_t e = fixed_acos(int32_t(std::fabs(v.z) / l * 2147483647.0));
    if (v.z < 0) e = 0x8000 - e;
    // e runs from 0 straight up to 0x8000 straight down. With radius 80 a level contact has e =
    // 0x4000 and r = 40, and one straight down has r = 80.
    const int r = int(int64_t(e) * radius / 0x8000);
    fixed_point c = 0, s = 0;
    fixed_sincos(&c, &s, uint32_t(a) << 16);
    *x = int(int64_t(r) * c >> 30);
    *y = int(int64_t(r) * s >> 30);
    return std::abs(*x) <= radius && std::abs(*y) <= radius;
}

void hud_range_readout(object_head* o, int x1, int y1, int f1, int x2, int y2, int f2, int colour) {
    const player_ship* me = player_craft;
    if (!o || !me) return;
    double closing = 0;
    const vec3d to = vec3d_sub(o->position, me->position);
    if (o->flags & kDynFull) {
        const dynamic* d = static_cast<const dynamic*>(o);
        const vec3d rel = vec3d_sub(me->velocity, d->velocity);
        // The figure is the whole relative speed, not just its part along the line to the object.
        // The dot product only picks the colour: negative means the two are drawing apart. An
        // object without kDynFull reads 0 in the caller's colour.
        closing = vec3d_length(rel);
        if (vec3d_dot(rel, to) < 0) colour = kPalRed;
    }
    // Measured between the surfaces: centres 1500 apart with radii 20 and 30 give 1450. It goes
    // negative when the spheres overlap.
    const double dist = vec3d_length(to) - me->radius - o->radius;
    char t[48];
    hud_format_range(t, sizeof t, "R ", dist);
    g2d_text_pal(t, x1, y1, f1, 0, hud_text_colours(dist < 1000000 ? kPalBrightRed : kPalYellow), false);
    std::snprintf(t, sizeof t, "C %ld", long(closing));
    g2d_text_pal(t, x2, y2, f2, 0, hud_text_colours(colour), false);
}

void hud_centre_display(int left, int right, int top, int bottom, const placement& view) {
    player_ship* craft = player_craft;
    if (!craft) return;
    clip_record saved;
    clip_rect_save(&saved);
    g2d_set_clip(left, top, right, bottom);
    const bool under_mouse = display_under_mouse(left, top, right, bottom);
    display_focus_fill(left, top, right, bottom, craft->display_focus == 0);
    top += 2, bottom -= 2, left += 4, right -= 4;
    // This exit must restore the clip itself. It also skips everything below, including the page
    // filter, the contact rebuild and the weapon lock step.
    if (!display_powered(craft, 4)) {
        display_malfunction(left, top, right, bottom);
        clip_rect_restore(saved);
        return;
    }
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    int R = cy - top;
    if (hud_view_region() != craft->region && hud_blink_fast())
        g2d_fill_box(left + 1, bottom - 3, left + 3, bottom - 1, g2d_palette_argb(kPalWhite, 255), false);
    if (craft->is_carrier) R -= 2;
    // Has to come before page and filter are read, since it may change both.
    centre_page_filter(craft);
    const int page = int8_t(craft->trs_page);
    if (hud_draw_context) draw_scope_lamps(*craft, left, bottom);
    const bool surface = craft->region && craft->region->surface;
    if (surface && (craft->radar_mode == 2 || craft->radar_mode == 3)) {
        // The ring shows only in the last 500 ms before 2000 and shrinks inward: with R = 80, a
        // sweep value of 1750 gives r = 40 and 1900 gives 16.
        const int r = mul_div(R, 2000 - radar_sweep_ms, 500);
        if (r >= 2 && r < R) g2d_circle(cx, cy, r, hud_colour(), 255);
    }
    const int k = craft->radar_mode == 2 ? 1 : craft->radar_mode == 3 ? 9 : 24;
    g2d_circle(cx, cy, R, k, 255);
    // The half-radius ring is the horizon, because scope_project puts level contacts at R / 2. The
    // ticks at R / 4 and 3R / 4 below therefore mark 45 degrees above and below it.
    g2d_circle(cx, cy, R / 2, k, 255);
    {
        g2d_poly p;
        p.set_palette_colour(k, 255);
        p.hline(cx - R, cx + R, cy);
        p.line(cx, cy - R, cx, cy + R);
        const int q = R / 4;
        for (int t : {-3 * q, -q, q, 3 * q}) {
            p.line(cx + t, cy - 2, cx + t, cy + 2);
            p.hline(cx - 2, cx + 2, cy + t);
        }
    }
    // Contacts are projected with a radius one pixel larger than the drawn rim, so this must stay
    // after the rings and ticks.
    ++R;
    radar_build_contacts(hud_view_region());
    const bool wide = (g_gfx ? g_gfx->width : 640) > 1023;
    bool target_drawn = false;
    int tx = 0, ty = 0;
    uint32_t target_argb = 0;
    const uint32_t filter = uint32_t(craft->view_mode_bits);
    for (int i = 0; i < radar_contact_count; ++i) {
        radar_contact& c = radar_contacts[i];
        object_head* o = c.object;
        if (!o || o == craft) continue;
        const bool is_target = o == craft->target;
        // With the lock set, everything but the target disappears from the scope.
        if (craft->target_lock && !is_target) continue;
        if (is_navigation(o)) continue;
        if (!(dyn_type_code(static_cast<const dynamic*>(o)) & filter)) continue;
        const vec3d rel = view_point(c.position, view);
        int x = 0, y = 0;
        if (!scope_project(rel, &x, &y, R)) continue;
        // Screen rows grow downward, so y is subtracted.
        const int px = cx + x, py = cy - y;
        uint32_t argb = g2d_palette_argb(c.colour, 255);
        const dynamic* full = (o->flags & kDynFull) ? static_cast<const dynamic*>(o) : nullptr;
        contact_look look;
        if (full && full->class_record && (full->class_record->flags & kClassRadarMasked))
            look = masked_contact_look(*full, craft->radar_mode, is_target, &argb);
        if (!look.shown) continue;
        // Stored outside the blink test, so a blinking contact keeps its screen point while its
        // square is dark.
        if (under_mouse) c.screen_x = int16_t(px), c.screen_y = int16_t(py);
        if (!look.blinks || hud_blink_fast()) {
            const int half = wide ? 2 : 1;
            g2d_fill_box(px - half, py - half, px + half, py + half, argb, false);
            if (full && full->marked_timer != 0)
                g2d_rect(px - half - 1, py - half - 1, px + half + 1, py + half + 1, kPalPaleYellow, false);
        }
        if (is_target) {
            const DisplaySeams& s = display_seams();
            const char* label = (o->flags & kDynFull) && s.short_label ? s.short_label(static_cast<dynamic*>(o)) : "";
            g2d_text_pal(label ? label : "", (left + right) / 2, top + 1, g2d_text_hcentre, 0,
                         hud_text_colours(hud_colour()), false);
            hud_range_readout(o, left + 1, top + hud_sy(12), 0, right - 1, top + hud_sy(12), g2d_text_right, 95);
            tx = px, ty = py, target_argb = argb, target_drawn = true;
            if (gun_sight_on(craft)) {
                // A disrupted target's marker flickers.
                const bool flicker = full && static_cast<dynamic*>(o)->cloak_state != 0 && (game::rand() & 2);
                // Without a draw context the box is still set, with the last argument false; the
                // lead markers below are skipped altogether in that case.
                if (!flicker) hud_cals_set(o, craft->position, rel, c.colour, kMarkerBox, 0, 1, 0, hud_draw_context != 0);
                if (full && hud_draw_context) {
                    lead_marker marks[kLeadMarkersMax];
                    const dynamic& t = *static_cast<dynamic*>(o);
                    const int n = weapon_lead_markers(*craft, t, hud_display_velocity(*craft), hud_display_velocity(t),
                                                      view, marks);
                    for (int m = 0; m < n; ++m)
                        hud_cals_set(o, craft->position, marks[m].at, marks[m].colour, kMarkerBrackets, 0, 0, 0, true);
                }
            } else if (hud_draw_context) {
                hud_cals_set(o, craft->position, rel, c.colour, kMarkerBox, 0, 1, 0, true);
            }
            if (craft->launch_records && (o->flags & kDynFull))
                launch_record_set_target(craft->launch_records, static_cast<dynamic*>(o));
        } else if (!never_labelled(o) && craft->radar_mode == 3 && hud_draw_context) {
            hud_cals_set(o, craft->position, rel, c.colour, kMarkerNameRange, 0, 0, 0, true);
        }
    }
    weapon_lock_update(view);
    // Drawn after the loop so that the larger blinking square covers any contact plotted on the
    // same spot.
    if (target_drawn && hud_blink_fast()) g2d_fill_box(tx - 3, ty - 3, tx + 3, ty + 3, target_argb, false);
    // Also reached when a target exists but was filtered out, lies within 10 m or projects off the
    // scope. The zeros take the places hud_range_readout would have used.
    if (!target_drawn) {
        const uint32_t col = hud_text_colours(views().hud_hidden ? hud_colour() : kPalSteelBlue);
        g2d_text_pal("R 0", left + 1, top + hud_sy(12), 0, 0, col, false);
        g2d_text_pal("C 0", right - 1, top + hud_sy(12), g2d_text_right, 0, col, false);
    }
    // The range test guards the table; a page outside 0-5 is labelled like page 2.
    g2d_text_pal(page >= 0 && page <= 5 ? kPageLabels[page] : "SPC", left + 2, bottom - 2, g2d_text_bottom, 0,
                 hud_text_colours(kPalLightGreen), false);
    // The noise goes last to cover the finished picture, and before the restore so that it stays
    // clipped.
    if (display_interfered(craft)) g2d_noise_rect(left, top, right - 4, bottom);
    clip_rect_restore(saved);
}
