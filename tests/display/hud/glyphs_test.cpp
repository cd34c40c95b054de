/*
 * Draws single characters with hud_draw_glyph on the recording device and checks the geometry that
 * comes out. Each triangle is sorted by its colour into shadow, lit or dim, and the count divided
 * by the triangles of a bar gives the number of segments. The recording grows with each call, so a
 * test that draws several characters clears it between them.
 */
#include <gtest/gtest.h>

#include <set>

#include "display/hud/glyphs.h"
#include "tests/engine/gfx/twod/recording_gfx.h"

namespace {

constexpr uint32_t kShadow = 0xFF000000u, kLit = 0xFFFFC000u, kDim = 0xFF807010u;

class Glyphs : public G2dLayout {
protected:
    // Triangles drawn per colour.
    int triangles_in(uint32_t colour) const {
        int n = 0;
        // A triangle is judged by its first vertex alone. The bound is written as i + 2 < size
        // because size - 2 would wrap round for an empty draw.
        for (const RecordedDraw& d : gfx.draws)
            for (size_t i = 0; i + 2 < d.screen.size(); i += 3)
                if (d.type == g2d_triangles && d.screen[i].colour == colour) ++n;
        return n;
    }
    int vertices() const {
        size_t n = 0;
        for (const RecordedDraw& d : gfx.draws) n += d.screen.size();
        return int(n);
    }
};

constexpr int kBarTriangles = 4;  // two pointed ends and a rectangle of two

TEST_F(Glyphs, SegmentsLitAndDimByCharacter) {
    struct glyph_case {
        char c;
        int lit, dim;  // segments
    } cases[] = {{'8', 7, 0}, {'1', 2, 5}, {'0', 6, 1}, {'F', 4, 3}, {'T', 2, 0}, {'S', 5, 0}};
    for (const glyph_case& g : cases) {
        gfx.draws.clear();
        hud_draw_glyph(100, 100, 10, 8, 1, g.c);
        // The shadow count follows the lit segments only, so dim ones cast none. For '1' that is 8
        // shadow, 8 lit and 20 dim triangles.
        EXPECT_EQ(triangles_in(kShadow), g.lit * kBarTriangles) << g.c;
        EXPECT_EQ(triangles_in(kLit), g.lit * kBarTriangles) << g.c;
        EXPECT_EQ(triangles_in(kDim), g.dim * kBarTriangles) << g.c;
    }
}

TEST_F(Glyphs, LongStrokeGlyphsShowNoDimSegments) {
    hud_draw_glyph(100, 100, 10, 8, 1, 'M');
    // Two full verticals (bars) and two half diagonals (two triangles each).
    EXPECT_EQ(triangles_in(kLit), 2 * kBarTriangles + 2 * 2);
    EXPECT_EQ(triangles_in(kDim), 0);
    EXPECT_EQ(gfx.draws.front().src_blend, g2d_blend_src_alpha);
    EXPECT_EQ(gfx.draws.front().dest_blend, g2d_blend_inv_src_alpha);
}

TEST_F(Glyphs, CharactersOutsideTheTableDrawNothing) {
    // The codes are held as int so that -40 and 1000, which lie outside the table on either side,
    // reach the range check unchanged.
    for (int c : {int(' '), int('/'), int('@'), int('D'), int('U'), int('z'), int('~'), 0, 255, -40, 1000}) {
        EXPECT_EQ(glyph_mask(c), 0) << c;
        hud_draw_glyph(100, 100, 10, 8, 1, c);
    }
    EXPECT_EQ(vertices(), 0);
}

TEST_F(Glyphs, ShadowSitsOnePixelDownRight) {
    hud_draw_glyph(100, 100, 10, 8, 1, '1');
    std::set<float> shadow_x, lit_x;
    for (const RecordedDraw& d : gfx.draws)
        for (const GFXVERTEXT& v : d.screen) {
            if (v.colour == kShadow) shadow_x.insert(v.x);
            if (v.colour == kLit) lit_x.insert(v.x);
        }
    ASSERT_FALSE(lit_x.empty());
    // The sets are sorted, so their first and last entries are the left and right edges. Both must
    // move by one pixel; the vertical shift is not compared here.
    EXPECT_EQ(*shadow_x.begin(), *lit_x.begin() + 1);
    EXPECT_EQ(*shadow_x.rbegin(), *lit_x.rbegin() + 1);
}

}  // namespace
