/*
 * Draws the HUD's target and weapon overlays for player_craft. World positions pass through a
 * camera placement into camera space, where they are projected or handed to the marker code. The
 * seeker works on the craft's launch records: each group's record holds its slot, target, lock
 * state and screen point, while hud_seekers keeps just the search phases. Drawing is not free of
 * side effects, since it clamps a target's shields and hull, moves the search point, can reset a
 * lock and queues voice warnings.
 */
#include "display/hud/instruments/targeting_overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "audio/game_sound.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/hud/instruments/hud_state.h"
#include "display/pages/centre_display.h"
#include "display/seams.h"
#include "display/targeting/radar_contacts.h"
#include "display/targeting/target_marker.h"
#include "display/targeting/weapon_selection.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "motion/collision.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

seeker_point hud_seekers[kSeekerGroups];

namespace {

constexpr int kFullTurn = 110000;

const char* text_or_empty(const char* t) { return t ? t : ""; }

// The corner structure takes the row before the column.
g2d_corner corner(int x, int y) { return g2d_corner{y, x, 0}; }

bool is_person_category(int c) { return c == 5 || c == 7 || c == 8 || c == 9 || (c >= 34 && c <= 37); }

uint8_t* group_record(player_ship& craft, int i) { return craft.launch_records + i * kLaunchRecordSize; }

// The slot byte is signed, so 0xFF reads as -1, and a negative slot means nothing is selected.
int selected_slot(const uint8_t* record) { return static_cast<int8_t>(record[0]); }

}  // namespace

void hud_draw_target_pointer(int a, const placement& camera, int left, int top, int right, int bottom) {
    player_ship* craft = player_craft;
    if (!craft || !g_gfx) return;
    dynamic* target = craft->target;
    if (!target || target == craft) return;
    // The colour override serves one drawing: it is taken here and cleared, so the next call falls
    // back to the HUD colour.
    const int r = hud_marker_colour ? hud_marker_colour : hud_colour();
    hud_marker_colour = 0;
    vec3d p = hud_camera_point(camera, target->position);
    // A target behind the camera shows only in one phase of the fast blink, with its depth made
    // positive so that it can be projected.
    if (p.z < 0) {
        if (!hud_blink_fast()) return;
        p.z = -p.z;
    }
    if (p.z < 0.01) return;
    int px = 0, py = 0;
    g2d_project(p.x, p.y, p.z, &px, &py);
    clip_record saved;
    clip_rect_save(&saved);
    clip_hud_viewport();
    const int half = g_gfx->width / 2;
    // Clips the line from the target to the centre. If its first end comes back unchanged, the
    // target is already inside the viewport and needs no pointer.
    const bool outside = g2d_clip_line(px, py, half, a);
    if (outside || g2d_clip_line_result.x1 != px || g2d_clip_line_result.y1 != py) {
        g2d_set_clip(left, top, right, bottom);
        if (!g2d_clip_line(px, py, half, a)) {
            // Copied because each g2d_clip_line call overwrites the shared result, and another one
            // follows below.
            const g2d_line_scratch s = g2d_clip_line_result;
            g2d_poly batch;
            batch.set_colour(g2d_palette_argb(r, 255));
            batch.line(s.x1, s.y1, s.x2, s.y2);
            batch.set_colour(g2d_palette_argb(hud_colour(), 255));
            batch.line(s.x2 - hud_sx(2), s.y2, s.x2 + hud_sx(2) + 1, s.y2);
            batch.line(s.x2, s.y2 - hud_sx(2), s.x2, s.y2 + hud_sx(2) + 1);
        }
        // The inset matches the cross's 12 pixel arms, so the mark at the border fits wholly
        // inside the instrument area.
        g2d_set_clip(left + 12, top + 12, right - 12, bottom - 12);
        const bool gone = g2d_clip_line(px, py, half, views().hud_horizon_y);
        const int qx = g2d_clip_line_result.x1, qy = g2d_clip_line_result.y1;
        g2d_set_clip(left, top, right, bottom);
        if (!gone) {
            g2d_poly batch;
            batch.set_colour(g2d_palette_argb(r, 255));
            batch.set_clip(true);
            if (!hud_blink_off()) {
                batch.line(qx - 12, qy - 12, qx + 12, qy + 12);
                batch.line(qx - 12, qy + 12, qx + 12, qy - 12);
            }
            for (int e : {6, 5}) {
                batch.line(qx - e, qy - e, qx + e, qy - e);
                batch.line(qx + e, qy - e, qx + e, qy + e);
                batch.line(qx + e, qy + e, qx - e, qy + e);
                batch.line(qx - e, qy + e, qx - e, qy - e);
            }
        }
    }
    clip_rect_restore(saved);
}

void hud_draw_target_info(dynamic* o, int x, int y, int flags, int colour) {
    player_ship* craft = player_craft;
    if (!o || !craft) return;
    const DisplaySeams& s = display_seams();
    // Each call moves y down 12, so skipped lines leave no gap.
    auto line = [&](const char* text, int c) {
        g2d_text_pal(text, x, y, flags, 0, hud_text_colours(c), false);
        y += 12;
    };
    char text[128];
    std::snprintf(text, sizeof text, "%s/%s", s.race_code ? text_or_empty(s.race_code(o->race)) : "---",
                  s.caste_code ? text_or_empty(s.caste_code(o->caste)) : "---");
    line(text, kPalLightGreen);
    line(s.object_label ? text_or_empty(s.object_label(o, true)) : "", kPalLightGreen);
    const bool full = (o->flags & kDynFull) != 0;
    if (full) {
        const char* shown = o->class_index >= 0 && o->class_index < objdefs_count && objdef_names
                                ? objdef_names[o->class_index].display_name
                                : nullptr;
        const char* label = s.full_label ? s.full_label(o) : nullptr;
        // The class's display name is left out when it equals the full label apart from case.
        if (shown && strcasecmp(shown, text_or_empty(label)) != 0) line(shown, kPalLightGreen);
        if (!(dyn_type_code(o) & 0x1000000) && o->shields_max > 1 && o->hull_max > 1) {
            // These clamps write to the object itself, not to a copy for display.
            o->shields = std::clamp(o->shields, 0, o->shields_max);
            o->hull = std::clamp(o->hull, 0, o->hull_max);
            std::snprintf(text, sizeof text, "S %i/A %i", o->shields, o->hull);
            line(text, kPalLightGreen);
        }
    }
    const double D = hud_gap(*o, *craft);
    hud_format_range(text, sizeof text, "R ", D);
    line(text, D < 1000000 ? kPalBrightRed : kPalYellow);
    long closing = 0;
    int c = colour;
    if (full) {
        // The figure is the full relative speed, not just the part along the line of sight; the
        // colour tells the direction. With the target 1000 ahead, own speed 100 and its speed 150,
        // rel is -50 along dir, so "C 50" appears in red for a widening gap. A target without
        // kDynFull reads 0.
        const vec3d rel = vec3d_sub(hud_display_velocity(*craft), hud_display_velocity(*o));
        closing = long(std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z));
        vec3d dir = vec3d_sub(o->position, craft->position);
        const double len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        if (len > 0 && (rel.x * dir.x + rel.y * dir.y + rel.z * dir.z) / len < 0) c = kPalRed;
    }
    std::snprintf(text, sizeof text, "C %ld", closing);
    line(text, c);
}

void hud_mark_contacts(const placement& camera) {
    player_ship* craft = player_craft;
    if (!craft || !craft->region) return;
    // This pass names persons and marked objects, seen through the caller's camera. The next one
    // draws squares through the view's own placement, for marked objects and, if switched on, the
    // current target.
    for (dynamic* d = craft->region->objects; d; d = d->next_dynamic()) {
        if (!(d->flags & kDynFull) || d == craft) continue;
        const dynamic_class* c = hud_class(d);
        if (!d->marked_timer && !(c && is_person_category(c->category))) continue;
        hud_cals_set(d, craft->position, hud_camera_point(camera, d->position),
                     radar_contact_colour(d, dyn_type_code(d)) & 0xffff, kMarkerNameRange, 0, 0, 0, true);
    }
    const bool mark = hud_switches(craft).mark_target != 0;
    for (dynamic* d = craft->region->objects; d; d = d->next_dynamic()) {
        if (!d->marked_timer && !(mark && d == craft->target)) continue;
        hud_cals_set(d, craft->position, hud_camera_point(views().view_placement, d->position),
                     radar_contact_colour(d, dyn_type_code(d)) & 0xffff, kMarkerSquare, 1, 0, 0, true);
    }
}

void hud_draw_range_marker(int cx, int cy, int r, int value, int colour, bool filled) {
    // The angle runs clockwise from the top in 16 bits: 27500 gives 16384, a quarter turn, and the
    // tip lies to the right. A value of 110000 wraps to 0 and points up again.
    const int32_t A = int16_t(mul_div(0x10000, value, kFullTurn));
    int32_t c = 0, s = 0;
    fixed_sincos(&c, &s, uint32_t(A) << 16);
    const int tx = cx + fixed_round16(fixed_mul(r << 16, s)), ty = cy + fixed_round16(fixed_mul(r << 16, -c));
    // The tip touches the ring; the base lies L from the centre, with H to either side of the
    // radius.
    const int32_t L = (r + hud_sx(8)) << 16, H = hud_sx(4) << 16;
    const int p1x = cx + fixed_round16(fixed_mul(L, s) + fixed_mul(H, c));
    const int p1y = cy + fixed_round16(-fixed_mul(L, c) + fixed_mul(H, s));
    const int p2x = cx + fixed_round16(fixed_mul(L, s) - fixed_mul(H, c));
    const int p2y = cy + fixed_round16(-fixed_mul(L, c) - fixed_mul(H, s));
    if (filled) {
        // Repeating the tip as the last corner turns the quad into a triangle.
        g2d_fill_quad(g2d_palette_argb(colour, 255), corner(tx, ty), corner(p1x, p1y), corner(p2x, p2y),
                      corner(tx, ty));
        return;
    }
    g2d_poly batch;
    batch.set_colour(g2d_palette_argb(colour, 255));
    batch.set_clip(true);
    batch.line(tx, ty, p1x, p1y);
    batch.line(tx, ty, p2x, p2y);
    batch.line(p1x, p1y, p2x, p2y);
}

void hud_draw_seeker(int cx, int cy, int R) {
    player_ship* craft = player_craft;
    if (!craft || !craft->launch_records || !weapon_any_selected()) return;
    const DisplaySeams& seams = display_seams();
    uint8_t* first = group_record(*craft, 0);
    // The ring belongs to the first group alone, while the diamonds further down cover each group
    // with a slot and a target.
    if (selected_slot(first) >= 0) {
        int c = hud_colour();
        const int item = seams.loadout_item ? seams.loadout_item(craft, selected_slot(first)) : kEmptyLoadoutSlot;
        const int cls = seams.item_class_index && item != kEmptyLoadoutSlot ? seams.item_class_index(item) : 0;
        dynamic* target = launch_record_target(first);
        // The result doubles as the class index for the ranges; 0 means the target cannot be
        // engaged and turns the ring red and blinking.
        const int k = weapon_can_engage(cls, target);
        if (k == 0) c = kPalRed;
        const double r1 = k > 0 && k < objdefs_count && objdefs ? objdefs[k].range_low : 0.0;
        const double r2 = k > 0 && k < objdefs_count && objdefs ? objdefs[k].range_high : 0.0;
        // The radius grows with the long range: R = 100 and r2 = 55000 give 50, while r2 = 10000
        // gives 9 and is raised to 20. The inner max keeps the clamp's bounds in order when R is
        // below 20.
        const int q = hud_sx(std::clamp(mul_div(R, int(r2), kFullTurn), 20, std::max(R, 20)));
        if (c == hud_colour() || !hud_blink_off()) {
            g2d_circle(cx, cy, q, c, 255);
            hud_draw_range_marker(cx, cy, q, int(std::min(r2, double(kFullTurn))), c, false);
            hud_draw_range_marker(cx, cy, q, int(r1), c, false);
            if (target) {
                const int d = int(std::clamp(hud_gap(*target, *craft), 0.0, double(kFullTurn)));
                // A gap at or beyond the full turn is pinned to the top, and its marker blinks to
                // tell it from a gap near zero.
                if (d != kFullTurn || !hud_blink_off()) hud_draw_range_marker(cx, cy, q, d, c, true);
            }
        }
    }
    g2d_poly batch;
    batch.set_clip(true);
    const int groups = launch_record_count(craft->craft_slot);
    for (int i = 0; i < groups && i < kSeekerGroups; ++i) {
        uint8_t* record = group_record(*craft, i);
        dynamic* target = launch_record_target(record);
        if (!target || selected_slot(record) < 0) continue;
        seeker_point& sp = hud_seekers[i];
        // The point lives in the record, where the lock step compares the
        // target's place with it and stores the place it tracks.
        int x = 0, y = 0;
        weapon_record_point(record, &x, &y);
        int state = static_cast<int8_t>(launch_record_state(record));
        // Outside a vehicle, the first group loses its lock once its point leaves the viewport,
        // and it searches again in this same frame.
        if (i == 0 && state != 0 && !craft->is_vehicle &&
            (x < hud_viewport.left || x > hud_viewport.right || y < hud_viewport.top || y > hud_viewport.bottom)) {
            launch_record_state(record) = 0;
            state = 0;
        }
        const int group_colour = i > 0 ? kPalYellow : hud_colour();
        int colour = group_colour;
        if (state == 0) {
            // The search path mixes two rotations of different speed. Only the low 16 bits of each
            // phase count, so at 64 and 29 steps per millisecond they come round in 1024 and about
            // 2260 ms, and the path does not simply repeat each turn.
            int32_t ca = 0, sa = 0, cb = 0, sb = 0;
            fixed_sincos(&ca, &sa, uint32_t(sp.phase_a) << 16);
            fixed_sincos(&cb, &sb, uint32_t(sp.phase_b) << 16);
            ca >>= 25, sa >>= 25, cb >>= 25, sb >>= 25;
            x = cx + 2 * ca - 2 * sb;
            y = cy + cb - sa;
            weapon_record_set_point(record, x, y);
            if (!game_paused) {
                sp.phase_a += 64 * frame_ms;
                sp.phase_b += 29 * frame_ms;
            }
        } else {
            // State 1 blinks slowly and state 2 fast, both in white; other nonzero states stay
            // steady in the group's colour. Skipping the off phase also skips the warning below.
            if (state == 1 && hud_blink_off()) continue;
            if (state == 2 && !hud_blink_fast()) continue;
            if (state == 1 || state == 2) colour = kPalWhite;
            if (!craft->is_hostile_to(target, false)) {
                voice_queue("MOTHER15.WAV", 2000);
                voice_queue("MOTHER19.WAV", 4000);
                if (hud_blink_fast()) {
                    const int e = hud_sx(8);
                    batch.set_colour(g2d_palette_argb(colour, 255));
                    batch.line(x - e, y - e, x + e, y + e);
                    batch.line(x - e, y + e, x + e, y - e);
                }
            }
        }
        const int e = hud_sx(6);
        batch.set_colour(g2d_palette_argb(colour, 255));
        batch.line(x, y - e, x - e, y);
        batch.line(x, y - e, x + e, y);
        batch.line(x + e, y, x - 1, y + e + 1);
        batch.line(x - e, y, x, y + e);
    }
}

bool hud_fatal_armed() {
    player_ship* craft = player_craft;
    if (!craft || !craft->is_carrier || !craft->weapons_armed() || !craft->launch_records) return false;
    // Counting starts at 1 because the first group does not matter here. Slot 0 does not count
    // either, though the seeker accepts it.
    for (int i = 1; i < launch_record_count(kSlotCarrier); ++i) {
        const uint8_t* record = group_record(*craft, i);
        if (selected_slot(record) > 0 && launch_record_target(record)) return true;
    }
    return false;
}
