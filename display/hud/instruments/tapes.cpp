/*
 * Draws the altitude and speed tapes and the envelope box from the live state of player_craft,
 * keeping nothing between calls. Both tapes put the present value at row y, work out the labelled
 * mark at or below the bottom edge, and step upward tick by tick to the top. They narrow the
 * shared clip rectangle while drawing, so each saves it first and restores it at the end. The
 * envelope test is kept apart from its drawing: hud_envelope fills the flags, and the box turns
 * them into arrows or a blink.
 */
#include "display/hud/instruments/tapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/hud/instruments/hud_state.h"
#include "display/seams.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "motion/transit/region_move.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

constexpr double kFoot = 0.3048;

uint32_t boxed() { return hud_text_colours(0, hud_colour()); }

// Ground below zero counts as zero, and so does a missing ground_height seam.
float ground_at(const vec3d& p) {
    const float g = display_seams().ground_height ? display_seams().ground_height(p) : 0.0f;
    return g < 0 ? 0.0f : g;
}

// Career codes 0, 2 and 9 qualify, and a missing player_figures seam counts as 0. A carrier also
// needs carrier_system_level(3) to be at least 5, but only when that seam is set.
bool limit_marker_shown(player_ship& craft) {
    const int career = display_seams().player_figures ? display_seams().player_figures().career_code : 0;
    bool shown = !craft.is_incapacitated() && !craft.is_player_on_foot() && !craft.is_carrier_atv() &&
                 !craft.is_towed() && (career == 0 || career == 2 || career == 9);
    if (craft.is_carrier && display_seams().carrier_system_level && display_seams().carrier_system_level(3) < 5)
        shown = false;
    return shown;
}

// The marker gets the raw row together with the tape's limits, while the text needs its own clamp
// to stay at the tape's end when m lies beyond it.
void side_marker(int x, int m, int y, int h, const char* text) {
    g2d_marker_right(x + hud_sx(10), m, y - h, y + h, hud_colour(), 8, false);
    m = std::clamp(m, y - h, y + h);
    g2d_text_pal(text, x + hud_sx(10) + 8, m, g2d_text_vcentre | g2d_text_boxed, 0, boxed(), false);
}

void altitude_scale(player_ship& craft, int x, int y, int h, int A) {
    // The scale runs at 4 pixels per 1000 units, with a tick each 1000 and a label each 10000. B
    // is the value at the bottom edge, n the label at or below it and f the distance down to that
    // label. With A = 25000 and h = 40, B is 15000, n is 1 and f is 5000, so drawing starts 20
    // pixels below the edge.
    const int B = A - mul_div(h, 1000, 4);
    const int a = x + hud_sx(24) + 4, xl = x + hud_sx(24);
    int n = B / 10000, f = 0;
    if (B >= 0) f = (B + 1000000) % 10000;
    else {
        // Integer division rounds toward zero, so negative values need one label further down: B =
        // -5000 gives n = -1 and f = 4999.
        n = B / 10000 - 1;
        f = 9999 - (10000000 - B) % 10000;
    }
    int r = y + h + mul_div(f, 4, 1000);
    bool negative = n < 0;
    int lowest = y;
    const int left = g2d_clip.left, right = g2d_clip.right;
    g2d_set_clip(left, y - h, right, y + h);
    {
        g2d_poly batch;
        batch.set_colour(g2d_palette_argb(hud_colour(), 255));
        batch.set_clip(true);
        // u counts ticks within a decade; 0 and 5 are long, and only 0 is labelled. Ticks below
        // zero are slanted and have no label. Since n has already moved on when u wraps, n = 0
        // there means the next tick is zero itself, and upright ticks begin with it.
        for (int u = 0; r >= y - h; r -= 4) {
            if (u == 0 || u == 5) {
                if (negative) batch.line(a, r, a - 3, r + 3);
                else {
                    batch.line(a, r, a - 3, r);
                    lowest = std::max(lowest, r);
                }
                if (u == 0) {
                    if (!negative) {
                        char label[16];
                        std::snprintf(label, sizeof label, "%d", n);
                        // The label is drawn once above and once below the read-out's band, so a
                        // passing number never runs through the read-out at row y.
                        g2d_set_clip(left, y - h, right, y - hud_sy(7));
                        g2d_text_pal(label, xl, r, g2d_text_vcentre | g2d_text_right, 0,
                                     hud_text_colours(hud_colour()), true);
                        g2d_set_clip(left, y + hud_sy(7), right, y + h);
                        g2d_text_pal(label, xl, r, g2d_text_vcentre | g2d_text_right, 0,
                                     hud_text_colours(hud_colour()), true);
                        g2d_set_clip(left, y - h, right, y + h);
                    }
                    ++n;
                }
            } else if (negative) {
                batch.line(a, r, a - hud_sx(3), r + 3);
            } else {
                batch.line(a, r, a - hud_sx(1) - 1, r);
                lowest = std::max(lowest, r);
            }
            u = (u + 1) % 10;
            if (u == 0 && n >= 0) negative = false;
        }
        // The spine stops at the lowest tick that is not below zero. The first tick may lie under
        // the bottom edge, hence the cap.
        lowest = std::min(lowest, y + h);
        batch.set_clip(false);
        batch.line(a, y - h, a, lowest);
    }
    // The ground 1.5 s ahead and the predicted clearance.
    vec3d ahead;
    craft.display_position(ahead, hud_display_time() + 1500);
    const vec3d P = vec3d_add(craft.position, ahead);
    const float g = ground_at(P);
    // Clearance in feet becomes pixels below row y: 5000 feet gives 20.
    const int K = mul_div(4, int((P.z - g) / kFoot), 1000);
    const uint32_t c = g2d_palette_argb(hud_colour(), 255);
    g2d_fill_box(xl + 5, y + K + 1, a + hud_sx(4), y + K + hud_sy(12), c, true);
    const int C = mul_div(4, int((P.z - craft.ground_margin) / kFoot), 1000);
    g2d_fill_box(a + 1, y + C, a + hud_sx(4), y + C, c, true);
}

}  // namespace

void hud_draw_altitude_tape(int x, int y, int h, bool compact) {
    player_ship* craft = player_craft;
    if (!craft || !craft->region || !craft->region->surface) return;
    const bool limit = limit_marker_shown(*craft);
    clip_record saved;
    clip_rect_save(&saved);
    char text[64] = "";
    int A = int(craft->altitude_text(text, sizeof text, true, false, false));
    if (compact) {
        g2d_text_pal(text, x + hud_sx(8), y + hud_sy(2), g2d_text_vcentre | g2d_text_right, 0,
                     hud_text_colours(hud_colour()), false);
    } else {
        g2d_text_pal(text, x, y - 1, g2d_text_vcentre | g2d_text_hcentre, 0, hud_text_colours(hud_colour()), false);
        // On foot the scale is a hundred times finer: a returned 250 becomes 25000, so a label
        // stands for 100 rather than 10000.
        if (craft->is_on_foot) A *= 100;
        g2d_rect(x - hud_sx(24) - 1, y - hud_sy(7), x + hud_sx(24) + 1, y + hud_sy(7), hud_colour(), false);
        altitude_scale(*craft, x, y, h, A);
    }
    if (limit) {
        const float lim = transit_altitude_limit(craft);
        // Steady below the limit, blinking at or above it. A limit 5000 feet above the craft gives
        // an offset of -20, which is upward on screen.
        if (craft->position.z < lim || !hud_blink_off())
            side_marker(x, y + int((craft->position.z - lim) * 0.004 / kFoot), y, h, "O ");
    }
    // A negative hold_altitude means no hold. The value is a height above ground, so the ground
    // under the craft is subtracted as well: 3000 feet up with a hold at 1000 puts the marker 8
    // pixels below row y.
    if (craft->hold_altitude >= 0) {
        const float g = ground_at(craft->position);
        char hold[32];
        std::snprintf(hold, sizeof hold, "H %d", int(craft->hold_altitude / kFoot));
        side_marker(x, y + int(0.004 * (craft->position.z - craft->hold_altitude - g) / kFoot), y, h, hold);
    }
    clip_rect_restore(saved);
}

void hud_draw_speed_tape(int x, int y, int h, bool with_scale) {
    player_ship* craft = player_craft;
    if (!craft || !g_gfx) return;
    clip_record saved;
    clip_rect_save(&saved);
    const vec3d vel = hud_display_velocity(*craft);
    // On foot this is the speed in any direction. Otherwise it is only the part along the craft's
    // x axis, which goes negative when moving backward and makes the read-out blink.
    const double V = craft->is_on_foot ? std::sqrt(vel.x * vel.x + vel.y * vel.y + vel.z * vel.z)
                                       : hud_in_axes(vel, craft->placement.axes).x;
    int64_t S = int64_t(V);
    bool out = S < 0;
    if (S > 99999 || S < -99999) out = true;
    S = std::clamp<int64_t>(S, -99999, 99999);
    char text[16];
    std::snprintf(text, sizeof text, "%ld", long(std::labs(long(S))));
    const bool hidden = out && hud_blink_off();
    if (!hidden)
        g2d_text_pal(text, x, y - 1, g2d_text_vcentre | g2d_text_hcentre, 0, hud_text_colours(hud_colour()), false);
    int t = x - 20;
    if (with_scale) {
        if (!hidden) g2d_rect(x - hud_sx(24) - 1, y - hud_sy(7), x + hud_sx(24) + 1, y + hud_sy(7), hud_colour(), false);
        const int s = int(S);
        // Here the scale is 6 pixels per 100 units with a label each 1000, found as in
        // altitude_scale. With S = 250 and h = 60, B is -750, so n is -1 and f is 249, about 15
        // pixels below the edge.
        const int B = s - mul_div(h, 100, 6);
        int n = B / 1000, f = 0;
        if (B >= 0) f = (B + 1000000) % 1000;
        else {
            n = B / 1000 - 1;
            f = 999 - (1000000 - B) % 1000;
        }
        int r = y + h + mul_div(f, 6, 100);
        const int a = x - hud_sx(24);
        t = a - 4;
        const int left = g2d_clip.left, right = g2d_clip.right;
        g2d_set_clip(left, y - h, right, y + h);
        g2d_poly batch;
        batch.set_colour(g2d_palette_argb(hud_colour(), 255));
        batch.set_clip(true);
        for (int u = 0; r >= y - h; r -= 6) {
            if (u == 0 || u == 5) {
                batch.line(t, r, t + hud_sx(3), r);
                if (u == 0) {
                    char label[16];
                    std::snprintf(label, sizeof label, "%d", std::abs(n));
                    const uint32_t colour = hud_text_colours(hud_colour());
                    // While the read-out is blinked off its band is free, so labels may pass
                    // through it.
                    if (hidden) {
                        g2d_text_pal(label, a, r, g2d_text_vcentre, 0, colour, true);
                    } else {
                        g2d_set_clip(left, y - h, right, y - hud_sy(7));
                        g2d_text_pal(label, a, r, g2d_text_vcentre, 0, colour, true);
                        g2d_set_clip(left, y + hud_sy(7), right, y + h);
                        g2d_text_pal(label, a, r, g2d_text_vcentre, 0, colour, true);
                        g2d_set_clip(left, y - h, right, y + h);
                    }
                    ++n;
                }
            } else {
                batch.line(t, r, t + hud_sx(1) + 1, r);
            }
            u = (u + 1) % 10;
        }
        batch.set_clip(false);
        batch.line(t, y - h, t, y + h);
    }
    const int throttle = craft->throttle_percent();
    const int commanded = mul_div(throttle, craft->class_record ? craft->class_record->top_speed : 0, 100);
    // Throttle percent of top speed, set against the present speed: 50 percent of 400 at a speed
    // of 100 puts the marker 6 pixels above row y. Without a class record the commanded speed is
    // 0.
    const int o = mul_div(commanded - int(S), 6, 100);
    if (!(throttle <= 5 && hud_blink_off())) g2d_marker_left(t - 1, y - o, y - h, y + h, hud_colour(), 8, false);
    // The scale branch leaves the clip at the tape's height, which would cut a tag sitting at
    // either end.
    clip_full_screen();
    const int q = std::clamp(y - o, y - h, y + h);
    const char* tag = craft->match_speed_target ? " M"
                      : display_seams().mode_text ? display_seams().mode_text(craft)
                                                  : nullptr;
    if (tag) g2d_text_pal(tag, t - 8, q, g2d_text_vcentre | g2d_text_right | g2d_text_boxed, 0, boxed(), false);
    g_gfx->FlushText();
    clip_rect_restore(saved);
}

// Flags start out true and tests only clear them, so they mean something only when shown is set.
// Gaps outside 500 to 250000 fail whatever the class says.
envelope_state hud_envelope(const player_ship& craft) {
    envelope_state e;
    const dynamic* t = craft.target;
    if (craft.is_incapacitated() || !craft.region || !craft.region->surface || !t || !(t->flags & kDynFull))
        return e;
    const dynamic_class* tc = hud_class(t);
    if (!tc) return e;
    static constexpr int kShown[] = {2, 3, 11, 13, 14, 17, 18, 25, 28, 32, 33};
    const bool listed = std::find(std::begin(kShown), std::end(kShown), tc->category) != std::end(kShown) ||
                        (tc->category == 24 && !(tc->flags & 8));
    if (!listed) return e;
    e.shown = true;
    const double D = hud_gap(craft, *t);
    const double H = craft.position.z - t->position.z;
    if (D > 250000) e.in_range = false;
    if (D < 500) e.not_too_near = false;
    if (tc->ceiling == 0) e.below_ceiling = false;
    if (H < 0) e.above_floor = false;
    double range = tc->range_low;
    const dynamic_class* own = hud_class(&craft);
    // Only with this flag on the craft's own class do the target's floor and ceiling count, and
    // range then varies with height. With floor 0, ceiling 10000 and ranges 20000 to 60000, a
    // height difference of 5000 gives 40000.
    if (own && (own->flags & 8)) {
        if (H > tc->ceiling) e.below_ceiling = false;
        if (H < tc->floor) e.above_floor = false;
        // Equal heights leave nothing to interpolate: the range at the floor holds.
        if (tc->ceiling != tc->floor)
            range = tc->range_low + (H - tc->floor) * (tc->range_high - tc->range_low) / (tc->ceiling - tc->floor);
        // Heights outside floor and ceiling extrapolate, so the range can come out negative.
        range = std::max(range, 0.0);
    }
    // Any radar mode but 2 leaves a quarter of the range: 40000 becomes 10000.
    if (craft.radar_mode != 2) range *= 0.25;
    if (range < D) e.in_range = false;
    return e;
}

void hud_draw_envelope_box(int x, int y, int c, int d) {
    if (!player_craft) return;
    const envelope_state e = hud_envelope(*player_craft);
    if (!e.shown) return;
    // The whole box blinks when all four tests pass; otherwise it stays lit, and a missing arrow
    // tells which test failed.
    if (e.in_range && e.not_too_near && e.below_ceiling && e.above_floor && hud_blink_off()) return;
    const int hud = hud_colour();
    g2d_rect(x - c + 1, y - c + 1, x + c + 1, y + c + 1, 0, false);
    g2d_rect(x - c, y - c, x + c, y + c, hud, false);
    if (e.not_too_near) g2d_marker_right(x + c - d - 1, y, 0, g_gfx->height - 1, hud, d, false);
    if (e.in_range) g2d_marker_left(x + d - c + 1, y, 0, g_gfx->height - 1, hud, d, false);
    if (e.above_floor) g2d_marker_down(x + 1, y + c - d - 1, 0, g_gfx->width - 1, hud, d);
    if (e.below_ceiling) g2d_marker_up(x + 1, y + d - c + 1, 0, g_gfx->width - 1, hud, d);
}
