#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/hud/gauges.h"
#include "tests/engine/gfx/twod/recording_gfx.h"

namespace {

class Gauges : public G2dLayout {
protected:
    // The vertices of every triangle draw, in order.
    std::vector<GFXVERTEXT> triangles() const {
        std::vector<GFXVERTEXT> out;
        for (const RecordedDraw& d : gfx.draws)
            if (d.type == g2d_triangles) out.insert(out.end(), d.screen.begin(), d.screen.end());
        return out;
    }
    // Each line draw as its two end points (pixel centres back to pixels).
    struct seg {
        int x1, y1, x2, y2;
        uint32_t colour;
    };
    std::vector<seg> lines() const {
        std::vector<seg> out;
        for (const RecordedDraw& d : gfx.draws)
            if (d.type == g2d_lines)
                for (size_t i = 0; i + 1 < d.screen.size(); i += 2)
                    out.push_back({int(d.screen[i].x + 0.5f), int(d.screen[i].y + 0.5f), int(d.screen[i + 1].x + 0.5f),
                                   int(d.screen[i + 1].y + 0.5f), d.screen[i].colour});
        return out;
    }
};

TEST(GaugeRamps, GreyAndTrafficRampsHoldTheirEndsAndYellowMiddle) {
    gauge_ramps_init();
    EXPECT_EQ(gauge_ramps[kGaugeGrey][0], 0xFF404040u);
    EXPECT_EQ(gauge_ramps[kGaugeGrey][3], 0xFF595959u);   // 64 + 25
    EXPECT_EQ(gauge_ramps[kGaugeGrey][20], 0xFFE7E7E7u);  // 231
    EXPECT_EQ(gauge_ramps[kGaugeTraffic][0], 0xFFC01010u);
    EXPECT_EQ(gauge_ramps[kGaugeTraffic][9], 0xFFEBD910u);
    EXPECT_EQ(gauge_ramps[kGaugeTraffic][10], 0xFFF0F010u);  // pure yellow at half
    EXPECT_EQ(gauge_ramps[kGaugeTraffic][20], 0xFF25F010u);
}

TEST_F(Gauges, SolidBarIsOneGradientBelowHalfAndTwoFromHalf) {
    hud_draw_bar(100, 10, 300, 20, 49, 0, kGaugeTraffic, false, false, nullptr, true);
    std::vector<GFXVERTEXT> v = triangles();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(std::max({v[0].x, v[1].x, v[2].x}), 198.0f);  // 100 + 200 x 49 %
    EXPECT_EQ(v[0].colour, gauge_ramps[kGaugeTraffic][1]);        // the start is entry 1, not 0
    EXPECT_EQ(v[1].colour, gauge_ramps[kGaugeTraffic][9]);

    gfx.draws.clear();
    hud_draw_bar(100, 10, 300, 20, 75, 0, kGaugeTraffic, false, false, nullptr, true);
    v = triangles();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[6].x, 200.0f);  // the second piece starts at the middle, yellow
    EXPECT_EQ(v[6].colour, gauge_ramps[kGaugeTraffic][10]);
    EXPECT_FLOAT_EQ(std::max({v[6].x, v[7].x, v[8].x}), 250.0f);
    EXPECT_EQ(v[7].colour, gauge_ramps[kGaugeTraffic][15]);
}

TEST_F(Gauges, EmptyBarShowsItsNumberBesideTheStart) {
    hud_draw_bar(100, 10, 300, 20, 0, 42, kGaugeGrey, false, true, nullptr, true);
    std::vector<GFXVERTEXT> v = triangles();
    for (const GFXVERTEXT& p : v) EXPECT_FLOAT_EQ(p.x, 100.0f);  // zero width
    ASSERT_EQ(gfx.texts.size(), 2u);  // shadow, then the number
    EXPECT_EQ(gfx.texts[1].text, "42");
    EXPECT_EQ(gfx.texts[1].x, 104);
    EXPECT_EQ(gfx.texts[1].y, 15);
    EXPECT_EQ(gfx.texts[1].colour & 0xFFFFFFu, 0x404040u);
}

TEST_F(Gauges, BarNumberTakesTheFillColourInTextOrder) {
    hud_draw_bar(0, 0, 101, 10, 100, 7, kGaugeTraffic, false, true, "FULL", true);
    ASSERT_EQ(gfx.texts.size(), 2u);
    EXPECT_EQ(gfx.texts[1].text, "FULL");
    EXPECT_EQ(gfx.texts[1].x, 100 + 4);
    // Ramp entry 20 (37, 240, 16): handed over as blue-green-red, it reaches
    // the device as the ramp colour itself.
    EXPECT_EQ(gfx.texts[1].colour & 0xFFFFFFu, 0x25F010u);
}

TEST_F(Gauges, TickBarGrowsTowardTheEndEvenLeftward) {
    // From x 200 toward x 100: the ticks step left.
    hud_draw_bar(200, 50, 100, 60, 20, 0, kGaugeGrey, false, false, nullptr, false);
    std::vector<seg> l = lines();
    ASSERT_FALSE(l.empty());
    int leftmost = 1000;
    for (const seg& s : l) leftmost = std::min({leftmost, s.x1, s.x2});
    EXPECT_EQ(leftmost, 200 - 101 * 20 / 100);
    // The start has an extra full tick one pixel outside the bar, on the right.
    const bool outside = std::any_of(l.begin(), l.end(), [](const seg& s) {
        return s.x1 == 201 && s.x2 == 201 && s.y1 == 50 && s.y2 == 60;
    });
    EXPECT_TRUE(outside);
}

TEST_F(Gauges, VerticalGaugeFillsUpwardAndNumbersItsTop) {
    hud_draw_vgauge(10, 109, 20, 10, 50, 5, kGaugeGrey, true);
    std::vector<seg> l = lines();
    ASSERT_FALSE(l.empty());
    int top = 1000, bottom = 0;
    for (const seg& s : l) {
        EXPECT_EQ(s.y1, s.y2);  // rows
        top = std::min(top, s.y1);
        bottom = std::max(bottom, s.y1);
    }
    EXPECT_EQ(bottom, 109);
    EXPECT_EQ(top, 109 - 50 + 1);
    ASSERT_EQ(gfx.texts.size(), 2u);
    EXPECT_EQ(gfx.texts[1].text, "5");
    EXPECT_EQ(gfx.texts[1].x, 20);
    EXPECT_EQ(gfx.texts[1].y, 109 - 50);
}

}  // namespace
