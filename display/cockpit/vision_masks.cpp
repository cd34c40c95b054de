/*
 * Draws two full-screen overlays from the player craft's state and the current view. Both entry
 * points return at once without a player craft or a graphics device, and both take their layout
 * from the device's width and height. They share the mask loader, the mirrored vignette and the
 * zoom readout but layer them differently: the vision overlay puts its vignette down first and
 * writes over it, while the zoom overlay lays the vignette over the finished reticle.
 */
#include "display/cockpit/vision_masks.h"

#include <cstdio>

#include "ai/on_foot/item_mgr.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_state.h"
#include "display/hud/instruments/targeting_overlays.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"

namespace {

constexpr int kTextBoxed = g2d_text_boxed;
constexpr int kTextBoxedBottom = g2d_text_boxed | g2d_text_bottom;

// The upper-left quarter of a round vignette, mirrored into a W x W square
// on the screen centre.
void quarter_mask(bitmap* b, uint32_t tint) {
    // The square is as wide as the screen, so on a wide screen it runs past the top and bottom: at
    // 640 x 480 its rows go from -80 to 560. The corners are passed as top, bottom, left, right,
    // and a swapped pair (left w, right hw) mirrors the picture.
    const int w = g_gfx->width, h = g_gfx->height, hw = w / 2, hh = h / 2;
    g2d_draw_bitmap(hh - hw, hh, 0, hw, b, 2, tint);
    g2d_draw_bitmap(hh - hw, hh, w, hw, b, 2, tint);
    g2d_draw_bitmap(hh + hw, hh, 0, hw, b, 2, tint);
    g2d_draw_bitmap(hh + hw, hh, w, hw, b, 2, tint);
}

bitmap* load_mask(const char* file) { return bitmap_load(file, bitmap_from_tga, bitmap_format_8888, 0); }

void zoom_text(int x, int y, int flags, uint32_t colour) {
    char text[32];
    std::snprintf(text, sizeof text, " X%3.2f ", double(views().view_zoom));
    g2d_text_pal(text, x, y, flags, 0, colour, false);
}

}  // namespace

vision_look vision_look_of(int kind) {
    if (kind == 2) return {"mask03.tga", " EVM ", 0xFF000000u};
    if (kind == 3) return {"mask04.tga", " IVM ", 0x0080F000u};
    // Kind 1 and any unknown kind end here, so the caller always gets a mask name and a label.
    return {"mask03.tga", " TVM ", 0xFF000000u};
}

int zoom_ring_radius(int screen_width) { return mul_div(screen_width, 29, 100); }

void hud_draw_vision_mask() {
    player_ship* person = player_craft;
    if (!person || !g_gfx) return;
    // Our device has no alpha test to switch off: the masks blend.
    hud_draw_context = kHudHostVisionMask;
    const uint32_t colour = hud_text_colours(0, hud_colour());
    const int w = g_gfx->width, h = g_gfx->height;
    const int margin = w / 12, edge = w - w / 12;
    // The 4 keeps a 2-pixel gap on both sides of the centre page. At 640 x 480 the margin is 53
    // and panel 176: left page 53-227, centre 229-411, right 413-587, rows 152-328. The centre
    // page takes what the division leaves over.
    const int panel = (w - w / 12 - w / 12 - 4) / 3;
    const int top = (h - panel) / 2, bottom = (h + panel) / 2;
    const int kind = hud_switches(person).vision_kind;
    const vision_look look = vision_look_of(kind);
    // A mask that fails to load costs only the vignette; the pages, label and zoom are still
    // drawn.
    if (bitmap* mask = load_mask(look.mask)) {
        g_gfx->SetTextureStageState(0, 3, 0);
        quarter_mask(mask, look.tint);
    }
    if (kind == 1) {
        const DisplaySeams& s = display_seams();
        g2d_poly_alpha batch;
        // These switches belong to the craft and are not put back afterwards, so the three pages
        // stay on once kind 1 has been drawn.
        person->nid_on = person->trs_on = person->vdd_on = 1;
        if (s.centre_display) s.centre_display(margin + panel, top, edge - panel, bottom);
        if (s.left_display) s.left_display(margin, top, margin + panel - 2, bottom);
        if (s.right_display) s.right_display(edge - panel + 2, top, edge, bottom);
    } else {
        hud_mark_contacts(views().view_placement);
    }
    g2d_text_pal(look.label, w / 12, h / 2 - hud_sy(120), kTextBoxed, 0, colour, false);
    zoom_text(w / 12, h / 2 + hud_sy(120), kTextBoxedBottom, colour);
}

void hud_draw_zoom_mask() {
    player_ship* person = player_craft;
    if (!person || !g_gfx) return;
    hud_mark_contacts(views().view_placement);
    const int c = hud_colour();
    const int w = g_gfx->width, h = g_gfx->height, cx = w / 2, cy = h / 2;
    const int r = zoom_ring_radius(w);
    g2d_circle(cx, cy, r, c, 255);
    g2d_circle(cx, cy, r / 2, c, 255);
    {
        g2d_poly lines;
        lines.set_palette_colour(c, 255);
        lines.set_clip(false);
        // The four hair lines stop this far from the centre and leave the aim point open.
        const int g = hud_sx(8);
        lines.line(cx, cy - r, cx, cy - g);
        lines.line(cx, cy + g, cx, cy + r);
        lines.line(cx + r, cy, cx + g, cy);
        lines.line(cx - r, cy, cx - g, cy);
    }
    const uint32_t colour = hud_text_colours(0, c);
    zoom_text(cx - r + 4, cy - hud_sy(2), kTextBoxedBottom, colour);
    char ammo[48] = " ";
    if (kvItemMgr* items = person->item_mgr) {
        const int slot = items->GetItemInHand();
        const int mode = items->CurrentMode();
        // Writing starts after the leading blank. Slots 5 to 9 get the mode, counted from 1, in
        // front: mode 0 with 12 and 3 gives " 1:12/3 ". Three ints of full length still fit in 48
        // bytes, so n cannot pass the end. Without an item manager the text stays a single blank.
        size_t n = 1;
        if (slot >= 5 && slot <= 9) n += size_t(std::snprintf(ammo + n, sizeof ammo - n, "%d:", mode + 1));
        std::snprintf(ammo + n, sizeof ammo - n, "%d/%d ", items->GetAmmo(slot, mode), items->GetRounds(slot, mode));
    }
    g2d_text_pal(ammo, cx - r + 4, cy + hud_sy(2), kTextBoxed, 0, colour, false);
    if (bitmap* mask = load_mask("mask01.tga")) quarter_mask(mask, 0xFF000000u);
}
