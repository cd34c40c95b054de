// Full-screen anti-aliasing: a multisampled back buffer resolved before it is
// read, presented or saved.
#include <gtest/gtest.h>

#include "engine/gfx/seams.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"

namespace {

// Pixels of the row range whose red channel is neither 0 nor 255: the
// blended edge of a slanted triangle.
int partial_pixels(D3DDevice& d) {
    const auto px = d.device->ReadPixels(0, 0, 64, 48);
    int n = 0;
    // Four bytes a pixel, red first; the margins of 8 keep rounding near black or white from
    // counting as an edge.
    for (size_t i = 0; i < px.size(); i += 4) n += px[i] > 8 && px[i] < 247;
    return n;
}

void draw_slanted_triangle(GfxD3D& g) {
    const uint32_t black = 0xff000000;
    g.SetClearValue(1, &black);
    g.BeginScene();
    g.Clear(3);
    g.SetState(GfxState_CullMode, 1);
    g.SetTexture(-1, 0);
    // No edge is horizontal or vertical, so each one cuts through pixels and leaves blended ones
    // once samples are resolved.
    const GFXVERTEXT v[3] = {{2, 3, 0.5f, 1, 0xffffffff}, {61, 11, 0.5f, 1, 0xffffffff}, {13, 45, 0.5f, 1, 0xffffffff}};
    g.DrawUserPrimitiveA(v, 1, sizeof(GFXVERTEXT), 0x44, 4);
    g.EndScene();
}

}  // namespace

TEST(GfxD3DMultisample, SampleCountsTakeEffectAtTheNextReset) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    ASSERT_TRUE(g.IsMultisampleSupported(4));
    const struct {
        int asked, samples;
        bool smooth_edges;
    } cases[] = {{0, 0, false}, {4, 4, true}, {1, 0, false}, {17, 0, false}};
    // One device runs the cases in turn, so asking for 1 after 4 also shows that samples are
    // dropped again; 17 gives none rather than the nearest count.
    for (const auto& c : cases) {
        g.SetMultisample(c.asked);
        ASSERT_TRUE(g.ResetDevice(nullptr));
        EXPECT_EQ(g.BackBufferSamples(), c.samples) << c.asked;
        draw_slanted_triangle(g);
        EXPECT_TRUE(near_colour(d.pixel(20, 20), 0xffffffff)) << c.asked;
        EXPECT_TRUE(near_colour(d.pixel(60, 45), 0xff000000)) << c.asked;
        // Compared as booleans, so a plain back buffer fails too if it shows more than 10 blended
        // pixels.
        EXPECT_EQ(partial_pixels(d) > 10, c.smooth_edges) << c.asked;
        EXPECT_EQ(g.Flip(-1, 0, 0), 0) << c.asked;
    }
    // While HDR lighting runs its scene target carries the samples instead.
    g.SetMultisample(4);
    g_gfx_d3d_seams.hdr_active = [] { return true; };
    // EXPECT, not ASSERT: a failure must still reach the line that clears the global hook, or it
    // would outlive this test.
    EXPECT_TRUE(g.ResetDevice(nullptr));
    EXPECT_EQ(g.BackBufferSamples(), 0);
    g_gfx_d3d_seams.hdr_active = nullptr;
    // The count of 4 is not asked for again; the device kept it while the hook held it back.
    EXPECT_TRUE(g.ResetDevice(nullptr));
    EXPECT_EQ(g.BackBufferSamples(), 4);
}

TEST(GfxD3DMultisample, ScreenshotsAndScreenCopiesSeeTheResolvedFrame) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    g.SetMultisample(4);
    ASSERT_TRUE(g.ResetDevice(nullptr));
    // Without samples the checks below would pass with nothing to resolve.
    ASSERT_EQ(g.BackBufferSamples(), 4);
    draw_slanted_triangle(g);
    const int t = g.CreateTexture(8, 8, nullptr, 21, 1);
    // The 8 x 8 block at (16, 16) lies wholly inside the triangle, so its first texel must be
    // white.
    g.CopyScreenToTexture(t, 16, 16, 0, 0, 8, 8);
    const auto texels = g.ReadTexture(t);
    ASSERT_EQ(texels.size(), 256u);
    EXPECT_EQ(texels[0], 255);
    EXPECT_EQ(g.SaveScreenshot("shot.png"), 1);
}
