// A gauge and a glyph on the hardware device, checked by the back buffer's pixels.
#include <gtest/gtest.h>

#include "display/hud/gauges.h"
#include "display/hud/glyphs.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_frame.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"

namespace {

class HudPixels : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(d.created, 1);
        g2d_frame_begin();
    }
    void TearDown() override {
        g2d_frame_end();
        g2d_shutdown();
    }
    D3DDevice d{96, 64};
};

TEST_F(HudPixels, FullTrafficBarRunsRedToYellowToGreenAndStopsAtItsEnd) {
    hud_draw_bar(8, 10, 88, 20, 100, 0, kGaugeTraffic, false, false, nullptr, true);
    EXPECT_TRUE(near_colour(d.pixel(8, 15), 0xFFC42610u, 8));   // the start: ramp entry 1
    EXPECT_TRUE(near_colour(d.pixel(48, 15), 0xFFF0F010u, 8));  // the middle: pure yellow
    EXPECT_TRUE(near_colour(d.pixel(87, 15), 0xFF28F010u, 8));  // the end: green
    EXPECT_TRUE(near_colour(d.pixel(90, 15), 0xFF000000u));     // nothing past the span
    EXPECT_TRUE(near_colour(d.pixel(48, 22), 0xFF000000u));     // nor below it
}

TEST_F(HudPixels, HalfBarFillsOnlyItsHalf) {
    hud_draw_bar(8, 30, 88, 40, 50, 0, kGaugeGrey, false, false, nullptr, true);
    EXPECT_FALSE(near_colour(d.pixel(40, 35), 0xFF000000u, 20));
    EXPECT_TRUE(near_colour(d.pixel(60, 35), 0xFF000000u));
}

TEST_F(HudPixels, GlyphLightsItsSegmentsAmberOverAShadow) {
    hud_draw_glyph(20, 10, 20, 16, 2, '1');
    // The right-hand verticals of '1' at x 40, the unlit top bar dim at row 10.
    EXPECT_TRUE(near_colour(d.pixel(40, 18), 0xFFFFC000u, 8));
    EXPECT_TRUE(near_colour(d.pixel(30, 10), 0xFF807010u, 8));
    EXPECT_TRUE(near_colour(d.pixel(60, 18), 0xFF000000u));
}

}  // namespace
