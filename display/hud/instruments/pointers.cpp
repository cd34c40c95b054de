/*
 * Draws the pointers that follow the hand weapon or the mouse: the aim cross with its target lock,
 * the on-foot turn arrow and the steering cursor in mouse flight. The lock is the only state kept
 * between frames; its object and remaining delay live in the craft's HUD switches and count down
 * only when the hand aim is drawn. Both arrows share one routine that takes a 16-bit angle, where
 * 32768 is half a turn, and the turret crosses elsewhere reuse the aim cross.
 */
#include "display/hud/instruments/pointers.h"

#include <cmath>
#include <cstdio>

#include "ai/on_foot/item_mgr.h"
#include "audio/game_sound.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/hud/instruments/hud_state.h"
#include "display/hud/instruments/targeting_overlays.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/input/flight_modes.h"
#include "shell/window_proc.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"

namespace {

// The corner type takes y before x; going through this helper keeps the callers in x, y order.
g2d_corner corner(int x, int y) { return g2d_corner{y, x, 0}; }

// A filled arrow from the centre toward angle (16-bit), its tip at `tip`
// pixels, its base `base` (16.16) out and `half` (16.16) to each side;
// `flip` mirrors the vertical terms as the steering cursor does.
void arrow(int cx, int cy, int32_t angle, int tip, int32_t base, int32_t half, bool flip) {
    int32_t c = 0, s = 0;
    fixed_sincos(&c, &s, uint32_t(angle) << 16);
    const int sign = flip ? -1 : 1;
    // Angle 0 points up the screen, or down with flip, and 16384 points right in both cases.
    const int tx = cx + fixed_round16(fixed_mul(tip << 16, s)), ty = cy + sign * fixed_round16(fixed_mul(tip << 16, -c));
    const int p1x = cx + fixed_round16(fixed_mul(base, s) + fixed_mul(half, c));
    const int p1y = cy + sign * fixed_round16(-fixed_mul(base, c) + fixed_mul(half, s));
    const int p2x = cx + fixed_round16(fixed_mul(base, s) - fixed_mul(half, c));
    const int p2y = cy + sign * fixed_round16(-fixed_mul(base, c) - fixed_mul(half, s));
    // The tip is given as first and last corner, which turns the quad into a triangle.
    g2d_fill_quad(g2d_palette_argb(hud_colour(), 255), corner(tx, ty), corner(p1x, p1y), corner(p2x, p2y),
                  corner(tx, ty));
}

void square(g2d_poly& b, int x0, int y0, int x1, int y1) {
    b.line(x0, y0, x1, y0);
    b.line(x1, y0, x1, y1);
    b.line(x1, y1, x0, y1);
    b.line(x0, y1, x0, y0);
}

}  // namespace

// The numbers are gear slots of the hand-item table: LR12, HORNET, KLMP, SABRE and TDU. They must
// move with the table's rows.
bool hand_item_locks_on(int item) { return item == 18 || item == 19 || item == 20 || item == 23 || item == 32; }

// Leaves out the wrist laser in slot 0, the empty hand, slots 24 to 31 with the grenades, and slot
// 33.
bool hand_item_has_aim(int item) { return item > 0 && !(item >= 24 && item <= 31) && item != 33; }

// Each arm is three parallel strokes, with the outer two starting one pixel further out, around an
// open centre. The caller sets the colour beforehand; clipping stays off for whatever it adds to
// the batch later.
void hud_draw_aim_cross(g2d_poly& batch, int x, int y, int length) {
    batch.set_clip(false);
    const int g = hud_sx(5), h = hud_sx(length), v = hud_sy(length);
    for (int side = -1; side <= 1; ++side) {
        const int start = side == 0 ? g : g + 1;
        batch.line(x - start, y + side, x - h, y + side);  // left
        batch.line(x + start, y + side, x + h, y + side);  // right
        batch.line(x + side, y + start, x + side, y + h);  // down
        batch.line(x + side, y - start, x + side, y - v);  // up
    }
}

void hud_draw_hand_aim() {
    player_ship* person = player_craft;
    if (!person || !person->item_mgr || !g_gfx) return;
    hud_mark_contacts(views().view_placement);
    const int item = person->item_mgr->GetItemInHand();
    int x = g_gfx->width / 2, y = g_gfx->height / 2;
    dynamic* t = nullptr;
    hud_craft_switches& sw = hud_switches(person);
    if (hand_item_locks_on(item)) {
        t = person->fp_aim_line();
        // A change of object, also to none, restarts the delay, so the lock must be earned anew
        // when the aim slips off and returns.
        if (t != sw.aim_object) {
            sw.aim_object = t;
            sw.aim_lock_ms = hud_debug() ? 100 : 500;
        }
        // Testing for a delay that is not yet 0 makes the beep sound once per lock; 500 ms at 20
        // ms a frame takes 25 frames.
        if (sw.aim_lock_ms != 0 && t) {
            sw.aim_lock_ms -= frame_ms;
            if (sw.aim_lock_ms <= 0) {
                sw.aim_lock_ms = 0;
                sound_play("beep09.wav", nullptr, person, 0.0f, 1.0f, 0.0f);
            }
        }
    } else if (!hand_item_has_aim(item)) {
        return;
    }
    if (item == 32 && !person->weapon_in_hand_model()) {
        const vec3d a = hud_aim_axes(*person).column(0);
        // Reorders forward, right, up into the projection's right, up, depth.
        g2d_project(a.y, a.z, a.x, &x, &y);
    }
    const int hud = hud_colour();
    g2d_poly batch;
    batch.set_colour(g2d_palette_argb(hud_debug() && person->fp_aim_line() ? kPalRed : hud, 255));
    hud_draw_aim_cross(batch, x, y, 12);
    const uint32_t boxed = hud_text_colours(0, hud);
    if (item == 32) {
        g2d_text_pal(" TDU ", x - hud_sx(12), y, g2d_text_boxed | g2d_text_right | g2d_text_vcentre, 0, boxed, true);
        g2d_text_pal(" TDU ", x + hud_sx(12), y, g2d_text_boxed | g2d_text_vcentre, 0, boxed, true);
    }
    // Still null for items that do not lock, so these get the cross alone.
    if (!t) return;
    // The box blinks while the delay runs and stands still once it reaches 0.
    if (sw.aim_lock_ms == 0 || hud_blink_fast()) {
        square(batch, x - hud_sx(8), y - hud_sy(8), x + hud_sx(8), y + hud_sy(8));
        square(batch, x - hud_sx(8) - 1, y - hud_sy(8) - 1, x + hud_sx(8) + 1, y + hud_sy(8) + 1);
    }
    char text[96];
    // Seconds and hundredths: 500 ms reads 0:50.
    if (sw.aim_lock_ms) std::snprintf(text, sizeof text, " %d:%02d ", sw.aim_lock_ms / 1000, sw.aim_lock_ms / 10 % 100);
    else {
        const char* label = display_seams().short_label ? display_seams().short_label(t) : nullptr;
        std::snprintf(text, sizeof text, " %s ", label ? label : "");
    }
    g2d_text_pal(text, x, y + hud_sy(12), g2d_text_boxed | g2d_text_hcentre, 0, boxed, true);
    if (item == 32 && t->marked_timer) {
        // Minutes and seconds: 90000 ms reads 1:30.
        std::snprintf(text, sizeof text, " %d:%02d ", t->marked_timer / 60000, t->marked_timer / 1000 % 60);
        g2d_text_pal(text, x, y - hud_sy(12), g2d_text_boxed | g2d_text_hcentre | g2d_text_bottom, 0, boxed, true);
    }
}

void hud_draw_turn_pointer() {
    player_ship* person = player_craft;
    if (!person || !g_gfx || !hud_switches(person).mouse_turning) return;
    const int W = g_gfx->width, cx = W / 2, cy = g_gfx->height / 2;
    // Half the width maps to about 16383, a quarter turn, so the window's edges point the arrow
    // sideways; at width 640, mouse_x 480 gives 8191, about 45 degrees.
    const int32_t A = int16_t(mul_div(mouse_x - W / 2, 0x7FFF, W));
    arrow(cx, cy, A, hud_sx(12), hud_sx(8) << 16, hud_sx(8) << 14, false);
    g2d_circle(cx, cy, hud_sx(8), hud_colour(), 255);
}

void hud_draw_mouse_steer() {
    player_ship* craft = player_craft;
    if (!craft || !g_gfx || !flight_modes.mouse_flight || g_config.GetController() != 2) return;
    if (hud_in_turret_seat(*craft)) return;
    const int W = g_gfx->width, H = g_gfx->height, cx = W / 2, cy = views().hud_horizon_y;
    const double dx = mouse_x - cx, dy = mouse_y - cy;
    const int D = int(std::sqrt(dx * dx + dy * dy));
    // Inside the circle only the circle itself is drawn.
    if (D > hud_sx(12)) {
        // The tip moves out one pixel for each 64 of mouse distance, so 320 adds 5.
        const int E = (D >> 6) + hud_sx(16);
        // Each offset is taken as a share of the screen size, so equal shares right and down give
        // 8192. Straight down is angle 0, which is why the arrow is drawn flipped.
        const int32_t A = int32_t(std::atan2(dx / W, dy / H) * 32768.0 / M_PI);
        arrow(cx, cy, A, E, hud_sx(12) << 16, hud_sx(12) << 14, true);
        g2d_poly batch;
        batch.set_colour(g2d_palette_argb(hud_colour(), 255));
        batch.set_clip(true);
        batch.line(mouse_x - hud_sx(4), mouse_y, mouse_x + hud_sx(4), mouse_y);
        batch.line(mouse_x, mouse_y - hud_sx(5), mouse_x, mouse_y + hud_sx(5));
        g2d_circle(mouse_x, mouse_y, hud_sx(4), hud_colour(), 255);
    }
    g2d_circle(cx, cy, hud_sx(12), hud_colour(), 255);
}
