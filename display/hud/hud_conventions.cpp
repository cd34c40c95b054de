/*
 * Shared helpers that scale layout values, manage the 2D clip rectangle, choose the HUD's colour
 * and region, and format text. They read global state (the graphics device, the player craft, the
 * views and the clip) and mostly fall back to a usable value when it is absent. Nothing is cached
 * between calls except the buffer of the trimmed name.
 */
#include "display/hud/hud_conventions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "shell/game_clocks.h"
#include "shell/redraw.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"

int hud_draw_context = kHudHostCockpitTexture;
hud_edges hud_viewport;

// Without a device the value comes back unscaled. The axes scale separately, so equal x and y
// values give unequal pixels on a screen that is not 4:3.
int hud_sx(int v) { return g_gfx ? fmul_div(float(v), float(g_gfx->width), 640.0f) : v; }
int hud_sy(int v) { return g_gfx ? fmul_div(float(v), float(g_gfx->height), 480.0f) : v; }

int hud_blink_off() { return blink_on; }
int hud_blink_fast() { return hud_blink; }

void clip_rect_save(clip_record* saved) {
    saved->left = g2d_clip.left;
    saved->right = g2d_clip.right;
    saved->top = g2d_clip.top;
    saved->bottom = g2d_clip.bottom;
}

// The record lists left, right, top, bottom, but the clip call takes left, top, right, bottom.
void clip_rect_restore(const clip_record& saved) { g2d_set_clip(saved.left, saved.top, saved.right, saved.bottom); }

void clip_full_screen() {
    // Clip edges are inclusive, hence the - 1.
    if (g_gfx) g2d_set_clip(0, 0, g_gfx->width - 1, g_gfx->height - 1);
}

void clip_hud_viewport() { g2d_set_clip(hud_viewport.left, hud_viewport.top, hud_viewport.right, hud_viewport.bottom); }

void fade_palette_colour(int* r, int* g, int* b, int* alpha, int index, int amount) {
    const uint32_t argb = g2d_palette_argb(index, 255);
    // An amount of 223 or more keeps the colour, and -32 or less gives white. An amount of 172
    // makes k 51, a fifth of the way: 155 becomes 175.
    const int lift = amount + 32 < 0 ? 0 : std::min(amount + 32, 255);
    const int k = 255 - lift;
    auto fade = [k](int c) { return std::clamp(c + mul_div(255 - c, k, 255), 0, 255); };
    *r = fade(int(argb >> 16 & 0xff));
    *g = fade(int(argb >> 8 & 0xff));
    *b = fade(int(argb & 0xff));
    *alpha = 255;
}

int hud_colour() {
    static constexpr int kSchemes[] = {11, kPalDarkGreen, kPalMidGreen, kPalLightGreen, 84, 88, 91, kPalWhite};
    if (!player_craft || player_craft->hud_mode >= std::size(kSchemes)) return kPalLightGreen;
    return kSchemes[player_craft->hud_mode];
}

region* hud_view_region() {
    const view_state& v = views();
    if (v.view_slot == kViewNone && v.watched_region) return v.watched_region;
    // The result can be null, with no craft or a craft in no region.
    return player_craft ? player_craft->region : nullptr;
}

const char* hud_trim_name(const char* name) {
    static char trimmed[20];
    std::size_t n = name ? std::strlen(name) : 0;
    // Only one letter goes, and before the cut, so a 20-character name ending in 'z' keeps its
    // other 19.
    if (n > 0 && (name[n - 1] == 'z' || name[n - 1] == 'Z')) --n;
    n = std::min(n, sizeof trimmed - 1);  // longer names are cut to the buffer
    if (n > 0) std::memcpy(trimmed, name, n);
    trimmed[n] = '\0';
    return trimmed;
}

void hud_format_range(char* out, std::size_t size, const char* label, double value) {
    if (value < 0) value = 0;
    const char* l = label ? label : "";
    // The form is chosen before rounding: 999.7 prints as "1000", 1234 as "1.23" and 12345 as
    // "12.3".
    if (value < 1000) std::snprintf(out, size, "%s%.0f", l, value);
    else if (value < 10000) std::snprintf(out, size, "%s%.2f", l, value * 0.001);
    else std::snprintf(out, size, "%s%.1f", l, value * 0.001);
}

void format_game_span(char* out, std::size_t size, int32_t minutes) {
    std::snprintf(out, size, "%03d:%02d:%02d", minutes / 1440, minutes / 60 % 24, minutes % 60);
}

int fixed_round16(int32_t v) {
    // The negative branch rounds the magnitude: -1.5 gives -2, where a direct shift would give -1.
    // The 64-bit sum keeps values near either limit from overflowing.
    if (v >= 0) return int((int64_t(v) + 0x8000) >> 16);
    return -int((-int64_t(v) + 0x8000) >> 16);
}
