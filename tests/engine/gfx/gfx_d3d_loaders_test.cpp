// The loader threads of the hardware device: the effect textures that the
// model preloader loads after the models.
#include <gtest/gtest.h>

#include "engine/gfx/model_preloader.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/image_files.h"

namespace {
constexpr int kDxt2 = int('D' | 'X' << 8 | 'T' << 16 | '2' << 24);
}

TEST(GfxD3DLoaders, EffectTexturesArePreloadedInOrderAndFreedAtStop) {
    D3DDevice d;
    test_support::DdsSpec spec;
    spec.fourcc = "DXT1";
    spec.data = test_support::dxt1_block(0xF800, 0xF800, 0);  // red
    d.dir.write("explosion01.dds", test_support::dds_file(spec));
    d.dir.write("shockwave02.dds", test_support::dds_file(spec));
    d.dir.write("sparks01.dds", "DDS truncated");
    d.remount();
    GfxD3D& g = *d.device;
    // A name the game loaded itself is shared, not loaded again.
    const int shared = g.LoadTexture("shockwave02.dds", kDxt2, 0x1000, 0, 0);
    ASSERT_GE(shared, 0);

    GfxModelPreloader preloader;
    preloader.set_load_step([](const std::string&, const std::string&) -> kvModel* { return nullptr; },
                            [](kvModel*) {});
    g.SetModelPreloader(preloader);
    g.StartLoaders("", false);
    g.StartLoaders(nullptr, true);  // waits for the preloader, then uploads
    const std::vector<int> ids = g.PreloadedTextures();
    ASSERT_EQ(ids.size(), 20u);
    const struct {
        int index;
        unsigned flags;
    } loaded[] = {{0, 0x1400}, {9, 0x1000}};
    for (const auto& c : loaded) {
        const GfxTexture* t = g.GetTextureRecord(ids[size_t(c.index)]);
        ASSERT_NE(t, nullptr) << c.index;
        EXPECT_EQ(t->flags, c.flags) << c.index;
        EXPECT_EQ(t->format, kDxt2) << c.index;
        EXPECT_TRUE(t->keep) << c.index;
        EXPECT_EQ(g.GetTextureWidth(ids[size_t(c.index)]), 4) << c.index;
    }
    EXPECT_EQ(ids[9], shared);
    EXPECT_EQ(g.GetTextureRecord(shared)->refs, 2);
    EXPECT_EQ(ids[6], -1);   // truncated file
    EXPECT_EQ(ids[19], -1);  // "shade.png" is missing
    EXPECT_TRUE(g.GetTextureRecord(ids[0])->has_resource());

    g.StopLoaders();
    EXPECT_TRUE(g.PreloadedTextures().empty());
    EXPECT_EQ(g.GetTextureRecord(ids[0]), nullptr);
    EXPECT_EQ(g.GetTextureRecord(shared)->refs, 1);
    // Once stopped the preload does not run again.
    g.StartLoaders("", false);
    g.StartLoaders(nullptr, true);
    EXPECT_TRUE(g.PreloadedTextures().empty());
    g.StopLoaders();
}

// After StopLoaders nothing starts again: a streamed texture then loads on the
// spot at its first use, as without a streamer.
TEST(GfxD3DLoaders, StoppedLoadersStayStopped) {
    D3DDevice d;
    d.dir.write("late.tga", test_support::tga_file(1, 1, {0, 0xff, 0, 0xff}));
    d.remount();
    GfxD3D& g = *d.device;
    GfxModelPreloader preloader;
    g.SetModelPreloader(preloader);
    g.StartLoaders("", false);
    g.StopLoaders();
    g.StartLoaders("", false);
    const int id = g.LoadTexture("late.tga", 21, 0x80, 0, 0);
    ASSERT_GE(id, 0);
    g.SetTexture(id, 0);
    EXPECT_TRUE(g.GetTextureRecord(id)->resident);
    EXPECT_TRUE(g.GetTextureRecord(id)->has_resource());
    g.StopLoaders();
}
