/*
 * Draws bitmaps through the 2D layer and checks the vertices and blend state that reach the
 * recording device, so no pixels are compared. Cells, quads and texture rectangles go through
 * vertex buffers and show up in gfx.draws, while g2d_draw_bitmap takes the immediate path into
 * gfx.immediate. Each test makes its own bitmap and frees it at the end.
 */
#include <gtest/gtest.h>

#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "tests/engine/gfx/twod/recording_gfx.h"

TEST_F(G2dLayout, CellOfASheetMapsToItsTexelsInTheSecondRow) {
    bitmap* sheet = bitmap_new(64, 64, "cells", bitmap_decoded | bitmap_8888, false);
    g2d_draw_cell(10, 20, 25, 35, 0xFFFFFFFF, 5, 16, 16, 0, 15, sheet);  // 4 cells a row: column 1, row 1
    ASSERT_EQ(gfx.draws.size(), 1u);
    const RecordedDraw& d = gfx.draws[0];
    ASSERT_EQ(d.textured.size(), 6u);
    // Columns run from 17 to 30, one texel inside the cell's 16 to 31, while rows keep the full 16
    // to 31. Both axes then add one texel before the division by 64.
    EXPECT_FLOAT_EQ(d.textured[0].u, (17 + 1) / 64.0f);
    EXPECT_FLOAT_EQ(d.textured[1].u, (30 + 1) / 64.0f);
    EXPECT_FLOAT_EQ(d.textured[0].v, (16 + 1) / 64.0f);
    EXPECT_FLOAT_EQ(d.textured[2].v, (31 + 1) / 64.0f);
    EXPECT_FLOAT_EQ(d.textured[0].x, 10.0f);
    EXPECT_FLOAT_EQ(d.textured[2].y, 35.0f);
    EXPECT_EQ(d.dest_blend, g2d_blend_inv_src_alpha);  // cells draw with mode 3
    bitmap_free(sheet);
}

TEST_F(G2dLayout, TexturedBlendModesChooseTheirPairs) {
    bitmap* b = bitmap_new(8, 8, "modes", bitmap_decoded | bitmap_8888, false);
    const float corners[8] = {0, 0, 8, 0, 8, 8, 0, 8};
    struct Case {
        int mode, source, destination;
    };
    for (const Case c : {Case{0, 5, 2}, Case{2, 5, 1}, Case{3, 5, 6}, Case{1, 5, 2}}) {
        // Emptied for each mode, so that draws[0] is the draw of this case.
        gfx.draws.clear();
        g2d_textured_quad(corners, 0, 0, 7, 7, b, c.mode, 0xFFFFFFFF);
        ASSERT_EQ(gfx.draws.size(), 1u);
        EXPECT_EQ(gfx.draws[0].src_blend, c.source) << c.mode;
        EXPECT_EQ(gfx.draws[0].dest_blend, c.destination) << c.mode;
    }
    gfx.draws.clear();
    g2d_draw_texture_uv(0, 8, 0, 8, b, 0, 7, 0, 7, 4, 0xFFFFFFFF);  // mode 4 copies
    ASSERT_EQ(gfx.draws.size(), 1u);
    EXPECT_EQ(gfx.draws[0].src_blend, g2d_blend_one);
    EXPECT_EQ(gfx.draws[0].dest_blend, g2d_blend_zero);

    gfx.immediate.clear();
    g2d_draw_bitmap(0, 7, 0, 7, b, 2, 0xFFFFFFFF);
    g2d_draw_bitmap(0, 7, 0, 7, b, 1, 0xFFFFFFFF);
    ASSERT_EQ(gfx.immediate.size(), 2u);
    EXPECT_EQ(gfx.immediate[0].dest_blend, g2d_blend_inv_src_alpha);
    EXPECT_EQ(gfx.immediate[1].dest_blend, g2d_blend_one);
    EXPECT_EQ(gfx.immediate[0].format, 0x144);
    bitmap_free(b);
}
