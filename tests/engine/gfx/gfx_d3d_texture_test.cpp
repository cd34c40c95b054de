#include <gtest/gtest.h>

#include "engine/gfx/texture_bitmap.h"
#include "platform/clock.h"
#include "engine/gfx/texture_decode.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/image_files.h"

namespace {
constexpr int fourcc(const char* f) {
    return int(uint32_t(uint8_t(f[0])) | uint32_t(uint8_t(f[1])) << 8 | uint32_t(uint8_t(f[2])) << 16 |
               uint32_t(uint8_t(f[3])) << 24);
}
std::string tga(int w, int h, uint32_t rgba) {
    return test_support::tga_file(w, h, test_support::solid_rgba(w, h, rgba));
}
std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
}  // namespace

TEST(TextureDecode, RoundsToPowersOfTwoUnlessExactAndKeysOpaqueBlack) {
    const auto file = bytes(tga(3, 5, 0x000000ff));
    const struct {
        unsigned flags;
        int w, h;
        int want_w, want_h;
        bool mips;
    } cases[] = {
        {0, 0, 0, 4, 8, true},
        {1, 0, 0, 4, 8, false},
        {8, 0, 0, 3, 5, true},
        {9, 6, 10, 6, 10, false},
    };
    for (const auto& c : cases) {
        TextureDecodeRequest req;
        req.flags = c.flags;
        req.width = c.w;
        req.height = c.h;
        DecodedTexture d;
        ASSERT_TRUE(texture_decode(file.data(), file.size(), req, d)) << c.flags;
        EXPECT_EQ(d.width, c.want_w) << c.flags;
        EXPECT_EQ(d.height, c.want_h) << c.flags;
        EXPECT_EQ(d.generate_mips, c.mips) << c.flags;
        EXPECT_EQ(d.levels[0].data[3], 255) << "no key without 0x200";
    }
    TextureDecodeRequest keyed;
    keyed.flags = 0x200 | 8;
    DecodedTexture d;
    ASSERT_TRUE(texture_decode(file.data(), file.size(), keyed, d));
    EXPECT_EQ(d.levels[0].data[3], 0);
}

TEST(TextureDecode, ResampleOfNothingGivesBlankPixels) {
    const auto out = texture_resample({}, 0, 7, 4, 8);
    ASSERT_EQ(out.size(), 4u * 8 * 4);
    EXPECT_EQ(out[0], 0);
}

TEST(TextureDecode, DxtKeepsBlocksOnlyWhenNothingTouchesTheTexels) {
    test_support::DdsSpec spec;
    spec.fourcc = "DXT1";
    spec.data = test_support::dxt1_block(0xF800, 0xF800, 0);
    const auto file = bytes(test_support::dds_file(spec));
    TextureDecodeRequest req;
    DecodedTexture d;
    ASSERT_TRUE(texture_decode(file.data(), file.size(), req, d));
    EXPECT_EQ(d.blocks, TextureBlocks::dxt1);
    req.flags = 0x200;  // colour key: decoded
    ASSERT_TRUE(texture_decode(file.data(), file.size(), req, d));
    EXPECT_EQ(d.blocks, TextureBlocks::none);
    EXPECT_EQ(d.levels[0].data[0], 255);
    spec.fourcc = "DXT2";  // premultiplied: GL cannot take it
    spec.data.assign(16, 0xff);
    const auto dxt2 = bytes(test_support::dds_file(spec));
    req.flags = 0;
    ASSERT_TRUE(texture_decode(dxt2.data(), dxt2.size(), req, d));
    EXPECT_EQ(d.blocks, TextureBlocks::none);
    const std::string junk = "DDS garbage";
    auto b = bytes(junk);
    EXPECT_FALSE(texture_decode(b.data(), b.size(), req, d));
}

TEST(GfxD3DTextures, SharedByNameWithReferenceCounts) {
    D3DDevice d;
    d.dir.write("art/Wall.tga", tga(4, 4, 0xff0000ff));
    d.remount();
    GfxD3D& g = *d.device;
    const int a = g.LoadTexture("wall.tga", 0, 0, 0, 0);
    ASSERT_GE(a, 0);
    EXPECT_EQ(g.LoadTexture("data\\WALL.TGA", 0, 0, 0, 0), a);  // directory part and case do not matter
    EXPECT_EQ(g.GetTextureRecord(a)->refs, 2);
    EXPECT_EQ(g.LoadTexture("wall.tga", 0, 0x1000, 0, 0), a);  // keep is not part of the match
    EXPECT_NE(g.LoadTexture("wall.tga", 0, 1, 0, 0), a);        // one level is
    EXPECT_EQ(g.GetTextureWidth(a), 4);
    EXPECT_EQ(g.GetTextureFormat(a), 23);  // the default format
    EXPECT_EQ(g.GetTextureFormat(99), -1);
    g.FreeTexture(a);
    g.FreeTexture(a);
    ASSERT_NE(g.GetTextureRecord(a), nullptr);
    g.FreeTexture(a);
    EXPECT_EQ(g.GetTextureRecord(a), nullptr);
    EXPECT_EQ(g.LoadTexture("missing.tga", 0, 0, 0, 0), -1);
}

TEST(GfxD3DTextures, FreedIdsAreReusedHighestFirst) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    int ids[4];
    for (int& id : ids) id = g.CreateTexture(8, 8, nullptr, 21, 0);
    g.FreeTexture(ids[1]);
    g.FreeTexture(ids[2]);
    EXPECT_EQ(g.CreateTexture(8, 8, "x", 21, 0), ids[2]);
    EXPECT_EQ(g.CreateTexture(8, 8, "y", 21, 0), ids[1]);
}

TEST(GfxD3DTextures, FormatFallbackAndUnknownFormats) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    GfxBitmap bm;
    bm.width = bm.height = 2;
    bm.pixels.assign(4, 0xff00ff00);
    EXPECT_EQ(g.CreateTextureFromBitmap(&bm, fourcc("DXT5"), 0), -1);  // no row for it
    const int t = g.CreateTextureFromBitmap(&bm, 20, 0);
    ASSERT_GE(t, 0);
    EXPECT_EQ(g.GetTextureFormat(t), 22);  // R8G8B8 falls back to X8R8G8B8
    EXPECT_EQ(g.CreateTextureFromBitmap(nullptr, 21, 0), -1);
    GfxBitmap empty;
    EXPECT_EQ(g.CreateTextureFromBitmap(&empty, 21, 0), -1);
}

TEST(GfxD3DTextures, FreeingANonResidentTextureDropsItsReference) {
    D3DDevice d;
    d.dir.write("streamed.tga", tga(4, 4, 0xffffffff));
    d.remount();
    GfxD3D& g = *d.device;
    // Deferred during world set-up: loaded, then released at once.
    g.SetKeepTexturesLoaded(false);
    g.defer_texture_loading = 1;
    const int t = g.LoadTexture("streamed.tga", 0, 0, 0, 0);
    ASSERT_GE(t, 0);
    EXPECT_FALSE(g.GetTextureRecord(t)->resident);
    g.FreeTexture(t);
    EXPECT_EQ(g.GetTextureRecord(t), nullptr);
}

TEST(GfxD3DTextures, StreamedTexturesLoadOnFirstUseThroughTheStreamer) {
    D3DDevice d;
    d.dir.write("stream.tga", tga(4, 4, 0x00ff00ff));
    d.remount();
    GfxD3D& g = *d.device;
    g.StartLoaders(nullptr, false);
    const int t = g.LoadTexture("stream.tga", 0, 0x80, 0, 0);
    ASSERT_GE(t, 0);
    EXPECT_EQ(g.GetTextureWidth(t), -1);
    g.SetTexture(t, 0);                 // queues it
    g.StartLoaders(nullptr, true);      // drains the queue
    EXPECT_TRUE(g.GetTextureRecord(t)->resident);
    EXPECT_EQ(g.GetTextureWidth(t), 4);
    const auto px = g.ReadTexture(t);
    ASSERT_EQ(px.size(), 64u);
    EXPECT_EQ(px[1], 255);
    g.StopLoaders();
}

TEST(GfxD3DTextures, LockWritesAndColourKeyedCopies) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    const int a = g.CreateTexture(4, 4, nullptr, 21, 1);
    int format = 0, pitch = 0;
    auto* px = static_cast<uint8_t*>(g.LockTexture(a, &format, &pitch));
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(format, 21);
    EXPECT_EQ(pitch, 16);
    for (int i = 0; i < 16; ++i) {  // magenta with one blue pixel, B G R A in memory
        const bool blue = i == 5;
        px[i * 4] = 255;
        px[i * 4 + 1] = 0;
        px[i * 4 + 2] = blue ? 0 : 255;
        px[i * 4 + 3] = 255;
    }
    g.UnlockTexture(a, 0);
    const int b = g.CreateTexture(4, 4, nullptr, 21, 1);
    g.FillTexture(b, 0xff00ff00);
    // Managed textures: magenta pixels leave the destination as it was.
    g.CopyTextureRect(b, a, 0, 0, 0, 0, -1, -1, 0x00ff00ff);
    auto out = g.ReadTexture(b);
    EXPECT_EQ(out[1], 255);                  // pixel 0 stays green
    EXPECT_EQ(out[5 * 4 + 2], 255);          // pixel 5 is the copied blue
    // A copy from x = -2 lands two columns right and copies two columns.
    const int c = g.CreateTexture(4, 4, nullptr, 21, 1);
    g.FillTexture(c, 0xff000000);
    g.CopyTextureRect(c, a, 0, 0, -2, 0, 4, 4, 0);
    out = g.ReadTexture(c);
    EXPECT_EQ(out[0 * 4], 0);    // column 0 untouched (black)
    EXPECT_EQ(out[2 * 4], 255);  // column 2 from the source's column 0 (magenta)
    EXPECT_FALSE(g.CopySurfaceRect(g.GetTexture(c), g.GetTexture(a), 0, 0, 10, 10, 4, 4, 0, false));
}

// The front end's work textures (R8G8B8, made X8R8G8B8) keep no alpha: a
// blank one is opaque black, and a keyed copy's key pixels land as black
// that a blended draw shows, not as a hole that lets the old screen through.
TEST(GfxD3DTextures, AWorkTextureWithoutAlphaStaysOpaque) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    const int work = g.CreateTexture(4, 1, nullptr, 20, 9);
    ASSERT_GE(work, 0);
    EXPECT_EQ(g.GetTextureFormat(work), 22);
    auto out = g.ReadTexture(work);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(out[size_t(x) * 4 + 3], 255) << "blank pixel " << x;
    const int row = g.CreateTexture(4, 1, nullptr, 21, 9);
    g.FillTexture(row, 0x00000000);  // black, the key, with no alpha of its own
    g.FillTexture(work, 0xff808080);
    g.CopyTextureRect(work, row, 0, 0, 0, 0, 2, 1, 0xff000000);
    out = g.ReadTexture(work);
    EXPECT_EQ(out[0], 0);        // the key became black...
    EXPECT_EQ(out[3], 255);      // ...and opaque
    EXPECT_EQ(out[2 * 4], 128);  // beyond the copy as it was
    // A texture with alpha keeps the key's transparent black.
    const int with_alpha = g.CreateTexture(4, 1, nullptr, 21, 9);
    g.FillTexture(with_alpha, 0xff808080);
    g.CopyTextureRect(with_alpha, row, 0, 0, 0, 0, 2, 1, 0xff000000);
    EXPECT_EQ(g.ReadTexture(with_alpha)[3], 0);
    // A picture loaded into that format keeps the alpha it came with: the
    // sprites draw by it (forced opaque, each one would draw
    // as a square).
    GfxBitmap dot;
    dot.width = 2;
    dot.height = 1;
    dot.pixels = {0x80ffffff, 0x00000000};
    const int sprite = g.CreateTextureFromBitmap(&dot, 20, 0);
    ASSERT_GE(sprite, 0);
    EXPECT_EQ(g.GetTextureFormat(sprite), 22);
    out = g.ReadTexture(sprite);
    EXPECT_EQ(out[3], 0x80);
    EXPECT_EQ(out[4 + 3], 0);
}

TEST(GfxD3DTextures, CopyFromFiveColumnsLeftMovesFifteenOfTwenty) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    const int src = g.CreateTexture(32, 2, nullptr, 21, 1);
    const int dst = g.CreateTexture(32, 2, nullptr, 21, 1);
    g.FillTexture(src, 0xffffffff);
    g.FillTexture(dst, 0xff000000);
    g.CopyTextureRect(dst, src, 0, 0, -5, 0, 20, 2, 0);
    const auto out = g.ReadTexture(dst);
    int copied = 0;
    for (int x = 0; x < 32; ++x) copied += out[size_t(x) * 4] == 255 ? 1 : 0;
    EXPECT_EQ(copied, 15);
    EXPECT_EQ(out[4 * 4], 0);     // left of the landing place
    EXPECT_EQ(out[5 * 4], 255);   // five columns right of the given x
    EXPECT_EQ(out[19 * 4], 255);
    EXPECT_EQ(out[20 * 4], 0);
}

TEST(GfxD3DTextures, IdleTexturesAreEvictedAndComeBackOnUse) {
    platform::ManualClock clock(1000);
    D3DDevice d;
    d.dir.write("idle.tga", tga(4, 4, 0xffffffff));
    d.dir.write("kept.tga", tga(4, 4, 0xffffffff));
    d.remount();
    GfxD3D& g = *d.device;
    const int idle = g.LoadTexture("idle.tga", 0, 0, 0, 0);
    const int kept = g.LoadTexture("kept.tga", 0, 0x1000, 0, 0);
    clock.advance(299999);
    g.Flip(-1, 0, 0);
    EXPECT_TRUE(g.GetTextureRecord(idle)->resident);  // not yet past the limit
    clock.advance(2000);
    g.Flip(-1, 0, 0);
    EXPECT_FALSE(g.GetTextureRecord(idle)->resident);
    EXPECT_TRUE(g.GetTextureRecord(kept)->resident);  // marked keep
    g.SetTexture(idle, 0);
    EXPECT_TRUE(g.GetTextureRecord(idle)->resident);
    EXPECT_EQ(g.ReadTexture(idle).size(), 64u);
}

TEST(GfxD3DBuffers, IdsCountsAndEmptyDraws) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    const int a = g.CreateVertexBuffer(4, 9, 0, 0);
    const int b = g.CreateVertexBuffer(4, 11, 0, 20);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(g.GetVertexBufferFormat(b), 11);
    EXPECT_EQ(g.GetVertexBufferFormat(77), 11);
    EXPECT_EQ(g.GetVertexBufferCount(a), 4);
    EXPECT_EQ(g.CreateVertexBuffer(0, 1, 0, 0), -1);
    auto* pa = static_cast<uint8_t*>(g.LockVertexBuffer(a, 1, 1, 0, false));
    auto* pa0 = static_cast<uint8_t*>(g.LockVertexBuffer(a, 0, 4, 0, false));
    EXPECT_EQ(pa - pa0, 68);  // 68-byte vertices
    const int dyn = g.CreateDynamicIndexBuffer(300);
    EXPECT_EQ(g.LockIndexBuffer(dyn, 100, 100), g.LockIndexBuffer(dyn, 0, 300));  // always the whole buffer
    EXPECT_EQ(g.FreeVertexBuffer(a), 0);
    EXPECT_EQ(g.FreeVertexBuffer(a), -1);
    EXPECT_EQ(g.CreateVertexBuffer(2, 1, 0, 0), a);  // the freed id comes back
    // A draw with no vertices changes nothing, not even the cached states.
    const int ib = g.CreateIndexBuffer(6);
    g.FlushStates();
    g.SetState(GfxState_ZFunc, 8);
    const uint64_t sends = g.StateSends();
    g.DrawIndexed(b, 0, 0, ib, 0, 2, 4, 0);
    EXPECT_EQ(g.StateSends(), sends);
}
