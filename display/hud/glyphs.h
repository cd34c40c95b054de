// The HUD's segment-display glyphs: digits and a few capitals drawn from
// bars, verticals and diagonals in amber over a black shadow, with the unlit
// basic segments of digits and simple capitals shown dim.
#pragma once

class g2d_poly;

// Segment bits of a glyph mask.
enum glyph_segment : int {
    kSegTop = 0x1,
    kSegUpperRight = 0x2,
    kSegUpperLeft = 0x4,
    kSegMiddle = 0x8,
    kSegLowerLeft = 0x10,
    kSegLowerRight = 0x20,
    kSegBottom = 0x40,
    kSegCentreVertical = 0x100,
    kSegLeftFull = 0x200,
    kSegRightFull = 0x400,
    kSegDiagonal = 0x800,
    kSegDiagonalLeftHalf = 0x1000,
    kSegDiagonalRightHalf = 0x2000,
};

// The mask of a character; 0 (nothing) for any character without a glyph.
int glyph_mask(int character);

// One glyph in a cell w wide and 2h + 2 tall at (x, y), bars t thick.
void hud_draw_glyph(int x, int y, int w, int h, int thickness, int character);

// Segment shapes in the batch colour: a bar from x0 to x1 at row y (2t + 1
// rows, pointed ends), the same upright, and a parallelogram 2t wide.
void glyph_hseg(g2d_poly& batch, int x0, int x1, int y, int t);
void glyph_vseg(g2d_poly& batch, int y0, int y1, int x, int t);
void glyph_dseg(g2d_poly& batch, int y0, int y1, int x0, int x1, int t);
