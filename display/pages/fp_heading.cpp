/*
 * Draws a heading readout with direction markers and a small map of the objects around the
 * player's craft or the player on foot. Both entry points take directions in the craft's own axes
 * from in_axes, x forward and y to the left, and turn them into a tape offset or a bearing on the
 * map's edge. They share the search for the nearest platforms and the waypoint lines. Each widens
 * the clip to the full screen while it draws and restores the caller's clip at the end, so an
 * early return belongs before the save.
 */
#include "display/pages/fp_heading.h"

#include <cmath>
#include <cstdio>

#include "ai/waypoints/waypoint_record.h"
#include "display/hud/hud_conventions.h"
#include "display/pages/page_common.h"
#include "display/seams.h"
#include "display/targeting/radar_contacts.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "motion/collision.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

const char* label_of(dynamic* d) {
    const DisplaySeams& s = display_seams();
    const char* l = s.short_label ? s.short_label(d) : nullptr;
    return l ? l : "";
}

// The default colour is a marker value that stands for the current HUD text colour, so opaque
// white can't be asked for here.
void text(const char* t, int x, int y, int flags, uint32_t colour = 0xffffffffu) {
    g2d_text_pal(t, x, y, flags, 0, colour == 0xffffffffu ? hud_text_colours(hud_colour()) : colour, false);
}

// Measured hull to hull; it goes negative when the two spheres overlap.
double surface_distance(const dynamic* a, const object_head* b) {
    return vec3d_length(vec3d_sub(b->position, a->position)) - a->radius - b->radius;
}

vec3d in_axes(const dynamic* me, const vec3d& at) {
    vec3d d;
    vec3d_unrotate(&d, vec3d_sub(at, me->position), me->placement.axes);
    return d;
}

// The nearest jump platform (or supply platform) of the object's region.
dynamic* nearest(dynamic* me, bool jump) {
    // An object outside any region has no neighbours to search. The callers take null as nothing
    // to show.
    if (!me->region) return nullptr;
    dynamic* best = nullptr;
    float best_d = 0;
    for (dynamic* d = me->region->objects; d; d = d->next_dynamic()) {
        if (!(jump ? d->is_djp() : d->is_supply_platform())) continue;
        const vec3d off = vec3d_sub(d->position, me->position);
        // Distances are between centres, and the first of two equally near platforms is kept.
        if (!best || off.is_shorter_than(best_d)) best = d, best_d = vec3d_length(off);
    }
    return best;
}

void waypoint_lines(dynamic* me, int x, int y, int w, int xr, int ty, bool map) {
    waypoint_record* rec = waypoint_record_of(me);
    if (!rec) return;
    // The entry after the last one reached is the one to head for. A last_reached of -1 gives
    // entry 0, shown below as "WP 1".
    const int e = rec->last_reached + 1;
    if (e < 0 || e >= kWaypointEntries) return;
    char line[64] = "";
    region* r = rec->region_at(e);
    // Position and range mean something only within the same region. For a waypoint elsewhere the
    // region's name takes the place of the range, and no marker is drawn.
    if (r == me->region) {
        const vec3d at = rec->position(me, e);
        fp_tape_marker(x, y, w, hud_sy(9), 32, 2, in_axes(me, at), true);
        double range = vec3d_length(vec3d_sub(at, me->position)) - me->radius;
        // A waypoint tied to an object is measured to that object's surface, a bare point to the
        // point itself.
        if (dynamic* t = rec->target(e)) range -= t->radius;
        hud_format_range(line, sizeof line, "R:", range);
    } else if (r) {
        if (r->surface) std::snprintf(line, sizeof line, "%s", region_name(r));
        else std::snprintf(line, sizeof line, " (%s) ", hud_trim_name(region_name(r)));
    } else {
        return;
    }
    (void)map;
    const uint32_t colour = hud_colour() ? hud_text_colours(0, hud_colour()) : hud_text_colours(0);
    const int flags = hud_colour() ? 0x104 : g2d_text_right;
    g2d_text_pal(line, xr, ty + hud_sy(34), flags, 0, colour, false);
    char wp[16];
    std::snprintf(wp, sizeof wp, "WP %d", rec->last_reached + 2);
    g2d_text_pal(wp, xr, ty + hud_sy(21), flags, 0, colour, false);
}

// A rectangle in pixels of the caret sheet.
struct caret_source {
    float left, top, right, bottom;
};
constexpr caret_source kCaretTarget{62, 0, 112, 29}, kCaretJump{119, 0, 167, 29}, kCaretSupply{169, 0, 251, 56};

}  // namespace

int fp_caret_bearing(const vec3d& direction) {
    // Height is left out, so only the horizontal direction counts. A target straight above or
    // below has none and gives -1.
    const double l = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (l <= 0) return -1;
    const double forward = direction.x / l, lateral = -direction.y / l;  // lateral: to the right
    // Scaling by 2147483647 keeps a full 1.0 inside 32 bits. The arcsine alone can't tell left
    // from right, so the right side is mirrored about 0x8000.
    int32_t d = fixed_asin(int32_t(forward * 2147483647.0));
    if (lateral > 0) d = 0x8000 - d;
    // Dead ahead the arcsine is 0x4000, which gives 0xc000. Straight to the right it is 0,
    // mirrored to 0x8000, and the mask wraps the sum 0x10000 to 0.
    return (d + 0x8000) & 0xffff;
}

// Places a caret on the ellipse with half axes a and b, and hands back a point a fifth further out
// for the caller's label. The label point is set before the sheet is loaded, so the range can
// still be written when the picture is missing.
void fp_map_caret(int cx, int cy, int a, int b, const caret_source& src, const vec3d& direction, uint32_t colour,
                  int* label_x, int* label_y) {
    const int d = fp_caret_bearing(direction);
    if (d < 0) return;
    const double turn = d * 6.283185307179586 / 65536.0;
    const double c = std::cos(turn), s = std::sin(turn);
    // Screen y grows downwards: bearing 0xc000 has a sine of -1 and so lands at the top.
    const double x = cx + a * c, y = cy + b * s;
    *label_x = int(cx + 1.2 * a * c), *label_y = int(cy + 1.2 * b * s);
    bitmap* sheet = bitmap_load("caret.bmp", 2, 1, 0);
    if (!sheet) return;
    const double q = (0x4000 - d) * 6.283185307179586 / 65536.0;
    const double qc = std::cos(q), qs = std::sin(q);
    // The caret is a square of 20 pixels whatever the size of its source rectangle, so the wider
    // supply picture is squeezed to fit.
    const double xs[4] = {-10, 10, 10, -10}, ys[4] = {-10, -10, 10, 10};
    float corners[8];
    for (int i = 0; i < 4; ++i) {
        corners[2 * i] = float(x + xs[i] * qc - ys[i] * qs);
        corners[2 * i + 1] = float(y + xs[i] * qs + ys[i] * qc);
    }
    g2d_draw_bitmap_part(corners, src.left, src.top, src.right, src.bottom, sheet, 1, colour);
}

int heading_degrees(int32_t heading) {
    // 91 is half a degree in these units (65536 / 360 is about 182), so the division below rounds
    // to the nearest. Heading -92 becomes -1, wraps to 65535 and shows 359, while -91 becomes 0
    // and shows 0.
    int32_t h = int16_t(heading) + 91;
    if (h < 0) h += 0x10000;
    return int(int64_t(h) * 360 / 65536);
}

int fp_tape_offset(const vec3d& direction, int spacing) {
    vec3d flat(direction.x, direction.y, 0);
    const double l = std::sqrt(flat.x * flat.x + flat.y * flat.y);
    if (l <= 0) return 0;
    // Lateral is the left axis (y); a target to the right is a positive offset.
    const double lateral = -flat.y / l;
    int32_t g = fixed_asin(int32_t(lateral * 2147483647.0));
    // An angle above 0x8000 stands for a negative one: 0xe000 becomes -0x2000.
    if (g > 0x8000) g -= 0x10000;
    // The arcsine folds the rear half onto the front, so a target nearly straight behind would
    // appear near the middle. It is pinned to half a turn on its side instead; exactly behind
    // counts as right.
    if (flat.x < 0) g = g < 0 ? -0x8000 : 0x8000;
    // At spacing 32 a target straight to the right, 0x4000, lies 288 pixels out, and one behind
    // lies 576.
    return g * spacing / 1820;
}

// Undirected markers are drawn at x, y as they stand and serve as symbols beside the range labels;
// w, lh, spacing and direction then have no effect.
void fp_tape_marker(int x, int y, int w, int lh, int spacing, int kind, const vec3d& direction, bool directed) {
    if (directed) {
        int off = fp_tape_offset(direction, spacing);
        if (off > w || off < -w) {
            // Beyond the end the marker is skipped in the off phase and otherwise held at the end,
            // so blinking tells the player that the true direction lies further round.
            if (hud_blink_off()) return;
            off = off > 0 ? w : -w;
        }
        x += off;
        y += lh + 5;
    }
    const int c = hud_colour();
    g2d_poly p;
    p.set_palette_colour(c, 255);
    switch (kind) {
    case 0:
        p.line(x - hud_sx(4), y + hud_sx(4), x, y);
        p.line(x + hud_sx(4), y + hud_sx(4), x, y);
        break;
    case 1:
        // Five rows, each a pixel wider on both sides, make a filled triangle with its tip at the
        // top.
        for (int i = 0; i <= 4; ++i) p.hline(x - i, x + i, y + i);
        break;
    case 2: g2d_fill_box(x - hud_sx(1), y, x + hud_sx(1), y + hud_sy(5), g2d_palette_argb(c, 255), false); break;
    case 3:
        for (int dx = -1; dx <= 1; ++dx) p.line(x + dx, y, x + dx, y + hud_sx(6));
        p.hline(x - hud_sx(6), x + hud_sx(6), y + hud_sx(6));
        p.hline(x - hud_sx(6), x + hud_sx(6), y + hud_sx(6) + 1);
        break;
    case 4:
        // The same figure is drawn twice, two pixels apart, to thicken it.
        for (int k = 0; k < 2; ++k) {
            const int top = y + 2 * k;
            p.line(x - 1, top, x - 1, top + hud_sx(3));
            p.line(x + 1, top, x + 1, top + hud_sx(3));
            p.line(x, top + hud_sx(3), x - hud_sx(6), top + hud_sx(6) + 1);
            p.line(x, top + hud_sx(3), x + hud_sx(6), top + hud_sx(6) + 1);
        }
        break;
    default: break;
    }
}

void fp_hud_draw(int x, int y, int w, int32_t heading) {
    player_ship* me = player_craft;
    if (!me) return;
    clip_record saved;
    clip_rect_save(&saved);
    // The markers and labels may reach past the caller's clip rectangle.
    clip_full_screen();
    const int lh = hud_sy(9);
    char t[96];
    std::snprintf(t, sizeof t, "%d", heading_degrees(heading));
    text(t, x, y + lh / 2 - 1, g2d_text_hcentre | g2d_text_vcentre);
    dynamic* hop = me->next_hop();
    // A hop that is the craft itself has no direction to show.
    if (hop && hop != me) {
        std::snprintf(t, sizeof t, "%s %s", page_text("HUD_FPP"), label_of(hop));
        text(t, x, y - 3, g2d_text_hcentre | g2d_text_bottom);
        fp_tape_marker(x, y, w, lh, 32, 1, in_axes(me, hop->position), true);
    }
    dynamic* target = me->target;
    if (target && target != me) fp_tape_marker(x, y, w, lh, 32, 0, in_axes(me, target->position), true);
    if (me->is_player_on_foot()) {
        // On foot a column of symbols stands left of the tape, with the ranges right-aligned just
        // beyond it. The three rows are ten units apart, and each label sits four units above its
        // symbol.
        const int mx = x - w - hud_sx(16), lx = x - w - hud_sx(24);
        const auto range_label = [&](const object_head* o, int ly) {
            char r[48];
            hud_format_range(r, sizeof r, " ", surface_distance(me, o));
            std::snprintf(t, sizeof t, "%s ", r);
            text(t, lx, ly, g2d_text_right);
        };
        if (target) {
            fp_tape_marker(mx, y - hud_sy(8), w, lh, 32, 0, vec3d{}, false);
            range_label(target, y - hud_sy(12));
        }
        if (dynamic* djp = nearest(me, true)) {
            fp_tape_marker(x, y, w, lh, 32, 3, in_axes(me, djp->position), true);
            fp_tape_marker(mx, y + hud_sy(2), w, lh, 32, 3, vec3d{}, false);
            range_label(djp, y - hud_sy(2));
        }
        if (dynamic* supply = nearest(me, false)) {
            fp_tape_marker(x, y, w, lh, 32, 4, in_axes(me, supply->position), true);
            fp_tape_marker(mx, y + hud_sy(12), w, lh, 32, 4, vec3d{}, false);
            range_label(supply, y + hud_sy(8));
        }
    }
    waypoint_lines(me, x, y, w, x + w, y, false);
    clip_rect_restore(saved);
}

int fp_map_range(int zoom) {
    // Each zoom step shows a fifth of the range before; zoom 0 and unknown values give the widest.
    switch (zoom) {
    case 1: return 1000;
    case 2: return 200;
    case 3: return 40;
    default: return 5000;
    }
}

// Filter 3 joins the three groups but still drops categories outside them. A filter outside 0 to 3
// passes everything, even the -1 used for an object without a class record.
bool fp_map_filter_passes(int filter, int c) {
    const bool people = c == 5 || (c >= 7 && c <= 9) || (c >= 34 && c <= 39);
    const bool vehicles = c == 14 || c == 17 || c == 18 || c == 27 || c == 28 || c == 32 || c == 33;
    const bool craft = c >= 19 && c <= 24;
    switch (filter) {
    case 0: return people;
    case 1: return vehicles;
    case 2: return craft;
    case 3: return people || vehicles || craft;
    default: return true;
    }
}

void fp_map_draw(int cx, int cy, int a, int b, int32_t heading, uint32_t map_colour) {
    player_ship* me = player_craft;
    if (!me) return;
    clip_record saved;
    clip_rect_save(&saved);
    clip_full_screen();
    fixed_point c16 = 0, s16 = 0;
    // The 16-bit heading is moved to the top of a 32-bit angle, where whole turns drop out by
    // overflow.
    fixed_sincos(&c16, &s16, uint32_t(heading) << 16);
    const double ch = c16 / double(kFixedOne), sh = s16 / double(kFixedOne);
    const int hc = hud_colour();
    g2d_fill_box(cx - 1, cy - 1, cx + 1, cy + 1, g2d_palette_argb(hc, 255), false);
    if (bitmap* pic = bitmap_load("fphudmap.bmp", 2, 1, 0)) {
        float corners[8];
        const double da = a, db = b;
        const double xs[4] = {-da, da, da, -da}, ys[4] = {-db, -db, db, db};
        for (int i = 0; i < 4; ++i) {
            corners[2 * i] = float(cx + xs[i] * ch - ys[i] * sh);
            corners[2 * i + 1] = float(cy + xs[i] * sh + ys[i] * ch);
        }
        g2d_draw_bitmap_part(corners, 0, 0, 127, 127, pic, 1, map_colour);
    }
    const int ty = cy + hud_sy(9) / 2 - b - b / 2 + 1;
    char t[16];
    std::snprintf(t, sizeof t, "%d", heading_degrees(heading));
    text(t, cx, ty, g2d_text_hcentre);
    const int filter = int8_t(me->fp_hud_page), zoom = int8_t(me->fp_hud_value);
    static const char* const kLetters[] = {"P", "V", "C", "A"};
    if (filter >= 0 && filter <= 3) text(kLetters[filter], cx - 28, ty, g2d_text_hcentre);
    // Zoom 0 lights one box and zoom 3 all four.
    for (int i = 0; i < 4; ++i)
        g2d_fill_box(cx + 20 + 6 * i, ty + 6, cx + 24 + 6 * i, ty + 10, i <= zoom ? 0xff00ff00u : 0xff000000u, false);
    // Carets at the map's edge toward the next hop, the target and, on foot,
    // the nearest jump and supply platforms, the last three with their range.
    const auto caret = [&](object_head* o, const caret_source& src, const char* prefix) {
        int lx = 0, ly = 0;
        fp_map_caret(cx, cy, a, b, src, in_axes(me, o->position), map_colour, &lx, &ly);
        if (!prefix) return;
        char r[48], line[64];
        hud_format_range(r, sizeof r, prefix, surface_distance(me, o));
        std::snprintf(line, sizeof line, "%s ", r);
        text(line, lx, ly, g2d_text_hcentre | g2d_text_vcentre);
    };
    const bool on_foot = me->is_player_on_foot();
    if (dynamic* hop = me->next_hop(); hop && hop != me) caret(hop, kCaretTarget, nullptr);
    if (me->target && me->target != me) caret(me->target, kCaretTarget, on_foot ? "T:" : nullptr);
    if (on_foot) {
        if (dynamic* djp = nearest(me, true)) caret(djp, kCaretJump, "D:");
        if (dynamic* supply = nearest(me, false)) caret(supply, kCaretSupply, "S:");
    }
    const double range = fp_map_range(zoom);
    // An object at the full map range lies 0.65 of the half size from the centre. The cut is a
    // circle on the smaller half size, so the dots keep clear of the carets at the edge.
    const double limit = 0.65 * (a < b ? a : b);
    const bool wide = (g_gfx ? g_gfx->width : 640) >= 1024;
    int tx = 0, tyy = 0;
    uint32_t target_colour = 0;
    bool target_drawn = false;
    if (me->region)
        for (dynamic* d = me->region->objects; d; d = d->next_dynamic()) {
            if (d == me || !(d->flags & kDynFull)) continue;
            const int cat = d->class_record ? d->class_record->category : -1;
            // The target is shown whatever the filter says.
            if (d != me->target && !fp_map_filter_passes(filter, cat)) continue;
            // With a = 40 at zoom 1, 500 metres become 500 * 0.65 / 1000 * 40 = 13 pixels, against
            // a limit of 26 on a square map.
            const double dx = (d->position.x - me->position.x) * 0.65 / range * a;
            const double dy = (d->position.y - me->position.y) * 0.65 / range * b;
            if (!(std::sqrt(dx * dx + dy * dy) < limit)) continue;
            // At heading 0 world x points up the screen and world y to the left; the heading turns
            // the dots so that what lies ahead is at the top.
            const int px = int(cx - (dx * sh + dy * ch)), py = int(cy - (dx * ch - dy * sh));
            int r = 0, g = 0, bl = 0, al = 0;
            fade_palette_colour(&r, &g, &bl, &al, radar_contact_colour(d, dyn_type_code(d)), 1);
            const uint32_t argb = 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(bl);
            const int half = wide ? 2 : 1;
            g2d_fill_box(px - half, py - half, px + half, py + half, argb, false);
            // The target is remembered here and drawn again after the loop, larger and over the
            // other dots. It pulses without vanishing, since its small dot stays.
            if (d == me->target) tx = px, tyy = py, target_colour = argb, target_drawn = true;
        }
    if (target_drawn && hud_blink_fast()) {
        const int half = wide ? 3 : 2;
        g2d_fill_box(tx - half, tyy - half, tx + half, tyy + half, target_colour, false);
    }
    waypoint_lines(me, cx, cy, a, cx + a, cy, true);
    clip_rect_restore(saved);
}
