/*
 * Calls the shape, flash and text functions of the 2D layer and checks the geometry, colours and
 * placement that arrive at the recording device. Shapes become vertex buffer draws, which the
 * tests read vertex by vertex or reduce to a bounding box with covered; text and clears have
 * records of their own. Several switches, such as the flash state and the marker and display
 * flags, are globals that outlive a test, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "tests/engine/gfx/twod/recording_gfx.h"

namespace {

// The screen rectangle the recorded triangles of draw i cover.
struct Box {
    float left, top, right, bottom;
};
// Starts inside out, so the first vertex sets all four sides; a draw without screen vertices
// returns that inverted box.
Box covered(const RecordedDraw& d) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const GFXVERTEXT& v : d.screen) {
        b.left = std::min(b.left, v.x);
        b.right = std::max(b.right, v.x);
        b.top = std::min(b.top, v.y);
        b.bottom = std::max(b.bottom, v.y);
    }
    return b;
}

}  // namespace

TEST_F(G2dLayout, BracketTicksGrowWithTheBoxWidth) {
    struct Case {
        int width, tick;
    };
    for (const Case c : {Case{20, 1}, Case{64, 2}}) {
        gfx.draws.clear();
        g2d_bracket_box(100, 100, 100 + c.width, 140, 15, false);
        ASSERT_EQ(gfx.draws.size(), 6u);
        // The third line is the top-left tick.
        const RecordedDraw& tick = gfx.draws[2];
        // Relies on the tick being drawn from left to right, which makes the difference its
        // length.
        EXPECT_FLOAT_EQ(tick.screen[1].x - tick.screen[0].x, float(c.tick)) << c.width;
    }
}

TEST_F(G2dLayout, FillBoxOrdersItsCornersAndSkipsWhatLiesOutsideTheClip) {
    // The same box with its corners swapped; both calls must cover the same area.
    g2d_fill_box(30, 40, 10, 20, 0x80FF0000, false);
    g2d_fill_box(10, 20, 30, 40, 0x80FF0000, false);
    ASSERT_EQ(gfx.draws.size(), 2u);
    const Box a = covered(gfx.draws[0]), b = covered(gfx.draws[1]);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.bottom, b.bottom);
    EXPECT_FLOAT_EQ(a.right, 31.0f);  // covers x2 + 1
    EXPECT_EQ(gfx.draws[0].src_blend, g2d_blend_src_alpha);
    EXPECT_EQ(gfx.draws[0].dest_blend, g2d_blend_inv_src_alpha);

    g2d_set_clip(0, 0, 100, 100);
    // Lies wholly to the right of the clip, so the count of draws stays at 2.
    g2d_fill_box(200, 10, 220, 20, 0x80FF0000, true);
    EXPECT_EQ(gfx.draws.size(), 2u);
    g2d_fill_box(90, 90, 220, 220, 0x80FF0000, true);  // clamped to the clip
    ASSERT_EQ(gfx.draws.size(), 3u);
    // x2 is cut from 220 to 100, and the box still covers one pixel past it.
    EXPECT_FLOAT_EQ(covered(gfx.draws[2]).right, 101.0f);
}

TEST_F(G2dLayout, FillTriangleDepthFollowsTheFirstCornersTag) {
    const g2d_corner b{0, 10, 0}, c{10, 0, 0};
    // Corners b and c carry tag 0 in both calls, so only the first corner's tag can explain the
    // two depths.
    g2d_fill_triangle(0xFF00FF00, g2d_corner{0, 0, 6}, b, c);
    g2d_fill_triangle(0xFF00FF00, g2d_corner{0, 0, 0xfff9}, b, c);
    ASSERT_EQ(gfx.draws.size(), 2u);
    EXPECT_FLOAT_EQ(gfx.draws[0].screen[0].z, 0.01f);
    EXPECT_FLOAT_EQ(gfx.draws[1].screen[0].z, 0.999999f);
}

TEST_F(G2dLayout, MarkerOutsideItsRangeIsClampedOrLeftOut) {
    marker_skip_out_of_range = 0;
    // x = 5 lies left of the range 20 to 80 and is moved to 20. Size 3 gives three lines, the last
    // two rows below the apex at y = 50, hence 52.
    g2d_marker_down(5, 50, 20, 80, 15, 3);
    ASSERT_EQ(gfx.draws.size(), 3u);
    EXPECT_FLOAT_EQ(gfx.draws[0].screen[0].x, 20 - 0.5f);  // apex at the range minimum
    EXPECT_FLOAT_EQ(gfx.draws[2].screen[0].y, 52 - 0.5f);

    gfx.draws.clear();
    marker_skip_out_of_range = 1;
    g2d_marker_down(5, 50, 20, 80, 15, 3);
    // For a side marker the range bounds y, so here it is the 5 that falls outside.
    g2d_marker_right(50, 5, 20, 80, 15, 3, false);
    EXPECT_TRUE(gfx.draws.empty());
    marker_skip_out_of_range = 0;

    // Side markers draw a black shadow one pixel right and below first.
    g2d_marker_right(50, 30, 20, 80, 15, 2, false);
    // Size 2 gives two shadow lines and then two marker lines, so the marker itself begins at
    // draws[2].
    ASSERT_EQ(gfx.draws.size(), 4u);
    EXPECT_EQ(gfx.draws[0].screen[0].colour, 0xFF000000u);
    EXPECT_FLOAT_EQ(gfx.draws[0].screen[0].x, 51 - 0.5f);
    EXPECT_FLOAT_EQ(gfx.draws[2].screen[0].x, 50 - 0.5f);
}

TEST_F(G2dLayout, ScreenFlashesAndTheClearFollowTheFlashState) {
    g2d_screen_flash_red(300);
    ASSERT_EQ(gfx.draws.size(), 1u);
    // The strength of 300 is above what a colour channel holds and ends as 0xFF rather than
    // wrapping.
    EXPECT_EQ(gfx.draws[0].screen[0].colour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(covered(gfx.draws[0]).right, 639.0f);

    screen_flash_ms = 0;
    g2d_clear_screen();
    EXPECT_EQ(gfx.clear_colour, 0xFF000000u);
    EXPECT_EQ(gfx.clears.back(), 7u);

    screen_flash_colour = 0xFF80400Fu;  // 0xRRGGBBAA
    screen_flash_ms = 500;
    g2d_clear_screen();
    // At 500 ms each colour channel is halved and rounded down: FF to 7F, 80 to 40, 40 to 20. The
    // overlay instead keeps the colour whole and carries the 7F as its alpha.
    EXPECT_EQ(gfx.clear_colour, 0xFF7F4020u);
    g2d_flash_overlay();
    EXPECT_EQ(gfx.draws.back().screen[0].colour, 0x7FFF8040u);
    screen_flash_ms = 0;
    screen_flash_colour = 0;
}

TEST_F(G2dLayout, TextPlacementBoxAndShadowReachTheDevice) {
    struct Case {
        int flags, halign, valign;
    };
    for (const Case c : {Case{0x9, 2, 2}, Case{0x6, 1, 1}, Case{0, 0, 0}}) {
        gfx.texts.clear();
        g2d_text("HELLO", 100, 50, c.flags, 2, 0x0000FF, 0, false, false);
        ASSERT_EQ(gfx.texts.size(), 1u);
        EXPECT_EQ(gfx.texts[0].halign, c.halign) << c.flags;
        EXPECT_EQ(gfx.texts[0].valign, c.valign) << c.flags;
        EXPECT_EQ(gfx.texts[0].colour, 0xFFFF0000u);  // 0x00BBGGRR red
        // Without flag 0x100 the device gets the same word that stands for no box below.
        EXPECT_EQ(gfx.texts[0].background, 0xFF000000u);
    }
    gfx.texts.clear();
    g2d_text("BOX", 10, 10, 0x100, 0, 0x00FF00, 0xFF000000u, true, true);
    ASSERT_EQ(gfx.texts.size(), 2u);
    EXPECT_EQ(gfx.texts[0].x, 11);  // the shadow first, black, unboxed
    EXPECT_EQ(gfx.texts[0].colour, 0xFF000000u);
    EXPECT_EQ(gfx.texts[1].background, 0xFF000000u);  // that box word means none
    EXPECT_TRUE(gfx.texts[1].clipped);
    EXPECT_TRUE(g2d_fonts[0].created);

    gfx.texts.clear();
    g2d_text("BOX", 10, 10, 0x100, 0, 0x00FF00, 0x80112233u, false, false);
    EXPECT_EQ(gfx.texts[0].background, 0x80332211u);  // red and blue exchanged

    diag_disable_font_display = 1;
    g2d_text("HIDDEN", 0, 0, 0, 0, 0, 0, false, false);
    diag_disable_font_display = 0;
    // The one entry is still the boxed text above; the hidden one never reached the device.
    EXPECT_EQ(gfx.texts.size(), 1u);
}
