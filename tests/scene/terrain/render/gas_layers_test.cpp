// Gas layers: the four planes round the viewer's height, their drift,
// flicker and fade, the gas giant's band picture, and their textures' release.
#include <gtest/gtest.h>

#include <algorithm>

#include "scene/terrain/render/gas_layers.h"
#include "scene/terrain/render/terrain_textures.h"
#include "tests/scene/terrain/render/render_fixture.h"

namespace {

int fixed_rand_value = 0;
int fixed_rand() { return fixed_rand_value; }

struct GasLayers : ::testing::Test {
    TraceGfx gfx;
    SiteFixture site;
    void SetUp() override {
        pte2StopRenderer();
        pte2LoadSite("JOVE", 1);
        pte2StartRenderer();
        pte2FollowSite();
        gas_rand = fixed_rand;
        fixed_rand_value = 0;
    }
    void TearDown() override { gas_rand = [] { return 0; }; }
    // The planes drawn (five faces each) and the first frame vertex's height.
    int planes_drawn() const { return count_of(gfx.trace, "fan") / 5; }
};

TEST_F(GasLayers, TheViewerHeightIsKeptBetweenTheLowestAndHighestPlanes) {
    struct Case {
        float height, stored;
    } cases[] = {{50, 400}, {25000, 20000}, {1234, 1234}};
    for (const Case& c : cases) {
        pte_state.viewer_y = c.height;
        gfx.trace.clear();
        pte2DrawGasLayers();
        EXPECT_EQ(pte_state.viewer_y, c.stored) << c.height;
        EXPECT_EQ(planes_drawn(), 4) << c.height;
    }
    // 1234 = 6 planes and 34 units: the frame lies 200 i - 200 - 34 round the viewer.
    EXPECT_FLOAT_EQ(gas_layers.frame[0].y, 600.0f - 200.0f - 34.0f);
}

TEST_F(GasLayers, TheHighestLayerDrawnIsTheTopOne) {
    EXPECT_EQ(gas_layers.top_layer, 254);
    gas_layers.top_layer = 10;
    pte_state.viewer_y = 20000.0f;
    for (gas_layer& l : gas_layers.layers) l.offset_u = 0.0f;
    pte2DrawGasLayers();
    for (int n : {7, 8, 9, 10}) EXPECT_NE(gas_layers.layers[n].offset_u, 0.0f) << n;
    EXPECT_EQ(gas_layers.layers[6].offset_u, 0.0f);
    EXPECT_EQ(gas_layers.layers[11].offset_u, 0.0f);
}

TEST_F(GasLayers, RepeatAndFlicker) {
    pte2SetGasLayer(3, "skyplane", 0, 0, 0x102030, 100, 0, 14);
    EXPECT_EQ(gas_layers.layers[3].repeat, 2);
    pte2SetGasLayer(3, "skyplane", 0, 0, 0x102030, 100, 0, 9);
    EXPECT_EQ(gas_layers.layers[3].repeat, 1);

    // A flicker grows by its step, turns down past 100 and stops at 0.
    gas_layer& l = gas_layers.layers[3];
    l.flicker = 98;
    l.flicker_step = 2;
    fixed_rand_value = 3;  // rand() mod 5 = 3, never 1 mod the period 300
    pte_state.viewer_y = 600.0f;  // layers 3..6
    pte2DrawGasLayers();
    EXPECT_EQ(l.flicker, 100);
    pte2DrawGasLayers();
    EXPECT_EQ(l.flicker, 102);
    EXPECT_EQ(l.flicker_step, -3);
    for (int i = 0; i < 40 && l.flicker != 0; ++i) pte2DrawGasLayers();
    EXPECT_EQ(l.flicker, 0);
}

TEST_F(GasLayers, PlanesNearTheGroundOfAGaseousFlagPlanetFadeOut) {
    for (gas_layer& l : gas_layers.layers) l.alpha = 255, l.flicker = 0;
    pte_state.ground_height = 0.0f;
    pte_state.viewer_y = 500.0f;  // frac 100: planes at -300, -100, 100 and 300 round the viewer
    pte2DrawGasLayers();
    ASSERT_EQ(gfx.fan_alphas.size(), 20u);
    // Without the flag: even planes take (200 - frac) / 200 of 255, odd ones frac / 200.
    EXPECT_EQ(gfx.fan_alphas[0], 127u);
    EXPECT_EQ(gfx.fan_alphas[5], 127u);
    gfx.fan_alphas.clear();
    pte_state.current_planet->gaseous = 1;
    pte2DrawGasLayers();
    // The first plane lies 200 above the ground: its 255 becomes 200, then half of it.
    EXPECT_EQ(gfx.fan_alphas[0], 100u);
    // The second, 400 above, is not faded.
    EXPECT_EQ(gfx.fan_alphas[5], 127u);
}

TEST_F(GasLayers, EveryLayersTextureIsGivenBack) {
    const int loads = static_cast<int>(std::count(gfx.loads.begin(), gfx.loads.end(), std::string("Skyplane.tga")));
    EXPECT_EQ(loads, 255);
    gfx.freed.clear();
    pte2ReleaseGasTexture();
    EXPECT_EQ(static_cast<int>(gfx.freed.size()), 255);
}

TEST_F(GasLayers, TheBandPictureMixesTheTwoHalvesWithTheTint) {
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 512; ++c) gas_layers.gas_map[r * 512 + c] = static_cast<uint8_t>(c < 256 ? 100 : 50);
    gas_layers.scroll_x = gas_layers.scroll_z = 0;
    pte2BuildGasTexture();
    const int grey = 75;
    const uint32_t want = 0xFF000000u | uint32_t((grey + pte_state.tint[0]) / 2) << 16 |
                          uint32_t((grey + pte_state.tint[1]) / 2) << 8 | uint32_t((grey + pte_state.tint[2]) / 2);
    EXPECT_EQ(pte_state.terrain_map[0], want);
    EXPECT_EQ(gfx.texel(7, 9), want) << "uploaded without the window shift";
}

}  // namespace
