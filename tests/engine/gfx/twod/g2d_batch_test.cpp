/*
 * Draws through the 2D batches against a recording device, then inspects the draws and buffer
 * locks it noted. Points and filled triangles collect in a vertex buffer until it fills, the batch
 * is flushed or ends, or another batch is constructed; lines go out one by one. Clipping is
 * switched on per batch but uses one rectangle set globally.
 */
#include <gtest/gtest.h>

#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "tests/engine/gfx/twod/recording_gfx.h"

TEST_F(G2dLayout, ThousandAndTwentyPointsGoOutInOneDrawAndTheBufferRewindsWithDiscard) {
    {
        g2d_poly p;
        // Forgets the locks made while the batch was constructed, so the last one seen comes from
        // adding points.
        gfx.locks.clear();
        for (int i = 0; i < 1020; ++i) p.point(i % 600, i / 600);
        ASSERT_EQ(gfx.draws.size(), 1u);  // drawn when the 1020th arrived
        EXPECT_EQ(gfx.draws[0].type, g2d_points);
        EXPECT_EQ(gfx.draws[0].primitives, 1020);
        EXPECT_EQ(gfx.draws[0].start, 0);
        ASSERT_FALSE(gfx.locks.empty());
        // After the full draw the buffer is locked again from vertex 0 with discard, so new
        // vertices need not wait for those being drawn.
        EXPECT_EQ(gfx.locks.back().first, 0);
        EXPECT_TRUE(gfx.locks.back().discard);
        // Points sit on pixel centres in the batch colour.
        EXPECT_FLOAT_EQ(gfx.draws[0].screen[1].x, 0.5f);
        EXPECT_EQ(gfx.draws[0].screen[1].colour, 0xFFFFFFFFu);
        p.point(5, 5);
    }
    ASSERT_EQ(gfx.draws.size(), 2u);  // the batch's end draws the rest
    EXPECT_EQ(gfx.draws[1].start, 0);
    EXPECT_EQ(gfx.draws[1].primitives, 1);
}

TEST_F(G2dLayout, ClipDropsPointsOnTheRightEdgeButKeepsLinesEndingThere) {
    g2d_set_clip(10, 10, 100, 50);
    {
        g2d_poly p;
        // The rectangle has no effect on a batch until this is set.
        p.set_clip(true);
        p.point(100, 20);  // x = right is outside for points
        p.point(99, 49);
    }
    ASSERT_EQ(gfx.draws.size(), 1u);
    EXPECT_EQ(gfx.draws[0].primitives, 1);

    struct Case {
        int x1, y1, x2, y2;
        bool outside;
        int cx1, cy1, cx2, cy2;
    };
    // The fourth line moves 40 across while rising 80, so it meets y = 50 at x = 20 + 40 * 40 / 80
    // = 40; its other end is already inside.
    const Case cases[] = {
        {20, 20, 100, 20, false, 20, 20, 100, 20},  // ends on the right edge
        {0, 20, 5, 40, true, 0, 0, 0, 0},           // both ends left of it
        {20, 20, 20, 90, false, 20, 20, 20, 50},    // crosses the bottom edge
        {20, 90, 60, 10, false, 60, 10, 40, 50},    // from below: cut at the bottom first
        {0, 30, 200, 30, false, 10, 30, 100, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        ASSERT_EQ(g2d_clip_line(c.x1, c.y1, c.x2, c.y2), c.outside);
        // A rejected line has no result to compare; the zeros in its row are only fillers.
        if (c.outside) continue;
        // The result is one shared global, so it has to be read before the next clip call.
        const g2d_line_scratch& r = g2d_clip_line_result;
        // Cohen-Sutherland may hand the ends back in either order.
        const bool same = r.x1 == c.cx1 && r.y1 == c.cy1 && r.x2 == c.cx2 && r.y2 == c.cy2;
        const bool swapped = r.x1 == c.cx2 && r.y1 == c.cy2 && r.x2 == c.cx1 && r.y2 == c.cy1;
        EXPECT_TRUE(same || swapped) << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2;
    }
}

TEST_F(G2dLayout, EachLineIsDrawnAtOnceAndARejectedOneNotAtAll) {
    g2d_set_clip(10, 10, 100, 50);
    g2d_poly p;
    p.set_clip(true);
    p.line(20, 20, 40, 20);
    // Lies wholly outside the rectangle. The batch is still open when the draws are counted, so
    // the one draw came from the first line itself.
    p.line(0, 0, 5, 5);
    ASSERT_EQ(gfx.draws.size(), 1u);
    EXPECT_EQ(gfx.draws[0].type, g2d_lines);
    // Lines get the same half pixel shift as points: x = 20 goes out as 19.5.
    EXPECT_FLOAT_EQ(gfx.draws[0].screen[0].x, 19.5f);
}

TEST_F(G2dLayout, TexturedBatchWithoutABitmapDrawsNothingAndKeepsItsVertices) {
    g2d_poly_alpha a;
    a.set_bitmap(nullptr);
    a.flush();
    EXPECT_TRUE(gfx.draws.empty());

    // Without its texture a full buffer is dropped, never written past.
    bitmap* sheet = bitmap_new(4, 4, "sheet", 0x12, false);
    g2d_poly3d_mapped m;
    m.set_texture(nullptr);
    const GFXVERTEX1 v{};
    // 6000 vertices with no texture set: the count must stay within the buffer although nothing
    // can be drawn.
    for (int i = 0; i < 2000; ++i) m.triangle(v, v, v);
    EXPECT_LE(m.shared.count, kG2dBufferVertices);
    EXPECT_TRUE(gfx.draws.empty());
    m.set_texture(sheet);
    m.triangle(v, v, v);
    m.flush();
    ASSERT_EQ(gfx.draws.size(), 1u);
    EXPECT_EQ(gfx.draws[0].depth_test, 1);
    // The batch outlives the bitmap, so it lets go of the texture before the bitmap is freed.
    m.set_texture(nullptr);
    bitmap_free(sheet);
}

TEST_F(G2dLayout, NestedBatchDrawsOnItsEndAndLeavesTheOuterOneLocked) {
    g2d_poly outer;
    outer.set_colour(0xFF0000FF);
    outer.fill_triangle(0, 0, 10, 0, 0, 10);
    {
        g2d_poly inner;
        EXPECT_EQ(gfx.draws.size(), 1u);  // its construction drew the outer's pending triangle
        inner.set_colour(0xFF00FF00);
        inner.fill_triangle(20, 0, 30, 0, 20, 10);
    }
    ASSERT_EQ(gfx.draws.size(), 2u);
    EXPECT_EQ(gfx.draws[1].screen[0].colour, 0xFF00FF00u);
    // The inner batch's end hands the buffer back locked, so the outer one can go on adding
    // vertices at once.
    EXPECT_TRUE(outer.shared.locked);
    outer.fill_triangle(40, 0, 50, 0, 40, 10);
    outer.flush();
    ASSERT_EQ(gfx.draws.size(), 3u);
    // The third draw starts with the new triangle, so the outer's first one is not drawn twice.
    // Triangle corners are not shifted, and the outer's own colour has survived the inner batch.
    EXPECT_FLOAT_EQ(gfx.draws[2].screen[0].x, 40.0f);
    EXPECT_EQ(gfx.draws[2].screen[0].colour, 0xFF0000FFu);
}
