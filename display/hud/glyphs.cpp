/*
 * Builds characters out of filled triangles. A character is looked up as a bit mask, and each set
 * bit adds one stroke to a single batch. A lit glyph takes two passes, a black one shifted by a
 * pixel and then the amber one, and simple glyphs get a third for their dim strokes. The passes
 * share one stroke routine, so shadow, lit and dim parts line up.
 */
#include "display/hud/glyphs.h"

#include <iterator>

#include "engine/gfx/twod/g2d_batch.h"

namespace {

// Masks from '0' to 'T'; characters in between without a glyph are 0.
constexpr int kGlyphMasks[] = {
    247, 34, 91, 107, 46, 109, 125, 35, 127, 111,  // '0'-'9'
    0, 0, 0, 0, 0, 0, 0,                           // ':' - '@'
    63, 127, 85, 0, 0, 29, 0, 0, 0, 0, 0, 0,       // 'A'-'L'
    0x3600, 0xe00, 0, 31, 0, 0, 0x806d, 0x101,     // 'M'-'T'
};
// The seven strokes of a plain digit, the only ones ever shown dim.
constexpr int kBasicSegments = 0x7f;

struct glyph_cell {
    int x, y, w, h;
};

// Bits are independent, so a glyph is the sum of its strokes: 0x3600 gives both full-height sides
// and both half diagonals. The upper strokes end at y + h - 1 and the lower ones start at y + h,
// which keeps them from overlapping.
void draw_segments(g2d_poly& batch, const glyph_cell& c, int mask, int t) {
    const int g = c.x + c.w, mid = c.x + c.w / 2, y = c.y, h = c.h;
    if (mask & kSegTop) glyph_hseg(batch, c.x, g, y, t);
    if (mask & kSegUpperRight) glyph_vseg(batch, y, y + h - 1, g, t);
    if (mask & kSegUpperLeft) glyph_vseg(batch, y, y + h - 1, c.x, t);
    if (mask & kSegMiddle) glyph_hseg(batch, c.x, g, y + h, t);
    if (mask & kSegLowerLeft) glyph_vseg(batch, y + h, y + 2 * h, c.x, t);
    if (mask & kSegLowerRight) glyph_vseg(batch, y + h, y + 2 * h, g, t);
    if (mask & kSegBottom) glyph_hseg(batch, c.x, g, y + 2 * h + 1, t);
    if (mask & kSegCentreVertical) glyph_vseg(batch, y, y + 2 * h + 1, mid, t);
    if (mask & kSegLeftFull) glyph_vseg(batch, y, y + 2 * h + 1, c.x, t);
    if (mask & kSegRightFull) glyph_vseg(batch, y, y + 2 * h + 1, g, t);
    if (mask & kSegDiagonal) glyph_dseg(batch, y, y + 2 * h + 1, c.x, g, t);
    if (mask & kSegDiagonalLeftHalf) glyph_dseg(batch, y, y + h, c.x, mid, t);
    if (mask & kSegDiagonalRightHalf) glyph_dseg(batch, y, y + h, g, mid, t);
}

}  // namespace

int glyph_mask(int character) {
    const int i = character - '0';
    // The table ends at 'T', so later capitals and all lower-case letters give 0, as do characters
    // below '0'.
    if (i < 0 || i >= int(std::size(kGlyphMasks))) return 0;
    return kGlyphMasks[i];
}

// A pointed tip at each end and two triangles for the body between. The bar must be longer than
// 2t, or the body's edges cross.
void glyph_hseg(g2d_poly& batch, int x0, int x1, int y, int t) {
    batch.fill_triangle(x0, y, x0 + t, y - t, x0 + t, y + t + 1);
    batch.fill_triangle(x0 + t, y - t, x1 - t, y - t, x1 - t, y + t + 1);
    batch.fill_triangle(x0 + t, y - t, x1 - t, y + t + 1, x0 + t, y + t + 1);
    batch.fill_triangle(x1 - t, y - t, x1, y, x1 - t, y + t + 1);
}

void glyph_vseg(g2d_poly& batch, int y0, int y1, int x, int t) {
    batch.fill_triangle(x, y0, x + t + 1, y0 + t, x - t, y0 + t);
    batch.fill_triangle(x - t, y0 + t, x + t + 1, y0 + t, x + t + 1, y1 - t);
    batch.fill_triangle(x - t, y0 + t, x + t + 1, y1 - t, x - t, y1 - t);
    batch.fill_triangle(x - t, y1 - t, x + t + 1, y1 - t, x, y1);
}

// The ends are flat and the width is measured along the row, so a slanted stroke looks thinner
// than 2t. x1 may lie left of x0.
void glyph_dseg(g2d_poly& batch, int y0, int y1, int x0, int x1, int t) {
    batch.fill_triangle(x0 - t, y0, x0 + t, y0, x1 + t, y1);
    batch.fill_triangle(x0 - t, y0, x1 + t, y1, x1 - t, y1);
}

void hud_draw_glyph(int x, int y, int w, int h, int t, int character) {
    const int mask = glyph_mask(character);
    if (!mask) return;
    g2d_poly batch;
    batch.set_depth(0.01f);
    batch.set_blend(g2d_blend_src_alpha, g2d_blend_inv_src_alpha);
    batch.set_rgba(0, 0, 0, 255);
    draw_segments(batch, {x + 1, y + 1, w, h}, mask, t);
    batch.set_rgba(255, 192, 0, 255);
    draw_segments(batch, {x, y, w, h}, mask, t);
    // Digits and simple capitals show their unlit segments dim; the glyphs
    // built from long strokes do not.
    if (mask > 0xff) return;
    // Inverting the mask leaves the unlit strokes: 34 (0x22) becomes 0x5d, five dim strokes, and
    // 127 leaves none. A bit above 0xff that names no stroke, as in 0x806d, still counts in the
    // test above and turns the dim pass off.
    batch.set_rgba(128, 112, 16, 255);
    draw_segments(batch, {x, y, w, h}, ~mask & 0xfff & kBasicSegments, t);
}
