/*
 * Draws the centre of the flight view in one pass: the flight-path marker, the ground warning, the
 * gun sight and the pitch ladder. The marker comes first because its position, when inside the
 * clip rectangle, becomes the point the ladder turns about. That point is kept in globals which
 * the ladder's line and label helpers read. The caller must have set the clip rectangle
 * beforehand, since it decides both where the marker counts and what gets drawn. Two further
 * globals carry the alarm timer and the last gun state from frame to frame.
 */
#include "display/hud/instruments/flight_director.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/game_sound.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_state.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/pages/centre_display.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "motion/motion_state.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

int ladder_origin_x = 0, ladder_origin_y = 0;
// Time left before the ground alarm may sound again.
int32_t ground_alarm_ms = 0;
int32_t gun_ready_last = 0;

namespace {

constexpr double kTiny = 1.0 / 2097152.0;  // 2^-21
// Ladder sizes are plain screen pixels and do not grow with the resolution.
constexpr int kGap = 20, kRung = 24;

// Turns a ladder point by the roll and moves it to the ladder origin, so the origin must be set
// before any ladder call.
int32_t rot_x(int x, int y, int32_t c, int32_t s) { return fixed_mul(c, x) - fixed_mul(s, y) + ladder_origin_x; }
int32_t rot_y(int x, int y, int32_t c, int32_t s) { return fixed_mul(c, y) + fixed_mul(s, x) + ladder_origin_y; }

// The flight-path marker; true with P when one was drawn.
bool path_marker(g2d_poly& batch, const player_ship& craft, int* px, int* py) {
    const vec3d vel = hud_display_velocity(craft);
    const mat3& a = craft.placement.axes;
    vec3d v = hud_in_axes(vel, a);
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A craft at rest has no direction of travel, and px and py are left untouched.
    if (len <= 0) return false;
    v = vec3d_scale(v, float(1.0 / len));
    const bool forward = v.x > kTiny;
    // Motion almost square to the nose would divide by nearly zero below, so no marker is drawn.
    if (!forward && !(v.x < -kTiny)) return false;
    // When moving backward, the marker shows the opposite direction and leaves out the circle, so
    // the two cases can be told apart.
    if (!forward) v = vec3d(-v.x, -v.y, -v.z);
    const int k = g_gfx->width / 2;
    // Half the screen width is the focal length: a sideways part of a tenth of the forward part
    // lands 32 pixels off centre at 640 wide, and an equal part lands on the screen's edge.
    const int x = k + fmul_div(float(k), float(v.y), float(v.x));
    const int y = views().hud_horizon_y + fmul_div(float(k), float(-v.z), float(v.x));
    if (forward) g2d_circle(x, y, hud_sx(4), hud_colour(), 255);
    batch.line(x - hud_sx(10), y, x - hud_sx(4), y);
    batch.line(x + hud_sx(4), y, x + hud_sx(10), y);
    batch.line(x, y - hud_sy(8), x, y - hud_sy(4));
    *px = x;
    *py = y;
    return true;
}

void ground_chevrons(g2d_poly& batch) {
    // Counted down before the early return, so the pause also runs out while there is no warning.
    ground_alarm_ms = ground_alarm_ms > frame_ms ? ground_alarm_ms - frame_ms : 0;
    if (hud_ground_warning == 0.0f) return;
    clip_record saved;
    clip_rect_save(&saved);
    const int cx = g_gfx->width / 2, cy = views().hud_horizon_y;
    g2d_set_clip(cx - 50, hud_viewport.top, cx + 50, hud_viewport.bottom);
    // The chevrons close in as the warning grows: a magnitude of 40 puts them 30 pixels from the
    // centre and 100 puts them at 0, where they start to blink. From 102 on they are held at -1,
    // doubled in size, and the alarm sounds at most once per 500 ms.
    int d = int(50.0f - std::fabs(0.5f * hud_ground_warning));
    if (d > 0 || hud_blink_fast()) {
        int size = hud_sx(9);
        if (d <= -1) {
            if (ground_alarm_ms == 0) {
                sound_play("MOTHER15.WAV", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
                ground_alarm_ms = 500;
            }
            size = hud_sx(18);
            d = -1;
        }
        // Three lines side by side make each stroke three pixels thick.
        for (int i = d; i <= d + 2; ++i) {
            batch.line(cx + i, cy, cx + size + i, cy + size);
            batch.line(cx + i, cy, cx + size + i, cy - size);
            batch.line(cx - i, cy, cx - size - i, cy + size);
            batch.line(cx - i, cy, cx - size - i, cy - size);
        }
    }
    clip_rect_restore(saved);
    // The warning is used up by drawing it, so it has to be set again for every frame in which it
    // should show.
    hud_ground_warning = 0.0f;
}

// Any weapon aimed at something the craft does not count as hostile (a debug check).
bool aims_at_friend(const player_ship& craft) {
    const dynamic_class* cls = craft.class_record;
    if (!cls || !craft.turret_slots) return false;
    // The slots are walked by the class record's count, so the array must hold at least that many.
    for (int i = 0; i < cls->turret_count; ++i) {
        const dynamic* t = craft.turret_slots[i].target;
        if (t && !craft.is_hostile_to(t, false)) return true;
    }
    return false;
}

void sight(g2d_poly& batch, player_ship& craft, int gun) {
    const int cx = g_gfx->width / 2, cy = views().hud_horizon_y;
    if (gun_sight_on(&craft)) {
        const vec3d a = hud_aim_axes(craft).column(0);
        int px = 0, py = 0;
        // A point far along the aim axis is projected, so the sight marks a direction and not a
        // distance.
        g2d_project(a.y * 1e6, a.z * 1e6, a.x * 1e6, &px, &py);
        const int h = hud_sy(16);
        clip_record saved;
        clip_rect_save(&saved);
        // The aim may point outside the instrument area, so the sight is clipped to the whole
        // screen instead.
        clip_full_screen();
        // A ready device moves the first pair of texture coordinates 64 along, to the neighbouring
        // picture in the icon sheet.
        const bool device = display_seams().carrier_device_ready && display_seams().carrier_device_ready(444);
        g2d_draw_texture_uv(py - h, py + h, px - h, px + h, bitmap_icons(2), device ? 64.0f : 0.0f,
                            device ? 127.0f : 63.0f, 192.0f, 255.0f, 3, 0xFFFFFFFF);
        clip_rect_restore(saved);
        return;
    }
    if (hud_debug(2) && hud_blink_fast() && aims_at_friend(craft)) {
        const int e = hud_sx(12);
        g2d_line(cx - e, cy - e, cx + e + 1, cy + e + 1, kPalRed, true);
        g2d_line(cx + e, cy - e, cx - e - 1, cy + e + 1, kPalRed, true);
    }
    if (craft.is_vehicle) return;
    // The centre cross is red until the gun is ready. The batch is the caller's, so its colour is
    // put back at the end.
    batch.set_colour(g2d_palette_argb(gun ? hud_colour() : kPalRed, 255));
    batch.line(cx - hud_sx(3), cy, cx - hud_sx(2), cy);
    batch.line(cx + hud_sx(2), cy, cx + hud_sx(3), cy);
    batch.line(cx + 1, cy - hud_sx(3), cx + 1, cy - hud_sx(2));
    batch.line(cx + 1, cy + hud_sx(2), cx + 1, cy + hud_sx(3));
    batch.set_colour(g2d_palette_argb(hud_colour(), 255));
}

void pitch_ladder(const player_ship& craft, int left, int top, int right, int bottom) {
    const int half = g_gfx->width / 2, k = half;
    const int32_t p = int16_t(craft.hud_pitch);
    int32_t c16 = 0, s16 = 0;
    fixed_sincos(&c16, &s16, uint32_t((p >> 2) << 16));
    c16 >>= 15;
    s16 >>= 15;
    // The inner ends of the rungs are shifted by the rung length times the tangent of the angle. A
    // cosine reduced to 0 gives no slant instead of a division by zero.
    const int slant = c16 ? kRung * s16 / c16 : 0;
    const int32_t c = craft.hud_roll_cos, s = craft.hud_roll_sin;
    // The part of the origin's offset from the screen centre that runs along the ladder. Taking it
    // off each rung lets the ladder follow the marker sideways only: with no roll and the marker
    // 30 pixels low, ref is 30 and the zero bar stays at its true height.
    const int ref = fixed_mul(ladder_origin_y - views().hud_horizon_y, c) - fixed_mul(ladder_origin_x - half, s);
    clip_record saved;
    clip_rect_save(&saved);
    g2d_set_clip(left, top, right, bottom);
    const int lx = kGap + kRung + 16;
    for (int i = -120; i <= 120; i += 10) {
        // 182 angle units make one degree (65536 to a turn), and 19656 is 108 of those degrees
        // across the screen width. At 640 wide the rungs are about 59 pixels apart.
        const int y = int((int64_t(p + 182 * i) * 2 * k) / 19656) - ref;
        char number[8];
        const char* label = number;
        if (i == 0) {
            ladder_line(kGap, y, kGap + kRung, y, c, s, false);
            ladder_line(-kGap, y, -kGap - kRung, y, c, s, false);
            label = "0";
        } else if (i == -90 || i == 90) {
            ladder_line(kGap + kRung, y, -kGap - kRung, y, c, s, i > 0);
            ladder_line(0, y - kRung, 0, y + kRung, c, s, i > 0);
            label = msgtree_lookup(i < 0 ? "HUD_PL_UP" : "HUD_PL_DOWN");
        } else {
            // Past the vertical the craft faces the other horizon, so the count falls again (100
            // shows as 80) and slant and end ticks flip. The ticks point toward the nearer
            // horizon: down at -30, up at 30, up at -100.
            const bool beyond = std::abs(i) >= 100;
            const int rise = beyond ? -slant : slant;
            const int t = (i <= 0) == beyond ? -8 : 8;
            ladder_line(kGap, y + rise, kGap + kRung, y, c, s, i > 0);
            ladder_line(-kGap, y + rise, -kGap - kRung, y, c, s, i > 0);
            ladder_line(kGap + kRung, y, kGap + kRung, y + t, c, s, false);
            ladder_line(-kGap - kRung, y, -kGap - kRung, y + t, c, s, false);
            std::snprintf(number, sizeof number, "%d", beyond ? 180 - std::abs(i) : std::abs(i));
        }
        ladder_label(lx, y, c, s, label);
        ladder_label(-lx, y, c, s, label);
    }
    clip_rect_restore(saved);
}

}  // namespace

void ladder_line(int x1, int y1, int x2, int y2, int32_t c, int32_t s, bool dashed) {
    const int ax = rot_x(x1, y1, c, s), ay = rot_y(x1, y1, c, s);
    const int bx = rot_x(x2, y2, c, s), by = rot_y(x2, y2, c, s);
    // Skips a line only when both ends lie beyond the same edge; one that crosses the area is kept
    // and cut by the batch.
    if ((ax < g2d_clip.left && bx < g2d_clip.left) || (ax > g2d_clip.right && bx > g2d_clip.right) ||
        (ay < g2d_clip.top && by < g2d_clip.top) || (ay > g2d_clip.bottom && by > g2d_clip.bottom))
        return;
    g2d_poly batch;
    batch.set_colour(g2d_palette_argb(hud_colour(), 255));
    batch.set_clip(true);
    if (!dashed) {
        batch.line(ax, ay, bx, by);
        return;
    }
    const int dx = bx - ax, dy = by - ay;
    // Dash ends in sixteenths of the line, the same from either end, so a 48-pixel line gets
    // dashes of 3, 6, 6, 6 and 3 pixels.
    static constexpr int kPieces[5][2] = {{0, 1}, {3, 5}, {7, 9}, {11, 13}, {15, 16}};
    for (const auto& piece : kPieces)
        batch.line(ax + dx * piece[0] / 16, ay + dy * piece[0] / 16, ax + dx * piece[1] / 16, ay + dy * piece[1] / 16);
}

void ladder_label(int x, int y, int32_t c, int32_t s, const char* text) {
    const int X = rot_x(x, y, c, s), Y = rot_y(x, y, c, s);
    // Labels are centred on the point, so ten pixels of slack at the sides keep those still partly
    // in view.
    if (X < g2d_clip.left - 10 || X > g2d_clip.right + 10 || Y < g2d_clip.top || Y > g2d_clip.bottom) return;
    g2d_text_pal(text, X, Y, g2d_text_vcentre | g2d_text_hcentre, 0, hud_text_colours(hud_colour()), false);
}

void hud_draw_flight_director(int left, int top, int right, int bottom) {
    player_ship* craft = player_craft;
    if (!craft || !g_gfx) return;
    g2d_poly batch;
    batch.set_colour(g2d_palette_argb(hud_colour(), 255));
    batch.set_clip(true);
    int ox = g_gfx->width / 2, oy = views().hud_horizon_y;
    if (!craft->is_vehicle) {
        int px = 0, py = 0;
        // A marker outside the clip rectangle does not move the ladder, which then stays on the
        // screen centre.
        if (path_marker(batch, *craft, &px, &py) && px >= g2d_clip.left && px <= g2d_clip.right &&
            py >= g2d_clip.top && py <= g2d_clip.bottom) {
            ox = px;
            oy = py;
        }
        ground_chevrons(batch);
    }
    const int gun = display_seams().gun_ready ? display_seams().gun_ready(craft) : 0;
    sight(batch, *craft, gun);
    if (gun != gun_ready_last) {
        // Stored on every change, even a silent one, so switching the sight on later does not beep
        // for a gun that was already ready.
        gun_ready_last = gun;
        if (gun && craft->is_carrier && gun_sight_on(craft))
            sound_play("beep05.wav", nullptr, nullptr, 0.0f, 0.9f, 0.0f);
    }
    const bool surface = craft->region && craft->region->surface;
    // Armed weapons hide the ladder except in a surface region; carriers and vehicles never get
    // one. A craft without a region counts as not on a surface.
    if ((!surface && craft->weapons_armed()) || craft->is_carrier || craft->is_vehicle) return;
    ladder_origin_x = ox;
    ladder_origin_y = oy;
    pitch_ladder(*craft, left, top, right, bottom);
}
