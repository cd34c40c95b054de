/*
 * Turns screen-pixel shapes into the points, spans, lines and triangles of a local g2d_poly, whose
 * colour, blend, depth and clip are set before geometry is added. The public functions are thin:
 * markers, bevelled boxes, circles and whole-screen fills share the helpers in the unnamed
 * namespace, and larger polygons are split into g2d_fill_triangle calls. The screen flash lives in
 * two globals, read both by the overlay, which blends it over the picture, and by the clear, which
 * fades the background colour with it. Code without a device still gets a screen size, namely 0.
 */
#include "engine/gfx/twod/g2d_shapes.h"

#include <algorithm>
#include <utility>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"

uint32_t screen_flash_colour = 0;
int32_t screen_flash_ms = 0;
uint8_t marker_skip_out_of_range = 0;

namespace {

// The far value is used by the whole-screen fills, g2d_fill_rect and triangles whose first corner
// has a tag above 6; boxes and the other triangles use the near one.
constexpr float kFarDepth = 0.999999f, kNearDepth = 0.01f;
constexpr int kRenderStateAlphaTest = 15;

int screen_width() { return g_gfx ? g_gfx->width : 0; }
int screen_height() { return g_gfx ? g_gfx->height : 0; }

// Two triangles share the diagonal from the top left. The corners are the last pixel, not the
// size: 640 by 480 gives 639 and 479.
void fill_whole_screen(uint32_t argb) {
    g2d_poly p;
    p.set_depth(kFarDepth);
    p.set_colour(argb);
    const int r = screen_width() - 1, b = screen_height() - 1;
    p.fill_triangle(0, 0, r, 0, r, b);
    p.fill_triangle(0, 0, r, b, 0, b);
}

// The marker's position along its range: clamped, or false when it is to be left out.
bool marker_position(int* at, int minimum, int maximum) {
    if (*at >= minimum && *at <= maximum) return true;
    // Only values outside the range get here. When they are kept, the upper bound is raised to the
    // minimum if the range is reversed, because std::clamp is undefined with low above high: a
    // range of 10 to 5 yields 10.
    if (marker_skip_out_of_range) return false;
    *at = std::clamp(*at, minimum, std::max(minimum, maximum));
    return true;
}

// Stacks spans that widen by a pixel on both sides per row, so the tip stays on (x, y) and the
// body grows towards direction. Size 3 at y 10 with +1 draws x to x on row 10, x-1 to x+1 on row
// 11 and x-2 to x+2 on row 12. Size 0 draws nothing.
void horizontal_marker(int x, int y, int colour, int size, int direction) {
    g2d_poly p;
    p.set_palette_colour(colour, 255);
    for (int i = 0; i < size; ++i) p.hline(x - i, x + i, y + direction * i);
}

// The same triangle turned on its side: upright lines that lengthen with distance from the tip, +1
// growing to the right and -1 to the left.
void vertical_marker(int x, int y, int colour, int size, int direction, bool clip) {
    g2d_poly p;
    p.set_clip(clip);
    // The shadow pass has to come first so that the marker covers it where the two overlap.
    for (int pass = 0; pass < 2; ++pass) {
        // A black shadow one pixel right and below, then the marker.
        const int dx = pass == 0 ? 1 : 0, dy = pass == 0 ? 1 : 0;
        p.set_palette_colour(pass == 0 ? 0 : colour, 255);
        for (int i = 0; i < size; ++i) p.line(x + dx + direction * i, y + dy - i, x + dx + direction * i, y + dy + i);
    }
}

// Fills row by row, top and bottom included, with the four corners cut at 45 degrees. The span is
// adjusted after its row is drawn, so the first row is already inset by e. With left 0, right 20,
// top 0, bottom 10 and e 3, row 0 runs 3 to 17, rows 3 to 7 run 0 to 20, and row 10 is back at 3
// to 17.
void bevel(int left, int top, int right, int bottom, int e, uint32_t argb, int destination) {
    g2d_textures_on();
    g2d_poly p;
    p.set_blend(g2d_blend_src_alpha, destination);
    p.set_colour(argb);
    int from = left + e, to = right - e;
    for (int y = top; y <= bottom; ++y) {
        p.hline(from, to, y);
        if (y < top + e) {
            --from;
            ++to;
        } else if (y >= bottom - e) {
            ++from;
            --to;
        }
    }
    p.flush();
}

// Midpoint circle: spans for the disc, eight points per step for the outline.
template <class Span, class Points>
void midpoint_circle(int r, Span span, Points points) {
    // d decides whether x stays or shrinks as i grows. Radius 3 starts at d = -3 and visits (i, x)
    // = (0, 3), (1, 3) and (2, 2); a negative radius skips the loop.
    int i = 0, x = r, d = 3 - 2 * r;
    while (x >= i) {
        span(x, i, true);
        points(i, x);
        // On the diagonal both kinds of span would name the same row, so the loop ends before the
        // second one.
        if (i == x) break;
        if (d < 0) {
            d += 4 * i + 6;
        } else {
            // The outer row is emitted just before x shrinks, when its half width is largest. That
            // way a row is filled once and a translucent disc is not blended twice.
            span(i, x, false);
            d += 4 * (i - x) + 10;
            --x;
        }
        ++i;
    }
}

}  // namespace

void g2d_line(int x1, int y1, int x2, int y2, int colour, bool clip) {
    g2d_poly p;
    p.set_palette_colour(colour, 255);
    p.set_clip(clip);
    p.line(x1, y1, x2, y2);
}

void g2d_line_argb(int x1, int y1, int x2, int y2, uint32_t argb, bool clip) {
    g2d_poly p;
    p.set_colour(argb);
    p.set_clip(clip);
    p.line(x1, y1, x2, y2);
}

void g2d_point(int x, int y, int colour) {
    g2d_poly p;
    p.set_palette_colour(colour, 255);
    p.point(x, y);
}

void g2d_hline(int x1, int x2, int y, int colour) {
    g2d_poly p;
    p.set_palette_colour(colour, 255);
    p.set_clip(true);
    p.hline(x1, x2, y);
}

void g2d_rect(int x1, int y1, int x2, int y2, int colour, bool clip) {
    g2d_poly p;
    p.set_palette_colour(colour, 255);
    p.set_clip(clip);
    p.line(x1, y1, x2, y1);
    p.line(x1, y2, x2, y2);
    p.line(x1, y1, x1, y2);
    p.line(x2, y1, x2, y2);
}

// Full upright sides with short stubs along the top and bottom. A stub is a 32nd of the width and
// at least 1: x from 100 to 420 gives stubs 100 to 110 and 410 to 420.
void g2d_bracket_box(int x1, int y1, int x2, int y2, int colour, bool clip) {
    const int t = x2 - x1 < 32 ? 1 : (x2 - x1) / 32;
    g2d_poly p;
    p.set_palette_colour(colour, 255);
    p.set_clip(clip);
    p.line(x1, y1, x1, y2);
    p.line(x2, y1, x2, y2);
    p.line(x1, y1, x1 + t, y1);
    p.line(x2 - t, y1, x2, y1);
    p.line(x1, y2, x1 + t, y2);
    p.line(x2 - t, y2, x2, y2);
}

void g2d_nop(int, int, int, int, const char*, const char*) {}

// The argument order is left, right, top, bottom, unlike g2d_fill_box. The edges go to the
// triangles as given, with no sorting and no extra pixel.
void g2d_fill_rect(int left, int right, int top, int bottom, uint32_t argb) {
    g2d_poly p;
    p.set_blend(g2d_blend_src_alpha, g2d_blend_inv_src_alpha);
    p.set_depth_test(0);
    p.set_depth(kFarDepth);
    p.set_colour(argb);
    p.fill_triangle(left, top, right, top, right, bottom);
    p.fill_triangle(left, top, right, bottom, left, bottom);
}

// Corners may come in either order and both belong to the box. Clipping is done here on the edges,
// with the clip rectangle's right and bottom counted as inside.
void g2d_fill_box(int x1, int y1, int x2, int y2, uint32_t argb, bool clip) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (clip) {
        const g2d_clip_t& c = g2d_clip;
        if (x2 < c.left || x1 > c.right || y2 < c.top || y1 > c.bottom) return;
        x1 = std::max(x1, c.left);
        x2 = std::min(x2, c.right);
        y1 = std::max(y1, c.top);
        y2 = std::min(y2, c.bottom);
    }
    if (g_gfx && g_gfx->Is3D()) static_cast<GfxD3D*>(g_gfx)->SetRenderState(kRenderStateAlphaTest, 0);
    g2d_poly p;
    p.set_blend(g2d_blend_src_alpha, g2d_blend_inv_src_alpha);
    p.set_depth_test(0);
    p.set_depth(kNearDepth);
    p.set_colour(argb);
    // The extra 1 turns the last pixel into an outer edge: x1 10 and x2 12 fill from 10 to 13,
    // three pixels wide.
    p.fill_triangle(x1, y1, x2 + 1, y1, x2 + 1, y2 + 1);
    p.fill_triangle(x1, y1, x2 + 1, y2 + 1, x1, y2 + 1);
}

// The first corner's tag alone picks the depth. The quad and the fan pass c1 first for every
// triangle, so their pieces share one depth.
void g2d_fill_triangle(uint32_t argb, const g2d_corner& c1, const g2d_corner& c2, const g2d_corner& c3) {
    g2d_poly p;
    p.set_blend(g2d_blend_src_alpha, g2d_blend_inv_src_alpha);
    p.set_depth_test(0);
    p.set_depth(c1.tag > 6 ? kFarDepth : kNearDepth);
    p.set_colour(argb);
    p.fill_triangle(c1.x, c1.y, c2.x, c2.y, c3.x, c3.y);
}

// Splits along the c1 to c3 diagonal, so the corners must follow the outline of a convex shape.
void g2d_fill_quad(uint32_t argb, const g2d_corner& c1, const g2d_corner& c2, const g2d_corner& c3,
                   const g2d_corner& c4) {
    g2d_fill_triangle(argb, c1, c2, c3);
    g2d_fill_triangle(argb, c1, c3, c4);
}

void g2d_fill_fan5(uint32_t argb, const g2d_corner& c1, const g2d_corner& c2, const g2d_corner& c3,
                   const g2d_corner& c4, const g2d_corner& c5) {
    g2d_fill_triangle(argb, c1, c2, c3);
    g2d_fill_triangle(argb, c1, c3, c4);
    g2d_fill_triangle(argb, c1, c4, c5);
}

// Adds the alpha-weighted colour to what is on screen, so it can only brighten; the _alpha variant
// below covers the background instead.
void g2d_fill_rect_bevel(int left, int top, int right, int bottom, int corner, uint32_t argb) {
    bevel(left, top, right, bottom, corner, argb, g2d_blend_one);
}

void g2d_fill_rect_bevel_alpha(int left, int top, int right, int bottom, int corner, uint32_t argb) {
    bevel(left, top, right, bottom, corner, argb, g2d_blend_inv_src_alpha);
}

void g2d_fill_circle(int cx, int cy, int r, int colour, int alpha) {
    g2d_poly p;
    p.set_palette_colour(colour, alpha);
    p.set_clip(true);
    midpoint_circle(
        r,
        [&](int half, int row, bool first_pass) {
            if (first_pass) {
                p.hline(cx - half, cx + half, cy - row);
                // Row 0 is its own mirror image; a second span would blend the centre line twice.
                if (row > 0) p.hline(cx - half, cx + half, cy + row);
            } else {
                p.hline(cx - half, cx + half, cy + row);
                p.hline(cx - half, cx + half, cy - row);
            }
        },
        [](int, int) {});
}

void g2d_circle(int cx, int cy, int r, int colour, int alpha) {
    g2d_poly p;
    p.set_palette_colour(colour, alpha);
    p.set_clip(true);
    midpoint_circle(
        r, [](int, int, bool) {},
        [&](int i, int x) {
            p.point(cx + i, cy + x);
            p.point(cx - i, cy + x);
            p.point(cx + i, cy - x);
            p.point(cx - i, cy - x);
            p.point(cx + x, cy + i);
            p.point(cx - x, cy + i);
            p.point(cx + x, cy - i);
            p.point(cx - x, cy - i);
        });
}

// Down and up markers slide along x, so the range limits x; right and left markers slide along y.
// The name gives the side towards which the body grows from its tip.
void g2d_marker_down(int x, int y, int minimum, int maximum, int colour, int size) {
    if (marker_position(&x, minimum, maximum)) horizontal_marker(x, y, colour, size, +1);
}

void g2d_marker_up(int x, int y, int minimum, int maximum, int colour, int size) {
    if (marker_position(&x, minimum, maximum)) horizontal_marker(x, y, colour, size, -1);
}

void g2d_marker_right(int x, int y, int minimum, int maximum, int colour, int size, bool clip) {
    if (marker_position(&y, minimum, maximum)) vertical_marker(x, y, colour, size, +1, clip);
}

void g2d_marker_left(int x, int y, int minimum, int maximum, int colour, int size, bool clip) {
    if (marker_position(&y, minimum, maximum)) vertical_marker(x, y, colour, size, -1, clip);
}

// Lays a grey over the screen at about half opacity: 64 becomes 0x7F404040, and values above 255
// count as 255.
void g2d_screen_tint(int grey) {
    const uint32_t g = uint32_t(std::min(grey, 255) & 0xff);
    fill_whole_screen(0x7F000000u | g << 16 | g << 8 | g);
}

void g2d_screen_flash_white(int alpha) { fill_whole_screen(uint32_t(std::min(alpha, 255) & 0xff) << 24 | 0xFFFFFFu); }

void g2d_screen_flash_red(int alpha) { fill_whole_screen(uint32_t(std::min(alpha, 255) & 0xff) << 24 | 0xFF0000u); }

// 1000 ms would be full opacity, so the longest flash of 500 ms starts at alpha 127. The shift
// drops the colour's own alpha byte and leaves 0x00RRGGBB.
void g2d_flash_overlay() {
    const uint32_t alpha = uint32_t(int(float(screen_flash_ms) / 1000.0f * 255.0f)) & 0xff;
    fill_whole_screen(alpha << 24 | screen_flash_colour >> 8);
}

void g2d_clear_screen() {
    if (!g_gfx) return;
    // Scales a component by the time left, in 64 bits so the product cannot overflow. At 500 ms,
    // 0xFF8000 clears to 0x7F4000; at 0 ms the clear is black.
    auto fade = [](uint32_t component) { return uint32_t(int64_t(screen_flash_ms) * component / 1000) & 0xff; };
    const uint32_t c = screen_flash_colour;
    const uint32_t colour = 0xFF000000u | fade(c >> 24) << 16 | fade(c >> 16 & 0xff) << 8 | fade(c >> 8 & 0xff);
    const float depth = 1.0f;
    // The clear values have to be in place before Clear runs.
    g_gfx->SetClearValue(2, &depth);
    g_gfx->SetClearValue(1, &colour);
    g_gfx->Clear(1 | 2 | 4);
}
