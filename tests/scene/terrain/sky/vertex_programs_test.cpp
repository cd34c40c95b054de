// The terrain's programs on the hardware device (Mesa): every program of the
// terrain, sky, water and clouds compiles and links when the renderer starts;
// a program text that fails is reported and start-up goes on without it; the
// billboard registers; and the grass program's fade with distance, in pixels.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "engine/gfx/effect_interface.h"
#include "scene/terrain/render/device_states.h"
#include "scene/terrain/render/shader_set.h"
#include "scene/terrain/render/terrain_renderer.h"
#include "scene/terrain/sky/cloud_layer.h"
#include "scene/terrain/sky/sky_dome.h"
#include "scene/terrain/sky/vegetation.h"
#include "scene/terrain/sky/vertex_programs.h"
#include "scene/terrain/sky/water_layer.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/scene/terrain/render/render_fixture.h"

namespace {

// A program counts as made only when it exists and has a linked effect. The pointer is tested
// first, so a slot that was never filled reads as not made instead of being dereferenced.
bool made(ShaderProgram* p) { return p && p->Effect(); }

// The order matters: the device has to exist first, since compiling needs it, and the fixture has
// to stand before the renderer starts so that it catches the message boxes of any program that
// fails.
TEST(TerrainPrograms, EveryProgramCompilesAndLinksWhenTheRendererStarts) {
    D3DDevice device(64, 48);
    ASSERT_NE(device.created, -1);
    SiteFixture site;
    pte2StartRenderer();
    pte2FollowSite();
    for (int n = kProgramColourFade; n <= kProgramSwayingBillboard; ++n)
        EXPECT_NE(terrain_programs.programs[n].effect, nullptr) << "program " << n;
    // The text after << is evaluated only when the expectation fails, that is, when there is at
    // least one box. Calling front() on the empty list of a passing run would be undefined.
    EXPECT_TRUE(site.boxes.empty()) << site.boxes.front();
    const pte4_shaders& s = pte4GetShaders();
    for (ShaderProgram* p : {s.fade_terrain, s.ground_mesh, s.fade, s.caustics, s.fade_unlit, s.bump, s.glow,
                             s.water_program, s.fade_out, s.fade_reflect, s.blend})
        EXPECT_TRUE(made(p)) << (p ? p->SourceFile() : "a program never made");
    for (ShaderProgram* p : {sky_dome.effect, water_layer.effect, cloud_layer.effect, cloud_layer.volumetric.effect})
        EXPECT_TRUE(made(p)) << (p ? p->SourceFile() : "a program never made");
}

// Each case feeds one program a text that can't be built and expects one box and an empty effect.
// The expected words are listed by hand because they don't follow the program's number: the lit
// and the billboard programs share a message.
TEST(TerrainPrograms, AFailingTextIsReportedAndStartUpGoesOnWithoutTheProgram) {
    D3DDevice device(64, 48);
    ASSERT_NE(device.created, -1);
    SiteFixture site;  // collects the message boxes
    // The program's own text with one bad line at the end, so the failure comes from that line and
    // not from a missing start.
    const std::string broken_glsl = std::string(pte2VertexProgramText(kProgramLit)) + "\nthis is not glsl\n";
    struct Case {
        int number;
        std::string text;
        const char* box;
    } cases[] = {
        {kProgramColourFade, "@nonsense", "Error: Failed to set up Vertex Shader1"},
        {kProgramLit, broken_glsl, "Error: Failed to set up Vertex Shader2"},
        {kProgramBillboard, "@nonsense", "Error: Failed to set up Vertex Shader2"},
        {kProgramSwayingBillboard, broken_glsl, "Error: Failed to set up Billboard Shader2"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count of one below means this case's box alone.
        site.boxes.clear();
        pte2AssembleVertexProgram(c.number, c.text.c_str());
        EXPECT_EQ(terrain_programs.programs[c.number].effect, nullptr) << c.number;
        ASSERT_EQ(site.boxes.size(), 1u) << c.number;
        EXPECT_EQ(site.boxes[0], c.box);
    }
    // Start-up carries on: the grass and trees are set up, the draw without the program goes on fixed.
    site.boxes.clear();
    // The tree set-up assembles the billboard program from its built-in text, which replaces the
    // failure left by the loop. The colour-fade program has no such second chance here, so
    // beginning it still returns false.
    pte2InitTrees(1000, 1000);
    EXPECT_EQ(trees.instances.size(), 2536u);
    EXPECT_NE(terrain_programs.programs[kProgramBillboard].effect, nullptr) << "our own text, later, makes it";
    EXPECT_FALSE(pte2BeginVertexProgram(kProgramColourFade));
    pte2ReleaseTrees();
}

class BillboardRegisters : public ::testing::Test {
protected:
    // The wind clock is a global that grows with every call, so it is put at a known 90 before
    // each test.
    BillboardRegisters() { terrain_programs.wind_time = 90.0f; }
    const float* c(int r) const { return terrain_programs.registers[r]; }
    TraceGfx device;
};

// Light bytes are divided by 256, not 255: 0x80 gives exactly 0.5 and 0x20 gives 0.125. The clock
// moves on by 0.01 before the registers are filled, which is why the sway uses the sine of 90.01.
// The series constants are compared as bit patterns, so even a change in the last bit fails.
TEST_F(BillboardRegisters, FadeWindAndTheSeriesConstants) {
    pte_state.light_colour = 0x00804020;
    pte2SetBillboardConstants(0.1f);
    EXPECT_FLOAT_EQ(terrain_programs.wind_time, 90.01f);
    EXPECT_FLOAT_EQ(c(4)[0], 0.1f);
    EXPECT_EQ(c(4)[1], 1.0f);
    EXPECT_EQ(c(4)[3], 1.0f);
    EXPECT_FLOAT_EQ(c(5)[0], 0.5f);
    EXPECT_FLOAT_EQ(c(5)[2], 32.0f / 256.0f);
    EXPECT_FLOAT_EQ(c(9)[0], std::sin(90.01f) / 10.0f);
    EXPECT_FLOAT_EQ(c(9)[2], 0.1f);
    EXPECT_FLOAT_EQ(c(12)[0], 3.0f * 90.01f);
    EXPECT_EQ(std::bit_cast<uint32_t>(c(13)[1]), 0x3E22F983u);
    EXPECT_EQ(std::bit_cast<uint32_t>(c(10)[3]), 0xB9500D01u);
    EXPECT_EQ(std::bit_cast<uint32_t>(c(11)[3]), 0xBAB60B61u);
    pte2SetBillboardConstants(0.1f);
    EXPECT_FLOAT_EQ(terrain_programs.wind_time, 90.02f) << "the wind grows at every call";
}

TEST_F(BillboardRegisters, TheQuadsTurnToFaceTheView) {
    struct Case {
        float third_row[3];  // of the world-view matrix
        float angle;
    } cases[] = {
        {{0, 0, 1}, -3.14159265f},          // along z: dx 0, -pi/2 plus atan(-infinity)
        {{1, 0, 0}, 1.57079632f},           // along x: dx > 0, +pi/2
        {{-1, 0, 0}, -1.57079632f},         // against x
        {{0.6f, 0, -0.8f}, 0.92729521f + 1.57079632f},
    };
    for (const Case& k : cases) {
        kvMatrix view;
        // Elements 8 to 10 are the third row of the matrix.
        std::copy(k.third_row, k.third_row + 3, view.m + 8);
        g_gfx->SetWVM(view);
        pte2SetBillboardConstants(1.0f);
        EXPECT_NEAR(c(6)[0], std::cos(k.angle), 1e-5f) << k.third_row[0] << " " << k.third_row[2];
        EXPECT_NEAR(c(6)[2], -std::sin(k.angle), 1e-5f);
        EXPECT_NEAR(c(8)[0], std::sin(k.angle), 1e-5f);
        // Height passes through unchanged: the quad turns about the vertical only.
        EXPECT_EQ(c(7)[1], 1.0f);
    }
}

// The grass program on the device: a sprite 5 units from the eye is drawn
// whole, one 25 units off has faded out (fade 0.1: gone from 20 units on).
TEST(GrassProgram, SpritesFadeOutWithDistanceFromTheEye) {
    D3DDevice device(64, 48);
    ASSERT_NE(device.created, -1);
    // Programs are global, so any from before are dropped and the one used below is built on this
    // device.
    pte2FreeVertexPrograms();
    pte2AssembleVertexProgram(kProgramSwayingBillboard);
    ASSERT_NE(terrain_programs.programs[kProgramSwayingBillboard].effect, nullptr);
    g_gfx->SetWVM(kvMatrix());
    kvMatrix proj;  // 90 degrees wide and high, depth 1 to 1000
    const float zf = 1000, zn = 1;
    // With w equal to z, depth 1 maps to 0 and depth 1000 to 1: (1000 * 1.001 - 1.001) / 1000.
    const float rows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0};
    std::copy(rows, rows + 16, proj.m);
    g_gfx->SetPM(proj);
    // Draws a single sprite over white and returns the middle pixel without its alpha. Black means
    // the sprite was drawn whole, white that its alpha had fallen to 0 and the background showed
    // through.
    const auto centre_after_sprite_at = [&](float depth) {
        const uint32_t white = 0xFFFFFFFF;
        g_gfx->SetClearValue(1, &white);
        g_gfx->BeginScene();
        g_gfx->Clear(7);
        g_gfx->SetState(GfxState_ZEnable, 0);
        g_gfx->SetState(GfxState_CullMode, kCullNone);
        g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
        g_gfx->SetState(GfxState_SrcBlend, kBlendSrcAlpha);
        g_gfx->SetState(GfxState_DestBlend, kBlendInvSrcAlpha);
        g_gfx->SetTexture(-1, 0);  // no texture: the sprite is black where drawn
        // The view is twice the depth high, so the sprite covers about 12 of the 48 rows at either
        // distance. Only the fade can then change the middle pixel.
        const float h = depth / 2;  // a quarter of the view's height
        // All four corners carry the same foot point; the last two fields, side and up, are what
        // the program spreads them by.
        grass_vertex corners[4] = {{0, -h / 2, depth, 0xFFFF0000u, 0, 0, -h / 2, h},
                                   {0, -h / 2, depth, 0xFFFF0000u, 1, 0, h / 2, h},
                                   {0, -h / 2, depth, 0xFFFF0000u, 1, 1, h / 2, 0},
                                   {0, -h / 2, depth, 0xFFFF0000u, 0, 1, -h / 2, 0}};
        const grass_vertex list[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
        pte2SetBillboardConstants(0.1f);
        EXPECT_TRUE(pte2BeginVertexProgram(kProgramSwayingBillboard));
        g_gfx->DrawUserPrimitiveB(list, 2, sizeof(grass_vertex), nullptr, kTriangleList);
        pte2EndVertexProgram(kProgramSwayingBillboard);
        g_gfx->EndScene();
        return device.pixel(32, 24) & 0xFFFFFF;
    };
    EXPECT_TRUE(near_colour(centre_after_sprite_at(5), 0x000000, 8)) << "near grass drawn";
    EXPECT_TRUE(near_colour(centre_after_sprite_at(25), 0xFFFFFF, 8)) << "far grass faded out";
    pte2FreeVertexPrograms();
}

}  // namespace
