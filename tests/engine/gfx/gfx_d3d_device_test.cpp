#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/display_enumeration.h"
#include "engine/gfx/effect_interface.h"
#include "engine/gfx/kv_debug_log.h"
#include "engine/gfx/seams.h"
#include "engine/gfx/shader_program.h"
#include "platform/gl_api.h"
#include "platform/image_decode.h"
#include "platform/window.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/image_files.h"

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

// A reset (a resize, an options change) makes the render targets again as
// they were first made: one without alpha opaque black, a half-float one
// still holding colour beyond 1.
TEST(GfxD3DDevice, AResetMakesEachRenderTargetAgainAsItWasMade) {
    D3DDevice d(64, 48);
    GfxD3D& g = *d.device;
    const int opaque = g.CreateTexture(8, 8, "opaque target", 20, 0x800);
    const int half_float = g.CreateTexture(8, 8, "half-float target", kFormatHalfFloatRgba, 0x800);
    ASSERT_GE(opaque, 0);
    ASSERT_GE(half_float, 0);
    ASSERT_TRUE(g.ResetDevice(nullptr));

    const std::vector<uint8_t> px = g.ReadTexture(opaque);
    ASSERT_EQ(px.size(), size_t(8 * 8 * 4));
    for (size_t i = 0; i < px.size(); i += 4)
        ASSERT_EQ((std::vector<int>{px[i], px[i + 1], px[i + 2], px[i + 3]}), (std::vector<int>{0, 0, 0, 255}))
            << "texel " << i / 4;

    EXPECT_EQ(g.GetTextureRecord(half_float)->format, kFormatHalfFloatRgba);
    const std::vector<float> bright(size_t(8 * 8 * 4), 2.5f);
    std::vector<float> read(bright.size());
    platform::gl.BindTexture(GL_TEXTURE_2D, g.GlTexture(half_float));
    platform::gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_FLOAT, bright.data());
    platform::gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, read.data());
    EXPECT_FLOAT_EQ(read[0], 2.5f) << "the target lost its range";
}

namespace {

// The release-and-restore steps of a reset, as the later subsystems see them.
std::vector<std::string>* g_reset_steps = nullptr;
void log_step(const char* step) {
    if (g_reset_steps) g_reset_steps->push_back(step);
}

struct ResetStepLog {
    ResetStepLog() {
        g_reset_steps = &steps;
        g_gfx_d3d_seams.particles_release = [] { log_step("particles release"); };
        g_gfx_d3d_seams.terrain_release = [] { log_step("terrain release"); };
        g_gfx_d3d_seams.cockpit_release = [] { log_step("cockpit release"); };
        g_gfx_d3d_seams.shader_manager_lost = [] { log_step("shaders lost"); };
        g_gfx_d3d_seams.terrain_create = [] { log_step("terrain create"); };
        g_gfx_d3d_seams.shader_manager_reset = [] { log_step("shaders reset"); };
    }
    ~ResetStepLog() {
        g_gfx_d3d_seams = GfxD3DSeams{};
        g_reset_steps = nullptr;
    }
    std::vector<std::string> steps;
};

}  // namespace

// The shell's window grows to a wide size: the next Flip sees the new drawable
// and resets in the documented order, with a back buffer and viewport of the
// new size; a render-target texture is made again.
TEST(GfxD3DDevice, FlipResetsInOrderWhenTheWindowChangesSize) {
    test_support::ScratchDir dir;
    std::string reason;
    ASSERT_TRUE(platform::window_create("resize", 64, 48, false, true, &reason)) << reason;
    {
        GfxD3D g;
        g.SetMode(true, 64, 48, 32);
        ASSERT_EQ(g.CreateDevice(nullptr, platform::window_handle()), 1);
        const int target = g.CreateTexture(16, 16, "target", 0, 0x800);
        ASSERT_GE(target, 0);
        g.Flip(-1, 0, 0);
        EXPECT_EQ(g.BackBufferWidth(), 64);

        ResetStepLog log;
        platform::window_set_client_size(96, 54);
        g.Flip(-1, 0, 0);
        EXPECT_EQ(log.steps, (std::vector<std::string>{"particles release", "terrain release", "cockpit release",
                                                        "shaders lost", "terrain create", "shaders reset"}));
        EXPECT_EQ(g.BackBufferWidth(), 96);
        EXPECT_EQ(g.BackBufferHeight(), 54);
        EXPECT_EQ(g.width, 96);
        EXPECT_EQ(g.viewports[0].width, 96);
        EXPECT_EQ(g.viewports[0].height, 54);
        EXPECT_EQ(g.wide_aspect, 1);
        EXPECT_TRUE(g.GetTextureRecord(target)->resident);
        EXPECT_TRUE(g.GetTextureRecord(target)->has_resource());
        log.steps.clear();
        g.Flip(-1, 0, 0);  // the same size again: no reset
        EXPECT_TRUE(log.steps.empty());
        g.ReleaseDevice();
    }
    platform::window_destroy();
}

// Full screen takes a mode the display lists: the size asked for when it is
// listed, else 1024 x 768, which becomes the device's display mode.
TEST(GfxD3DDevice, FullScreenSizeIsAListedModeOr1024x768) {
    const DisplayEnumeration saved = g_display_enumeration;
    platform::DisplayInfo display;
    display.name = "Screen";
    display.desktop = {1024, 768, 32, 60};
    display.modes = {{800, 600, 32, 60}, {1024, 768, 32, 60}};
    ASSERT_TRUE(g_display_enumeration.Enumerate({display}));
    const struct {
        int width, height;
        int want_width, want_height;
    } cases[] = {{800, 600, 800, 600}, {1280, 1024, 1024, 768}, {640, 480, 1024, 768}};
    for (const auto& c : cases) {
        test_support::ScratchDir dir;
        GfxD3D g;
        g.SetMode(false, c.width, c.height, 32);
        ASSERT_EQ(g.CreateDevice(nullptr, nullptr), 1);
        EXPECT_EQ(g.fullscreen, 1);
        EXPECT_EQ(g.width, c.want_width) << c.width << "x" << c.height;
        EXPECT_EQ(g.height, c.want_height) << c.width << "x" << c.height;
        EXPECT_EQ(g.BackBufferWidth(), c.want_width);
        EXPECT_EQ(g.BackBufferHeight(), c.want_height);
        g.ReleaseDevice();
    }
    g_display_enumeration = saved;
}

// A reset puts texture stages 0 and 1 and the samplers back as the device
// started them: stage 0 takes its texture as argument again (not the diffuse
// colour) and sampler 0 filters linearly again. A reset unbinds the stages'
// textures, as the game expects, so the texture is bound again after it.
TEST(GfxD3DDevice, ResetRestoresTheInitialStagesAndSamplers) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    // Two texels, red then blue, stretched over the whole target.
    const std::vector<uint8_t> rgba = {0xff, 0, 0, 0xff, 0, 0, 0xff, 0xff};
    d.dir.write("pair.tga", test_support::tga_file(2, 1, rgba));
    d.remount();
    const int texture = g.LoadTexture("pair.tga", 21, 1 | 8, 0, 0);
    ASSERT_GE(texture, 0);
    g.SetTextureStageState(0, 2, 0);  // stage 0 takes the diffuse colour as its first argument
    g.SetSamplerState(0, 5, 1);       // point magnification
    ASSERT_TRUE(g.ResetDevice(nullptr));

    g.SetTexture(texture, 0);
    g.BeginScene();
    g.SetState(GfxState_CullMode, 1);
    struct V {
        float x, y, z, rhw;
        uint32_t c;
        float u, v;
    };
    const V v[4] = {{0, 0, 0.5f, 1, 0xffffffff, 0, 0.5f},
                    {64, 0, 0.5f, 1, 0xffffffff, 1, 0.5f},
                    {0, 48, 0.5f, 1, 0xffffffff, 0, 0.5f},
                    {64, 48, 0.5f, 1, 0xffffffff, 1, 0.5f}};
    g.DrawUserPrimitiveA(v, 2, sizeof(V), 0x144, 5);
    g.EndScene();
    EXPECT_TRUE(near_colour(d.pixel(16, 24), 0xffff0000, 8));
    EXPECT_TRUE(near_colour(d.pixel(48, 24), 0xff0000ff, 8));
    // Linear filtering mixes the two texels in the middle.
    const uint32_t middle = d.pixel(32, 24);
    EXPECT_GT(middle >> 16 & 0xff, 0x40u);
    EXPECT_GT(middle & 0xff, 0x40u);
    EXPECT_LT(middle >> 8 & 0xff, 0x10u);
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

// A program kept past its device (a process-wide renderer, a test) holds
// names of a context that is gone: dropping it must not delete the next
// device's programs, which may carry the same names.
TEST(ShaderProgram, AProgramThatOutlivesItsDeviceLeavesTheNextDevicesProgramsAlone) {
    std::unique_ptr<ShaderProgram> old;
    {
        D3DDevice first;
        first.dir.write("three.fx", kThreePassEffect);
        first.remount();
        old = std::make_unique<ShaderProgram>("three.fx");
        ASSERT_TRUE(old->Effect());
    }
    D3DDevice second;
    second.dir.write("three.fx", kThreePassEffect);
    second.remount();
    ShaderProgram now("three.fx");
    ASSERT_TRUE(now.Effect());
    using platform::gl;
    while (gl.GetError() != GL_NO_ERROR) {
    }
    old.reset();
    EXPECT_EQ(gl.GetError(), GLenum(GL_NO_ERROR)) << "the old device's names were deleted in this one";
    now.SetTechnique("Three");
    ASSERT_EQ(now.Begin(0), 3);
    EXPECT_TRUE(now.Effect()->BeginPass(0));
    EXPECT_EQ(gl.GetError(), GLenum(GL_NO_ERROR)) << "this device's program survives";
    now.Effect()->EndPass();
    now.End();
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

namespace {
// A shader pair: the vertex shader passes clip-space positions, the pixel
// shader paints magenta.
const char* kPairSource = R"(
@vertex vs_main
in vec4 a_position;
void main() { gl_Position = vec4(a_position.xy, 0.5, 1.0); }
@fragment ps_main
out vec4 frag;
void main() { frag = vec4(1.0, 0.0, 1.0, 1.0); }
@fragment ps_broken
void main() { this is not glsl }
)";
}  // namespace

// The vertex shader handed to a draw is the one it draws with (its pair's
// pixel shader with it); without one the current program draws.
TEST(ShaderProgram, DrawsTakeTheVertexShaderTheyAreGiven) {
    D3DDevice d;
    d.dir.write("pair.vsh", kPairSource);
    d.remount();
    GfxD3D& g = *d.device;
    ShaderProgram pair("Pair", "pair.vsh", "vs_main", "vs_2_0", true, "ps_main", "ps_2_0");
    ASSERT_NE(pair.VertexShader(), nullptr);
    struct V {
        float x, y, z;
        uint32_t colour;
    };
    const V quad[4] = {{-1, -1, 0, 0xff00ff00}, {-1, 1, 0, 0xff00ff00}, {1, -1, 0, 0xff00ff00}, {1, 1, 0, 0xff00ff00}};
    const int vb = g.CreateVertexBuffer(4, GfxVertex_P, 0, 0);
    std::copy(quad, quad + 4, static_cast<V*>(g.LockVertexBuffer(vb, 0, 4, 0, false)));
    g.UnlockVertexBuffer(vb);
    const int ib = g.CreateIndexBuffer(6);
    const uint16_t tris[6] = {0, 1, 2, 2, 1, 3};
    std::copy(tris, tris + 6, g.LockIndexBuffer(ib, 0, 6));
    g.UnlockIndexBuffer(ib);
    const uint32_t black = 0xff000000;
    g.SetClearValue(1, &black);
    g.SetState(GfxState_CullMode, 1);
    g.SetTexture(-1, 0);

    g.BeginScene();
    g.Clear(3);
    g.DrawIndexedWithShader(vb, 0, 4, ib, 0, 2, pair.VertexShader(), 4);
    g.EndScene();
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xffff00ff));
    pair.End();

    g.BeginScene();
    g.Clear(3);
    g.DrawUserPrimitiveB(quad, 2, sizeof(V), pair.VertexShader(), 5);
    g.EndScene();
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xffff00ff));
    pair.End();

    // No shader and no pass in progress: the fixed-function programs draw.
    g.BeginScene();
    g.Clear(3);
    g.DrawIndexedWithShader(vb, 0, 4, ib, 0, 2, nullptr, 4);
    g.EndScene();
    EXPECT_FALSE(near_colour(d.pixel(32, 24), 0xffff00ff));
}

namespace {
// The program's quad over the whole screen: a strip of four corners whose
// x and y run 0 to 1 (the test programs stretch them to the screen).
int screen_quad(GfxD3D& g, ShaderProgram& p) {
    const GfxVertexElement position[] = {{0, 0, 2, 0, 0, 0}, {0xff, 0, 17, 0, 0, 0}};
    p.CreateVertexDeclaration(position, 2);
    const int vb = g.CreateVertexBuffer(4, 0, 0x8, 12);
    const float corners[12] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
    std::copy(corners, corners + 12, static_cast<float*>(g.LockVertexBuffer(vb, 0, 4, 0, true)));
    g.UnlockVertexBuffer(vb);
    return vb;
}
}  // namespace

// Programs keep the uniforms they were sent: a value changed while one pass
// was current still reaches another pass that last got the old one, and a
// value set back to what a program holds is drawn as it is now.
TEST(ShaderProgram, ChangedParametersReachEveryPassThatDrawsNext) {
    D3DDevice d;
    d.dir.write("tint.fx",
                "@common\nuniform vec4 tint;\n@vertex vs\nin vec3 a_position;\n"
                "void main() { gl_Position = vec4(a_position.xy * 2.0 - 1.0, 0.0, 1.0); }\n"
                "@fragment ps_a\nout vec4 frag;\nvoid main() { frag = tint; }\n"
                "@fragment ps_b\nout vec4 frag;\nvoid main() { frag = tint.bgra; }\n"
                "@technique A\n@pass vs ps_a\n@technique B\n@pass vs ps_b\n");
    d.remount();
    GfxD3D& g = *d.device;
    ShaderProgram p("tint.fx");
    ASSERT_NE(p.Effect(), nullptr);
    const int vb = screen_quad(g, p);
    g.SetState(GfxState_CullMode, 1);
    g.SetState(GfxState_ZEnable, 0);
    const auto draw = [&](const char* technique, const float tint[4]) {
        p.Effect()->SetVector("tint", tint);
        p.SetTechnique(technique);
        p.Begin(0);
        g.BeginScene();
        g.DrawVertexBuffer(vb, 0, 2, 5, true);
        g.EndScene();
        p.End();
        return d.pixel(32, 24);
    };
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    EXPECT_TRUE(near_colour(draw("A", red), 0xffff0000));
    EXPECT_TRUE(near_colour(draw("B", red), 0xff0000ff));
    EXPECT_TRUE(near_colour(draw("B", green), 0xff00ff00));
    EXPECT_TRUE(near_colour(draw("A", green), 0xff00ff00)) << "A last got red";
    EXPECT_TRUE(near_colour(draw("A", red), 0xffff0000));
    EXPECT_TRUE(near_colour(draw("B", red), 0xff0000ff)) << "B last got green";
}

// Switches are compiled into the programs: a draw takes the program of the
// switches as they are at the draw, within one pass, and a program built
// later still gets the parameters set before it existed.
TEST(ShaderProgram, SwitchesPickTheirProgramAtEachDraw) {
    D3DDevice d;
    d.dir.write("switch.fx",
                "@switch Swap Bright\n@common\nuniform vec4 tint;\n@vertex vs\nin vec3 a_position;\n"
                "void main() { gl_Position = vec4(a_position.xy * 2.0 - 1.0, 0.0, 1.0); }\n"
                "@fragment ps\nout vec4 frag;\n"
                "void main() { frag = Swap ? tint.bgra : tint; if (Bright) frag.g = 1.0; }\n"
                "@technique T\n@pass vs ps\n");
    d.remount();
    GfxD3D& g = *d.device;
    ShaderProgram p("switch.fx");
    ASSERT_NE(p.Effect(), nullptr);
    const int vb = screen_quad(g, p);
    g.SetState(GfxState_CullMode, 1);
    g.SetState(GfxState_ZEnable, 0);
    const float red[4] = {1, 0, 0, 1};
    p.Effect()->SetVector("tint", red);
    p.SetTechnique("T");
    p.Begin(0);
    const auto draw = [&](bool swap, bool bright) {
        p.Effect()->SetBool("Swap", swap);
        p.Effect()->SetBool("Bright", bright);
        g.BeginScene();
        g.DrawVertexBuffer(vb, 0, 2, 5, true);
        g.EndScene();
        return d.pixel(32, 24);
    };
    struct Case {
        bool swap, bright;
        uint32_t want;
    };
    const Case cases[] = {{false, false, 0xffff0000}, {true, false, 0xff0000ff}, {true, true, 0xff00ffff},
                          {false, true, 0xffffff00}, {false, false, 0xffff0000}};
    for (const Case& c : cases)
        EXPECT_TRUE(near_colour(draw(c.swap, c.bright), c.want)) << c.swap << c.bright << std::hex << " " << d.pixel(32, 24);
    p.End();
}

// An effect's pass applies the device's alpha test to what it draws, as the
// fixed-function programs do: the test, its comparison and its reference as
// they stand at each draw, whenever they were set.
TEST(ShaderProgram, PassesApplyTheDevicesAlphaTestAtEachDraw) {
    D3DDevice d;
    d.dir.write("tint.fx",
                "@common\nuniform vec4 tint;\n@vertex vs\nin vec3 a_position;\n"
                "void main() { gl_Position = vec4(a_position.xy * 2.0 - 1.0, 0.0, 1.0); }\n"
                "@fragment ps\nout vec4 frag;\nvoid main() { frag = tint; }\n"
                "@technique T\n@pass vs ps\n");
    d.remount();
    GfxD3D& g = *d.device;
    ShaderProgram p("tint.fx");
    ASSERT_NE(p.Effect(), nullptr);
    const int vb = screen_quad(g, p);
    const uint32_t black = 0xff000000;
    g.SetClearValue(1, &black);
    g.SetState(GfxState_CullMode, 1);
    g.SetState(GfxState_ZEnable, 0);
    g.SetState(GfxState_AlphaBlendEnable, 0);
    // Red of alpha 128 drawn over black: red where the test lets it through.
    const float red[4] = {1, 0, 0, 128.0f / 255.0f};
    p.Effect()->SetVector("tint", red);
    p.SetTechnique("T");
    p.Begin(0);
    struct Case {
        int enabled, compare, reference;
        bool drawn;
    };
    const Case cases[] = {
        {0, 5, 200, true},   // off: whatever the reference
        {1, 5, 100, true},   // greater
        {1, 5, 128, false},  // greater, equal
        {1, 7, 128, true},   // greater or equal
        {1, 2, 100, false},  // less
        {1, 3, 128, true},   // equal
        {1, 1, 0, false},    // never
        {1, 8, 255, true},   // always
        {1, 5, 200, false},  // a reference sent again to a program that had one
        {1, 5, 31, true},
    };
    for (const Case& c : cases) {
        g.SetRenderState(15, uint32_t(c.enabled));
        g.SetRenderState(25, uint32_t(c.compare));
        g.SetRenderState(24, uint32_t(c.reference));
        g.BeginScene();
        g.Clear(1);
        g.DrawVertexBuffer(vb, 0, 2, 5, true);
        g.EndScene();
        EXPECT_TRUE(near_colour(d.pixel(32, 24), c.drawn ? 0xffff0000 : 0xff000000))
            << "test " << c.enabled << ", comparison " << c.compare << ", reference " << c.reference << std::hex
            << ": 0x" << d.pixel(32, 24);
    }
    p.End();
}

// The 2D fills and blits are copies, not 3D draws: the alpha test a pass left
// on does not thin them, and stays on for the next pass.
TEST(ShaderProgram, FillsAndBlitsDrawWhateverTheAlphaTest) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    const uint32_t black = 0xff000000;
    g.SetClearValue(1, &black);
    g.BeginScene();
    g.Clear(1);
    g.SetRenderState(15, 1);
    g.SetRenderState(25, 5);
    g.SetRenderState(24, 31);
    g.FillRect(4, 4, 20, 12, 0x0000ff00);  // a colour without alpha
    const int t = g.CreateTexture(8, 8, nullptr, 21, 1);
    g.FillTexture(t, 0x100000ff);
    g.Blit(t, 30, 20, 0, 0, -1, -1, 0, 1.0f);
    g.EndScene();
    EXPECT_TRUE(near_colour(d.pixel(10, 8), 0xff00ff00)) << std::hex << d.pixel(10, 8);
    EXPECT_NE(d.pixel(33, 23) & 0xff, 0u) << "the blit's faint blue";
    EXPECT_TRUE(g.AlphaTestEnabled());
}

TEST(ShaderProgram, SwitchesAreParsedUpTo32) {
    EffectSource src;
    ASSERT_TRUE(effect_parse("@switch A B\n@switch C\n@vertex v\nvoid main() {}\n@technique T\n@pass v\n", src));
    EXPECT_EQ(src.switches, (std::vector<std::string>{"A", "B", "C"}));
    std::string many = "@switch";
    for (int i = 0; i < 33; ++i) many += " S" + std::to_string(i);
    std::string reason;
    EXPECT_FALSE(effect_parse(many + "\n", src, &reason));
    EXPECT_NE(reason.find("32"), std::string::npos) << reason;
}

// A shader pair that fails to build names the shader that failed.
TEST(ShaderProgramDeathTest, FailedPairNamesTheFailingShader) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto load = [](const char* vertex, const char* pixel) {
        g_kv_debug_log.SetSink([](const char* text) { std::fprintf(stderr, "%s\n", text); });
        D3DDevice d;
        d.dir.write("pair.vsh", kPairSource);
        d.remount();
        ShaderProgram p("Pair", "pair.vsh", vertex, "vs_2_0", true, pixel, "ps_2_0");
    };
    EXPECT_EXIT(load("vs_main", "ps_broken"), ::testing::ExitedWithCode(1),
                "couldn't compile pixel shader ps_broken.*Failed to create pixel shader ps_broken");
    EXPECT_EXIT(load("vs_main", "ps_missing"), ::testing::ExitedWithCode(1), "Failed to create pixel shader ps_missing");
    EXPECT_EXIT(load("vs_missing", "ps_main"), ::testing::ExitedWithCode(1),
                "Couldn't compile shader vs_missing.*Failed to create vertex shader vs_missing");
}
