#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include <cstring>

#include "engine/gfx/font_texture.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/image_files.h"

namespace {

// A 2D quad of pre-transformed vertices covering (x0, y0)-(x1, y1).
void draw_screen_quad(GfxD3D& g, float x0, float y0, float x1, float y1, uint32_t colour) {
    const GFXVERTEXTM v[4] = {{x0, y0, 0.5f, 1.0f, colour, 0, 0}, {x1, y0, 0.5f, 1.0f, colour, 1, 0},
                              {x0, y1, 0.5f, 1.0f, colour, 0, 1}, {x1, y1, 0.5f, 1.0f, colour, 1, 1}};
    g.DrawUserPrimitiveA(v, 2, sizeof(GFXVERTEXTM), 0x144, 5);
}

// A world quad facing the camera at depth z, normals towards the camera.
void draw_world_quad(GfxD3D& g, float z, uint32_t colour) {
    struct V {
        float x, y, z, nx, ny, nz;
        uint32_t c;
        float u, v, u2, v2;
    };
    static_assert(sizeof(V) == 44);
    const V v[4] = {{-50, -50, z, 0, 0, -1, colour, 0, 1, 0, 0},
                    {-50, 50, z, 0, 0, -1, colour, 0, 0, 0, 0},
                    {50, -50, z, 0, 0, -1, colour, 1, 1, 0, 0},
                    {50, 50, z, 0, 0, -1, colour, 1, 0, 0, 0}};
    g.DrawUserPrimitiveA(v, 2, sizeof(V), 0x252, 5);
}

void prepare(GfxD3D& g, uint32_t clear) {
    g.SetClearValue(1, &clear);
    g.BeginScene();
    g.Clear(3);
    g.SetState(GfxState_CullMode, 1);
    g.SetTexture(-1, 0);
}

}  // namespace

TEST(GfxD3DDraw, PreTransformedQuadCoversItsPixels) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    prepare(g, 0xff000000);
    draw_screen_quad(g, 10, 8, 30, 20, 0xffff8000);
    g.EndScene();
    EXPECT_TRUE(near_colour(d.pixel(10, 8), 0xffff8000));
    EXPECT_TRUE(near_colour(d.pixel(29, 19), 0xffff8000));
    EXPECT_TRUE(near_colour(d.pixel(30, 19), 0xff000000));  // the right edge is outside
    EXPECT_TRUE(near_colour(d.pixel(9, 8), 0xff000000));
    EXPECT_TRUE(near_colour(d.pixel(10, 7), 0xff000000));
}

TEST(GfxD3DDraw, LitQuadTakesTheLightAndTheMaterial) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    prepare(g, 0xff000000);
    g.SetPerspective(60, 1, 1000);
    g.SetState(GfxState_Lighting, 1);
    g.SetState(GfxState_Ambient, 0);
    g.SetSpecular(false);
    GfxMaterial m;
    m.diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    g.SetMaterial(m);
    const int light = g.CreateLight();
    g.SetLightType(light, 3);
    g.SetLightDiffuse(light, 0xffffffff);
    g.SetLightDirection(light, kvVector(0, 0, 1));  // shining into the screen, onto the quad
    draw_world_quad(g, 100, 0xff000000);
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xffff8040));
    g.EnableLight(light, false);
    draw_world_quad(g, 100, 0xff000000);
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xff000000));
    g.EndScene();
}

// Each enabled light reaches the quad through its own slot, whichever of them
// are on: a red directional light and a green point light far behind the camera.
TEST(GfxD3DDraw, EveryEnabledLightAddsItsColour) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    prepare(g, 0xff000000);
    g.SetPerspective(60, 1, 1000);
    g.SetState(GfxState_Lighting, 1);
    g.SetState(GfxState_Ambient, 0);
    g.SetSpecular(false);
    GfxMaterial m;
    m.diffuse = {1, 1, 1, 1};
    g.SetMaterial(m);
    const int red = g.CreateLight();
    g.SetLightType(red, 3);
    g.SetLightDiffuse(red, 0xffff0000);
    g.SetLightDirection(red, kvVector(0, 0, 1));
    const int green = g.CreateLight();
    g.SetLightType(green, 1);
    g.SetLightDiffuse(green, 0xff00ff00);
    g.SetLightPosition(green, kvVector(0, 0, -5000));
    g.SetLightRange(green, 100000);
    g.SetLightAttenuation(green, 1, 0, 0);
    g.EnableLight(red, true);
    g.EnableLight(green, true);
    const struct {
        bool red, green;
        uint32_t want;
    } cases[] = {{true, true, 0xffffff00}, {true, false, 0xffff0000}, {false, true, 0xff00ff00}, {true, true, 0xffffff00}};
    for (const auto& c : cases) {
        g.EnableLight(red, c.red);
        g.EnableLight(green, c.green);
        g.Clear(3);
        draw_world_quad(g, 100, 0xff000000);
        EXPECT_TRUE(near_colour(d.pixel(32, 24), c.want)) << "red " << c.red << " green " << c.green;
    }
    g.EndScene();
}

TEST(GfxD3DDraw, LinearFogBlendsTowardsTheFogColour) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    prepare(g, 0xff000000);
    g.SetPerspective(60, 1, 1000);
    g.SetFog(3, 0, 200, 0, 0xff0000ff, true);
    g.SetState(GfxState_FogEnable, 1);
    draw_world_quad(g, 100, 0xffff0000);  // half way: half red, half blue
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xff800080, 4));
    g.SetState(GfxState_FogEnable, 0);
    draw_world_quad(g, 100, 0xffff0000);
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xffff0000));
    g.EndScene();
}

TEST(GfxD3DDraw, AlphaTestDropsTexelsAtOrBelowTheReference) {
    D3DDevice d;
    // Left half opaque white, right half alpha 16 (below the reference 31).
    std::vector<uint8_t> px = test_support::solid_rgba(4, 4, 0xffffffff);
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x) px[(size_t(y) * 4 + x) * 4 + 3] = 16;
    d.dir.write("cut.tga", test_support::tga_file(4, 4, px));
    d.remount();
    GfxD3D& g = *d.device;
    const int t = g.LoadTexture("cut.tga", 21, 1 | 8, 0, 0);
    ASSERT_GE(t, 0);
    prepare(g, 0xff000080);
    g.SetTexture(t, 0);
    g.SetSamplerState(0, 5, 1);
    g.SetSamplerState(0, 6, 1);
    draw_screen_quad(g, 0, 0, 64, 48, 0xffffffff);
    g.EndScene();
    EXPECT_TRUE(near_colour(d.pixel(8, 24), 0xffffffff));
    EXPECT_TRUE(near_colour(d.pixel(56, 24), 0xff000080));  // discarded: the clear colour shows
}

TEST(GfxD3DDraw, Dxt1TextureSamplesItsBlockColours) {
    D3DDevice d;
    test_support::DdsSpec spec;
    spec.fourcc = "DXT1";
    spec.data = test_support::dxt1_block(0x07E0, 0x001F, 0x55555555u & 0);  // all green
    d.dir.write("green.dds", test_support::dds_file(spec));
    d.remount();
    GfxD3D& g = *d.device;
    const int t = g.LoadTexture("green.dds", 0, 1, 0, 0);
    ASSERT_GE(t, 0);
    prepare(g, 0xff000000);
    g.SetTexture(t, 0);
    draw_screen_quad(g, 0, 0, 64, 48, 0xffffffff);
    g.EndScene();
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xff00ff00));
}

TEST(GfxD3DDraw, BlitAndFillRectLandWhereTheyAreAsked) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    prepare(g, 0xff000000);
    g.FillRect(4, 4, 20, 12, 0xff00ff00);
    EXPECT_TRUE(near_colour(d.pixel(4, 4), 0xff00ff00));
    EXPECT_TRUE(near_colour(d.pixel(19, 11), 0xff00ff00));
    EXPECT_TRUE(near_colour(d.pixel(20, 12), 0xff000000));
    const int t = g.CreateTexture(8, 8, nullptr, 21, 1);
    g.FillTexture(t, 0xffff0000);
    g.Blit(t, 30, 20, 0, 0, -1, -1, 0, 1.0f);
    g.EndScene();
    EXPECT_TRUE(near_colour(d.pixel(30, 20), 0xffff0000));
    EXPECT_TRUE(near_colour(d.pixel(37, 27), 0xffff0000));
    EXPECT_TRUE(near_colour(d.pixel(38, 28), 0xff000000));
}

TEST(TextureFonts, AtlasSizesFollowThePointSize) {
    const struct {
        int points, size;
    } cases[] = {{20, 256}, {21, 512}, {40, 512}, {41, 1024}};
    for (const auto& c : cases) {
        FontAtlas atlas;
        ASSERT_TRUE(font_atlas_build("Arial", c.points, 0, 16384, atlas));
        EXPECT_EQ(atlas.size, c.size) << c.points;
        EXPECT_GT(atlas.scale, 0.5f) << c.points;
        EXPECT_LE(atlas.glyphs[255][3], 1.0f) << "every glyph fits";
    }
    FontAtlas small;
    ASSERT_TRUE(font_atlas_build("Arial", 50, 0, 512, small));
    EXPECT_EQ(small.size, 512);
    EXPECT_LE(small.scale, 0.5f);
    // Drawn at the same screen size as on a device without the limit.
    FontAtlas large;
    ASSERT_TRUE(font_atlas_build("Arial", 50, 0, 16384, large));
    const float w_small = (small.glyphs['M'][2] - small.glyphs['M'][0]) * small.size / small.scale;
    const float w_large = (large.glyphs['M'][2] - large.glyphs['M'][0]) * large.size / large.scale;
    EXPECT_NEAR(w_small, w_large, w_large * 0.15f);
}

// A font made from a LOGFONT takes its height as Windows does: positive the
// line (cell) height, negative the character height; a text line is then
// exactly as tall as a positive height asks.
TEST(TextureFonts, ALogfontsPositiveHeightIsTheLineHeight) {
    D3DDevice d(64, 32);
    GfxD3D& g = *d.device;
    for (int height : {8, 16, 20}) {
        GfxLogFont lf;
        lf.height = height;
        std::snprintf(lf.face_name, sizeof lf.face_name, "%s", "Tahoma Bold");
        g.SelectFont(g.CreateFontIndirect("Courier New Bold", &lf));
        EXPECT_EQ(g.GetTextHeight("HDR 100", -1) - 1, height);
        lf.height = -height;
        g.SelectFont(g.CreateFontIndirect("Courier New Bold", &lf));
        EXPECT_GT(g.GetTextHeight("HDR 100", -1) - 1, height);
    }
}

TEST(TextureFonts, TextMeasuresAndDrawsWithinItsBox) {
    D3DDevice d(160, 48);
    GfxD3D& g = *d.device;
    const int f = g.CreateFont("Arial", 12, 0);
    g.SelectFont(f);
    const char* text = "Hello";
    const int w = g.GetTextWidth(text, -1), h = g.GetTextHeight(text, -1) - 1;
    EXPECT_GT(w, 20);
    EXPECT_GT(h, 10);
    EXPECT_EQ(g.GetTextWidth(text, 2), g.GetTextWidth("He", -1));
    EXPECT_EQ(g.GetTextHeight("a\nb", -1) - 1, 2 * h);
    prepare(g, 0xff000000);
    const int x = 20, y = 10;
    g.DrawText(text, x, y, 0xffffffff, 0, 0, nullptr, 0xff000000);
    g.EndScene();
    const auto px = g.ReadPixels(0, 0, 160, 48);
    int inside = 0, outside = 0;
    for (int py = 0; py < 48; ++py)
        for (int pxl = 0; pxl < 160; ++pxl) {
            const bool ink = px[(size_t(py) * 160 + pxl) * 4] > 64;
            const bool in_box = pxl >= x && pxl < x + w && py >= y && py < y + h;
            (in_box ? inside : outside) += ink;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // Empty text draws nothing and opens no scene.
    g.DrawText("", 0, 0, 0xffffffff, 0, 0, nullptr, 0xff000000);
    EXPECT_FALSE(g.IsInScene());
}

// Within one scene a box covers text drawn before it, though the text waits
// in its font's queue until the scene ends: a field erased by boxes keeps no
// trace of the letters typed in the same frame.
TEST(TextureFonts, ABoxCoversTextQueuedBeforeItInTheSameScene) {
    D3DDevice d(160, 48);
    GfxD3D& g = *d.device;
    g.SelectFont(g.CreateFont("Arial", 12, 0));
    prepare(g, 0xff000000);
    g.DrawText("Kim", 20, 10, 0xffffffff, 0, 0, nullptr, 0xff000000);
    g.FillRect(0, 0, 160, 48, 0xff0000ff);
    g.DrawText("Kim", 100, 10, 0xffffffff, 0, 0, nullptr, 0xff000000);  // after the box: shows
    g.EndScene();
    const auto px = g.ReadPixels(0, 0, 160, 48);
    const auto white_in = [&](int x0, int x1) {
        int white = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &px[(size_t(y) * 160 + x) * 4];
                white += p[0] > 128 && p[1] > 128;
            }
        return white;
    };
    EXPECT_EQ(white_in(0, 90), 0) << "the text drawn before the box shows through it";
    EXPECT_GT(white_in(90, 160), 20) << "the text drawn after the box";
}

// A font released within the scene it printed in keeps its last words: the
// screens make a font for a page, print with it and release it before the
// scene ends, and the text still queued must show.
TEST(TextureFonts, TextQueuedInAFontReleasedBeforeTheSceneEndsShows) {
    D3DDevice d(160, 48);
    GfxD3D& g = *d.device;
    prepare(g, 0xff000000);
    const int f = g.CreateFont("Arial", 12, 0);
    g.SelectFont(f);
    g.DrawText("ILLEGAL", 20, 10, 0xffffffff, 0, 0, nullptr, 0xff000000);
    g.DeleteFont(f);
    g.EndScene();
    const auto px = g.ReadPixels(0, 0, 160, 48);
    int white = 0;
    for (size_t i = 0; i < px.size(); i += 4) white += px[i] > 128 && px[i + 1] > 128;
    EXPECT_GT(white, 20);
}

TEST(TextureFonts, BatchesFlushAtFiftyGlyphsAndClipCutsGlyphs) {
    D3DDevice d;
    TextureFont font("Arial", 12, 0);
    ASSERT_EQ(font.InitDeviceObjects(d.device.get()), 0);
    std::string fifty(50, 'x');
    font.DrawText(0, 0, 0xffffffff, fifty.c_str(), nullptr);
    EXPECT_EQ(font.QueuedTriangles(), 0);  // the 50th glyph flushed the batch
    font.DrawText(0, 0, 0xffffffff, "x", nullptr);
    EXPECT_EQ(font.WritePosition(), 4);
    font.Flush();
    int w = 0, h = 0;
    font.GetTextExtent("x", &w, &h);
    // A glyph straddling the clip edge is cut; one wholly outside is skipped.
    const GfxRect clip{0, 0, w / 2, 100};
    font.DrawText(0, 0, 0xffffffff, "xx", &clip);
    EXPECT_EQ(font.QueuedTriangles(), 2);
    EXPECT_EQ(font.GetTextExtent(nullptr, &w, &h), -1);
    font.GetTextExtent("abc", &w, &h, 0);
    EXPECT_EQ(w, 0);
    EXPECT_GT(h, 0);
}

TEST(GfxD3DDraw, WorldUpIsScreenTopAndCullingFollowsScreenWinding) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    prepare(g, 0xff000000);
    g.SetPerspective(60, 1, 1000);
    // A quad above the view axis only: it must show in the top rows.
    struct V {
        float x, y, z;
        uint32_t c;
    };
    const V upper[4] = {{-50, 5, 50, 0xffffffff}, {50, 5, 50, 0xffffffff}, {-50, 50, 50, 0xffffffff}, {50, 50, 50, 0xffffffff}};
    g.DrawUserPrimitiveA(upper, 2, sizeof(V), 0x42, 5);
    EXPECT_TRUE(near_colour(d.pixel(32, 2), 0xffffffff));
    EXPECT_TRUE(near_colour(d.pixel(32, 45), 0xff000000));
    g.EndScene();

    // Screen-space triangle top-left, top-right, bottom-left: clockwise on screen.
    const struct {
        int cull;
        bool drawn;
    } cases[] = {{1, true}, {2, false}, {3, true}};
    for (const auto& c : cases) {
        prepare(g, 0xff000000);
        g.SetState(GfxState_CullMode, c.cull);
        const GFXVERTEXT v[3] = {{0, 0, 0.5f, 1, 0xff00ff00}, {40, 0, 0.5f, 1, 0xff00ff00}, {0, 40, 0.5f, 1, 0xff00ff00}};
        g.DrawUserPrimitiveA(v, 1, sizeof v[0], 0x44, 4);
        g.EndScene();
        EXPECT_TRUE(near_colour(d.pixel(5, 5), c.drawn ? 0xff00ff00 : 0xff000000)) << "cull mode " << c.cull;
    }
}

TEST(GfxD3DDraw, LinesAreOpaqueWhateverTheirAlpha) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    prepare(g, 0xff000000);
    g.SetState(GfxState_AlphaBlendEnable, 1);
    g.SetState(GfxState_SrcBlend, 5);
    g.SetState(GfxState_DestBlend, 6);
    g.FlushStates();
    g.DrawLine2D(0, 10, 63, 10, 0x00ff0000);
    g.EndScene();
    EXPECT_TRUE(near_colour(d.pixel(30, 10), 0xffff0000));
}

TEST(GfxD3DDraw, RenderToTextureAndBack) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    const int target = g.CreateTexture(16, 16, "target", 21, 0x800);
    ASSERT_GE(target, 0);
    const uint32_t blue = 0xff0000ff, black = 0xff000000;
    g.SetClearValue(1, &black);
    g.Clear(1);
    ASSERT_TRUE(g.BeginRenderToTexture(target, true));
    g.SetClearValue(1, &blue);
    g.Clear(1);
    EXPECT_TRUE(g.EndRenderToTexture());
    EXPECT_FALSE(g.EndRenderToTexture());
    const auto px = g.ReadTexture(target);
    ASSERT_EQ(px.size(), 16u * 16 * 4);
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[px.size() - 2], 255);
    EXPECT_TRUE(near_colour(d.pixel(5, 5), black));  // the back buffer kept its own contents
    // Copying the screen into a texture brings the back buffer over.
    g.CopyScreenToTexture(target, 0, 0, 0, 0, -1, -1);
    EXPECT_EQ(g.ReadTexture(target)[2], 0);
}

// With the separate-alpha state on, the alpha channel blends by its own
// factors while the colours keep the blend states' (a target building its
// coverage in alpha under colours that replace); off, both follow the states.
TEST(GfxD3DDraw, SeparateAlphaBlendsTheAlphaByItsOwnFactors) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    const int target = g.CreateTexture(16, 16, "target", 21, 0x800);
    ASSERT_GE(target, 0);
    g.BeginScene();
    ASSERT_TRUE(g.BeginRenderToTexture(target, true));
    const uint32_t clear = 0x00000000;
    g.SetClearValue(1, &clear);
    g.Clear(3);
    g.SetState(GfxState_CullMode, 1);
    g.SetState(GfxState_ZEnable, 0);
    g.SetTexture(-1, 0);
    g.SetState(GfxState_AlphaBlendEnable, 1);
    g.SetRenderState(207, 2);  // alpha: one
    g.SetRenderState(208, 6);  // alpha: inverse source alpha
    g.SetRenderState(206, 1);
    g.SetState(GfxState_SrcBlend, 2);  // colours: one, zero
    g.SetState(GfxState_DestBlend, 1);
    const auto texel = [&](int x, int y) {
        const auto px = g.ReadTexture(target);
        const size_t i = (size_t(y) * 16 + size_t(x)) * 4;
        return std::array<int, 4>{px[i], px[i + 1], px[i + 2], px[i + 3]};
    };
    draw_screen_quad(g, 0, 0, 16, 16, 0x80ff0000);
    draw_screen_quad(g, 0, 0, 8, 16, 0x8000ff00);
    g.EndRenderToTexture();
    const std::array<int, 4> twice = texel(2, 8), once = texel(12, 8);
    EXPECT_EQ(twice[0], 0);
    EXPECT_EQ(twice[1], 255) << "the colours replace";
    EXPECT_NEAR(twice[3], 192, 1) << "alpha 128 over 128: 128 + 128 x (1 - 128/255)";
    EXPECT_EQ(once[0], 255);
    EXPECT_EQ(once[3], 128);
    // Off again, the alpha is replaced as the colours are.
    ASSERT_TRUE(g.BeginRenderToTexture(target, true));
    g.SetRenderState(206, 0);
    draw_screen_quad(g, 0, 0, 16, 16, 0x400000ff);
    g.EndRenderToTexture();
    g.EndScene();
    EXPECT_EQ(texel(2, 8)[3], 64);
    EXPECT_EQ(texel(2, 8)[2], 255);
}

// While the frame draws into a base target (the HDR scene), a target drawn
// meanwhile (a cockpit display) ends back in the base, not on the screen.
TEST(GfxD3DDraw, AnotherTargetEndsBackInTheBaseTarget) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    const int scene = g.CreateTexture(16, 16, "scene", 21, 0x800);
    const int display = g.CreateTexture(8, 8, "display", 21, 0x800);
    ASSERT_GE(scene, 0);
    ASSERT_GE(display, 0);
    const uint32_t black = 0xff000000, red = 0xffff0000, green = 0xff00ff00;
    g.SetClearValue(1, &black);
    g.Clear(1);
    ASSERT_TRUE(g.BeginRenderToTexture(scene, true));
    g.base_render_target = scene;
    ASSERT_TRUE(g.BeginRenderToTexture(display, true));
    g.SetClearValue(1, &green);
    g.Clear(1);
    EXPECT_TRUE(g.EndRenderToTexture());
    g.SetClearValue(1, &red);
    g.Clear(1);  // lands in the scene, not on the screen
    g.base_render_target = -1;
    EXPECT_TRUE(g.EndRenderToTexture());
    EXPECT_FALSE(g.EndRenderToTexture());
    const auto s = g.ReadTexture(scene);
    ASSERT_EQ(s.size(), 16u * 16 * 4);
    EXPECT_EQ(s[0], 255);  // red (RGBA bytes)
    const auto t = g.ReadTexture(display);
    ASSERT_EQ(t.size(), 8u * 8 * 4);
    EXPECT_EQ(t[1], 255);  // green
    EXPECT_TRUE(near_colour(d.pixel(5, 5), black));
}

// A page drawn into a target, the same page copied from the screen and an
// image loaded from a file hold the picture the same way up: all sample their
// top row at v 0, on a 2D quad and on a world quad (whose upper edge takes
// v 0), so a cockpit screen shows its page as a painted texture would show.
TEST(GfxD3DDraw, APageDrawnIntoATargetSamplesTheSameWayUpAsALoadedImage) {
    D3DDevice d;
    constexpr uint32_t red = 0xffff0000, green = 0xff00ff00, black = 0xff000000;
    std::vector<uint8_t> px = test_support::solid_rgba(8, 8, 0xff0000ff);
    for (size_t i = 8 * 4 * 4; i < px.size(); i += 4) px[i] = 0, px[i + 1] = 0xff;  // lower half green
    d.dir.write("page.tga", test_support::tga_file(8, 8, px));
    d.remount();
    GfxD3D& g = *d.device;
    const int loaded = g.LoadTexture("page.tga", 21, 1, 0, 0);
    const int target = g.CreateTexture(8, 8, "page target", 21, 0x800);
    ASSERT_GE(loaded, 0);
    ASSERT_GE(target, 0);
    // The same page drawn into the target: red over green.
    g.SetClearValue(1, &black);
    g.BeginScene();
    ASSERT_TRUE(g.BeginRenderToTexture(target, true));
    g.Clear(3);
    g.SetState(GfxState_CullMode, 1);
    g.SetTexture(-1, 0);
    draw_screen_quad(g, 0, 0, 8, 4, red);
    draw_screen_quad(g, 0, 4, 8, 8, green);
    EXPECT_TRUE(g.EndRenderToTexture());
    g.EndScene();
    // And the screen's top-left corner copied into a texture (the front end's
    // backdrops): the same page drawn on the back buffer.
    const int copy = g.CreateTexture(8, 8, "screen copy", 21, 0x800);
    ASSERT_GE(copy, 0);
    prepare(g, black);
    draw_screen_quad(g, 0, 0, 8, 4, red);
    draw_screen_quad(g, 0, 4, 8, 8, green);
    g.EndScene();
    g.CopyScreenToTexture(copy, 0, 0, 0, 0, -1, -1);

    for (const int texture : {loaded, target, copy}) {
        const char* which = texture == loaded ? "loaded image" : texture == target ? "render target" : "screen copy";
        prepare(g, black);
        g.SetTexture(texture, 0);
        draw_screen_quad(g, 0, 0, 64, 48, 0xffffffff);
        EXPECT_TRUE(near_colour(d.pixel(32, 4), red)) << which << ", 2D quad";
        EXPECT_TRUE(near_colour(d.pixel(32, 43), green)) << which << ", 2D quad";
        g.EndScene();

        prepare(g, black);
        g.SetPerspective(60, 1, 1000);
        g.SetTexture(texture, 0);
        draw_world_quad(g, 60, 0xffffffff);
        EXPECT_TRUE(near_colour(d.pixel(32, 8), red)) << which << ", world quad";
        EXPECT_TRUE(near_colour(d.pixel(32, 40), green)) << which << ", world quad";
        g.EndScene();
    }
}

TEST(GfxD3DDraw, GammaRampOfTheDevice) {
    D3DDevice d;
    d.device->SetGamma(2.0f);
    EXPECT_EQ(d.device->GetGammaRamp()[128], 16384);
    EXPECT_EQ(d.device->GetGammaRamp()[255], 65024);
    d.device->Clear(1);
    EXPECT_EQ(d.device->Flip(-1, 0, 0), 0);  // presents through the ramp
}

// A render target larger than the back buffer (the virtual back buffer of a
// small window) takes blits and fills anywhere in it, and keeps its viewport
// for the draws after them.
TEST(GfxD3DDraw, BlitsIntoATargetLargerThanTheBackBuffer) {
    D3DDevice d;  // 64 x 48
    GfxD3D& g = *d.device;
    const int target = g.CreateTexture(128, 96, "virtual", 21, 0x800);
    const int red = g.CreateTexture(8, 8, nullptr, 21, 1);
    g.FillTexture(red, 0xffff0000);
    const uint32_t black = 0xff000000;
    g.SetClearValue(1, &black);
    g.BeginScene();
    ASSERT_TRUE(g.BeginRenderToTexture(target, true));
    g.Clear(3);
    g.SetState(GfxState_CullMode, 1);
    g.Blit(red, 100, 80, 0, 0, -1, -1, 0, 1.0f);
    g.FillRect(20, 20, 30, 30, 0xff0000ff);
    g.SetTexture(-1, 0);
    draw_screen_quad(g, 112, 8, 120, 16, 0xff00ff00);
    g.EndScene();
    EXPECT_TRUE(g.EndRenderToTexture());
    const auto px = g.ReadTexture(target);
    ASSERT_EQ(px.size(), 128u * 96 * 4);
    auto at = [&](int x, int y) {
        const uint8_t* p = &px[(size_t(y) * 128 + x) * 4];
        return 0xff000000 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    EXPECT_TRUE(near_colour(at(100, 80), 0xffff0000));
    EXPECT_TRUE(near_colour(at(107, 87), 0xffff0000));
    EXPECT_TRUE(near_colour(at(108, 88), 0xff000000));
    EXPECT_TRUE(near_colour(at(99, 79), 0xff000000));
    EXPECT_TRUE(near_colour(at(25, 25), 0xff0000ff));
    EXPECT_TRUE(near_colour(at(115, 12), 0xff00ff00)) << "the target's viewport stays after the blit and the fill";
}
