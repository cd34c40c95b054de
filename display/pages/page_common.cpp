/*
 * Gives the display pages their common checks and drawing: whether a system's reading holds,
 * whether power and interference allow a clear picture, and the static, fill and failure text that
 * go with the answers. Power comes through the display seams and texts through the message tree,
 * each with a fallback when nothing is supplied. Sizes and the mouse test depend on
 * hud_draw_context, which tells screen drawing from drawing into a cockpit texture.
 */
#include "display/pages/page_common.h"

#include "display/hud/hud_conventions.h"
#include "display/seams.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/msgtree.h"
#include "shell/window_proc.h"
#include "world/player_ship.h"
#include "world/random.h"

// The threshold is drawn anew on each call, from 10 to 24. Integrity 9 fails every time, 24 does
// not fail, and 17 fails for 7 of the 15 thresholds, so a worn system flickers.
int display_reading(int integrity) {
    return integrity < game::rand() % 15 + 10 ? kReadingFailed : integrity;
}

void g2d_noise_rect(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    const int w = right - left, h = bottom - top;
    g2d_poly batch;
    // One dot for every 24 pixels of area: 120 by 80 gives 400. Dots may fall on one another.
    for (int n = w * h / 24; n > 0; --n) {
        const int grey = 96 + game::rand() % 160;
        batch.set_rgba(grey, grey, grey, 255);
        const int x = left + game::rand() % w, y = top + game::rand() % h;
        batch.line(x, y, x + 1, y);
    }
}

void display_focus_fill(int left, int top, int right, int bottom, bool focused) {
    g2d_fill_rect(left, right, top, bottom, focused ? 0x80181864u : 0x40181864u);
}

bool display_powered(player_ship* craft, int channel) {
    const DisplaySeams& s = display_seams();
    // With no power seam set the display counts as powered.
    return !s.need_power || s.need_power(craft, channel, 5);
}

void display_malfunction(int left, int top, int right, int bottom) {
    g2d_text_pal(page_text("MALFUNCTION"), (left + right) / 2, (top + bottom) / 2, g2d_text_hcentre | g2d_text_vcentre,
                 1, hud_text_colours(kPalRed), false);
}

const char* page_text(const char* key) {
    const char* t = msgtree_lookup(key);
    return t ? t : key;
}

bool display_interfered(const player_ship* craft) { return craft && craft->cloak_state != 0; }

int page_sx(int v) { return hud_draw_context ? hud_sx(v) : v; }
int page_sy(int v) { return hud_draw_context ? hud_sy(v) : v; }

bool display_under_mouse(int left, int top, int right, int bottom) {
    return hud_draw_context != kHudHostCockpitTexture && mouse_x >= left && mouse_x <= right && mouse_y >= top &&
           mouse_y <= bottom;
}
