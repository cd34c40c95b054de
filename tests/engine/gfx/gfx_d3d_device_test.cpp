#include <gtest/gtest.h>

#include "engine/gfx/effect_interface.h"
#include "engine/gfx/shader_program.h"
#include "platform/image_decode.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"

TEST(GfxD3DDevice, WideAspectFollowsTheBackBuffer) {
    const struct {
        int w, h;
        int wide;
    } cases[] = {{1024, 768, 0}, {1280, 720, 1}};
    for (const auto& c : cases) {
        D3DDevice d(c.w, c.h);
        ASSERT_EQ(d.created, 1);
        EXPECT_EQ(d.device->BackBufferWidth(), c.w);
        EXPECT_EQ(d.device->wide_aspect, c.wide) << c.w << "x" << c.h;
        EXPECT_TRUE(d.device->Is3D());
        EXPECT_GE(d.device->GetPixelShaderVersion(), 2.0f);
    }
}

TEST(GfxD3DDevice, BalancedStateChangesSendNothing) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    g.FlushStates();
    const uint64_t before = g.StateSends();
    g.PushState(GfxState_CullMode, 1);
    g.PushState(GfxState_AlphaBlendEnable, -1);
    g.PopState(GfxState_AlphaBlendEnable);
    EXPECT_EQ(g.PopState(GfxState_CullMode), 1);
    g.SetState(GfxState_ZFunc, 8);
    g.SetState(GfxState_ZFunc, 4);
    g.FlushStates();
    EXPECT_EQ(g.StateSends(), before);
    g.SetState(GfxState_ZFunc, 8);
    g.FlushStates();
    EXPECT_EQ(g.StateSends(), before + 1);
    // Fog with the cached values and no force sends nothing either.
    const uint64_t fog_before = g.StateSends();
    g.SetFog(3, 200.0f, 2000.0f, 0.01f, 0xff000000, false);
    EXPECT_EQ(g.StateSends(), fog_before);
    g.SetFog(3, 200.0f, 2000.0f, 0.01f, 0xff000000, true);
    EXPECT_EQ(g.StateSends(), fog_before + 1);
}

TEST(GfxD3DDevice, SceneNestingAndClearColour) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    g.EndScene();  // without a BeginScene: stays at 0
    EXPECT_FALSE(g.IsInScene());
    const uint32_t colour = 0xff336699;
    g.SetClearValue(1, &colour);
    g.BeginScene();
    g.BeginScene();
    g.Clear(1);
    g.EndScene();
    EXPECT_TRUE(g.IsInScene());
    g.EndScene();
    EXPECT_FALSE(g.IsInScene());
    EXPECT_TRUE(near_colour(d.pixel(3, 3), colour, 0));
    EXPECT_EQ(g.Flip(-1, 0, 0), 0);
}

TEST(GfxD3DDevice, ScreenshotIsAPngOfTheClearColourAndAFailedSaveSaysSo) {
    D3DDevice d;
    const uint32_t colour = 0xff40a020;
    d.device->SetClearValue(1, &colour);
    d.device->Clear(1);
    ASSERT_EQ(d.device->SaveScreenshot("shot.png"), 1);
    const std::string file = d.dir.read("shot.png");
    platform::RgbaImage img;
    ASSERT_TRUE(platform::image_decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), img));
    EXPECT_EQ(img.width, 64);
    EXPECT_EQ(img.height, 48);
    EXPECT_EQ(img.pixels[0], 0x40);
    EXPECT_EQ(img.pixels[1], 0xa0);
    EXPECT_EQ(img.pixels[2], 0x20);
    EXPECT_EQ(d.device->SaveScreenshot("no_such_dir\\shot.png"), 0);
}

TEST(GfxD3DDevice, ResizeResetsWithTheNewSize) {
    D3DDevice d(64, 48);
    int calls = 0;
    static int* counter = nullptr;
    counter = &calls;
    ASSERT_TRUE(d.device->ResetDevice([](float) { ++*counter; }));
    EXPECT_EQ(calls, 6);  // -1.0, 0.2, 0.4, 0.6, 0.8, 1.0
    EXPECT_EQ(d.device->viewports[0].width, 64);
    EXPECT_EQ(d.device->current_viewport, 0);
}

namespace {
const char* kThreePassEffect = R"(
// three passes that draw a colour each
@common
uniform vec4 tint;
@vertex v
in vec4 a_position;
void main() { gl_Position = vec4(a_position.xyz, 1.0); }
@fragment f
out vec4 frag;
void main() { frag = tint; }
@technique Three
@pass v f
@pass v f
@pass v f
@technique One
@pass v f
)";
}  // namespace

TEST(ShaderProgram, EffectPassesAndMissingFiles) {
    D3DDevice d;
    d.dir.write("three.fx", kThreePassEffect);
    d.remount();
    {
        ShaderProgram p("three.fx");
        ASSERT_TRUE(p.Effect());
        p.SetTechnique("Three");
        EXPECT_EQ(p.Begin(0), 3);
        EXPECT_EQ(p.Begin(1), -1);
        EXPECT_EQ(p.Begin(2), -1);
        p.End();
        p.SetTechnique("One");
        EXPECT_EQ(p.Begin(0), 1);
        p.End();
        // Released and loaded again around a reset, it still works.
        ASSERT_TRUE(d.device->ResetDevice(nullptr));
        ASSERT_TRUE(p.Effect());
        p.SetTechnique("Three");
        EXPECT_EQ(p.Begin(0), 3);
        p.End();
    }
    ShaderProgram missing("nothing.fx");
    EXPECT_EQ(missing.Effect(), nullptr);
    EXPECT_EQ(missing.Begin(0), 0);
    missing.SetTechnique("Three");
    missing.End();
}

TEST(ShaderProgramDeathTest, BrokenEffectEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            D3DDevice d;
            d.dir.write("broken.fx", "@technique T\n@pass nowhere\n");
            d.remount();
            ShaderProgram p("broken.fx");
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            D3DDevice d;
            d.dir.write("bad_glsl.fx", "@vertex v\nvoid main() { this is not glsl }\n@technique T\n@pass v\n");
            d.remount();
            ShaderProgram p("bad_glsl.fx");
        },
        ::testing::ExitedWithCode(1), "");
}

TEST(ShaderProgram, BrokenEffectWritesTheFatalLog) {
    test_support::ScratchDir dir;
    dir.write("broken.fx", "@technique T\n");
    // Forked in place, so the child writes into this test's directory.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The child writes FatalError.log into this directory before it exits.
    EXPECT_EXIT(
        {
            fs_init();
            ShaderProgram p("broken.fx");
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(dir.read("FatalError.log").find("FATAL ERROR! Failed to create effect"), std::string::npos);
}
