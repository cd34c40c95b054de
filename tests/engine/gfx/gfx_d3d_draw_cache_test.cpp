// What the device keeps between draws (the caller-memory ring, the vertex
// arrays of static buffers, the uniforms each program was last given) must
// follow every change: each test changes one thing between two draws and
// reads the pixels back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/shader_program.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"

namespace {

void begin_frame(GfxD3D& g) {
    const uint32_t black = 0xff000000;
    g.SetClearValue(1, &black);
    g.BeginScene();
    g.Clear(3);
    g.SetState(GfxState_CullMode, 1);
    g.SetTexture(-1, 0);
}

// A lit world quad facing the camera at z = 100, centred on (cx, 0).
void draw_lit_quad(GfxD3D& g, float cx) {
    struct V {
        float x, y, z, nx, ny, nz;
    };
    const V v[4] = {{cx - 20, -20, 100, 0, 0, -1}, {cx - 20, 20, 100, 0, 0, -1},
                    {cx + 20, -20, 100, 0, 0, -1}, {cx + 20, 20, 100, 0, 0, -1}};
    g.DrawUserPrimitiveA(v, 2, sizeof(V), 0x012, 5);
}

}  // namespace

// Draws from caller memory land where they are asked while the ring that
// carries them wraps and grows: each draw adds its own colour to its own cell,
// and padding of degenerate triangles makes the frame's vertices many times
// the ring (the first draw alone is larger than it).
TEST(GfxD3DDrawCache, CallerMemoryDrawsSurviveTheRingWrapping) {
    D3DDevice d(64, 48);
    GfxD3D& g = *d.device;
    begin_frame(g);
    g.SetState(GfxState_AlphaBlendEnable, 1);
    g.SetState(GfxState_SrcBlend, 2);
    g.SetState(GfxState_DestBlend, 2);
    g.SetState(GfxState_ZEnable, 0);
    constexpr int kCells = 48, kPadding = 30000, kFirstPadding = 180000;  // 8 x 6 cells of 8 x 8 pixels
    std::vector<GFXVERTEXTM> v(6 + kFirstPadding);
    for (int pass = 0; pass < 2; ++pass)
        for (int cell = 0; cell < kCells; ++cell) {
            const float x = float(cell % 8 * 8), y = float(cell / 8 * 8);
            const uint32_t colour = 0xff000000 | uint32_t(cell + 1) << 16 | uint32_t(pass + 1) << 8;
            const GFXVERTEXTM q[6] = {{x, y, 0.5f, 1, colour, 0, 0},     {x + 8, y, 0.5f, 1, colour, 0, 0},
                                      {x, y + 8, 0.5f, 1, colour, 0, 0}, {x + 8, y, 0.5f, 1, colour, 0, 0},
                                      {x + 8, y + 8, 0.5f, 1, colour, 0, 0}, {x, y + 8, 0.5f, 1, colour, 0, 0}};
            std::copy(q, q + 6, v.begin());
            // Large draws (0.8 MB, the first 5 MB), then small ones.
            const int count = pass == 1 ? 6 : cell == 0 ? 6 + kFirstPadding : 6 + kPadding;
            g.DrawUserPrimitiveA(v.data(), count / 3, sizeof(GFXVERTEXTM), 0x144, 4);
        }
    g.EndScene();
    for (int cell = 0; cell < kCells; ++cell) {
        const uint32_t want = 0xff000000 | uint32_t(2 * (cell + 1)) << 16 | 3u << 8;
        EXPECT_TRUE(near_colour(d.pixel(cell % 8 * 8 + 4, cell / 8 * 8 + 4), want, 0)) << "cell " << cell;
    }
}

// Every program keeps what it was last sent: a change made while another
// program drew reaches it at its next draw.
TEST(GfxD3DDrawCache, UniformsFollowChangesMadeWhileAnotherProgramDrew) {
    D3DDevice d(64, 48);
    GfxD3D& g = *d.device;
    begin_frame(g);
    g.SetPerspective(60, 1, 1000);
    g.SetState(GfxState_Lighting, 1);
    g.SetState(GfxState_Ambient, 0);
    g.SetSpecular(false);
    GfxMaterial m;
    m.diffuse = {1, 1, 1, 1};
    g.SetMaterial(m);
    const int light = g.CreateLight();
    g.SetLightType(light, 3);
    g.SetLightDirection(light, kvVector(0, 0, 1));
    g.SetLightDiffuse(light, 0xffff0000);
    draw_lit_quad(g, 0);
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xffff0000));

    // Another program draws (unlit), then the light, the material and the
    // world move on before the lit program draws again.
    g.SetState(GfxState_Lighting, 0);
    draw_lit_quad(g, 0);
    g.SetLightDiffuse(light, 0xff00ff00);
    kvMatrix world;
    world.Identity();
    world.m[12] = -40;  // row-vector translation: the quad moves left
    g.SetMWM(world);
    g.SetState(GfxState_Lighting, 1);
    g.Clear(1);
    draw_lit_quad(g, 0);
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xff000000)) << "the new world matrix moved the quad";
    EXPECT_TRUE(near_colour(d.pixel(12, 24), 0xff00ff00)) << "the new light colour";
    m.diffuse = {0, 0, 1, 1};
    g.SetMaterial(m);
    g.SetLightDiffuse(light, 0xffffffff);
    draw_lit_quad(g, 0);
    EXPECT_TRUE(near_colour(d.pixel(12, 24), 0xff0000ff)) << "the new material";
    g.EndScene();
    g.IdentityMWM();
}

// A static buffer's vertex array follows the declaration it is read through,
// and an index buffer made after another was freed is the one drawn.
TEST(GfxD3DDrawCache, StaticBuffersFollowTheirDeclarationAndIndexBuffer) {
    D3DDevice d(64, 48);
    GfxD3D& g = *d.device;
    // Pre-transformed position, then two colours; each declaration reads one.
    struct V {
        float x, y, z, rhw;
        uint32_t red, green;
    };
    const V quad[4] = {{0, 0, 0.5f, 1, 0xffff0000, 0xff00ff00}, {64, 0, 0.5f, 1, 0xffff0000, 0xff00ff00},
                       {0, 48, 0.5f, 1, 0xffff0000, 0xff00ff00}, {64, 48, 0.5f, 1, 0xffff0000, 0xff00ff00}};
    const int vb = g.CreateVertexBuffer(4, GfxVertex_Custom, 0, sizeof(V));
    ASSERT_GE(vb, 0);
    std::copy(quad, quad + 4, static_cast<V*>(g.LockVertexBuffer(vb, 0, 4, 0, false)));
    g.UnlockVertexBuffer(vb);
    const GfxVertexElement end{0xff, 0, 17, 0, 0, 0};
    const GfxVertexElement reads_red[] = {{0, 0, 3, 0, 9, 0}, {0, 16, 4, 0, 10, 0}, end};
    const GfxVertexElement reads_green[] = {{0, 0, 3, 0, 9, 0}, {0, 20, 4, 0, 10, 0}, end};
    // Both triangles, then only the upper-left one.
    const uint16_t both[6] = {0, 1, 2, 2, 1, 3}, upper_left[6] = {0, 1, 2, 0, 1, 2};
    auto index_buffer = [&](const uint16_t* indices) {
        const int ib = g.CreateIndexBuffer(6);
        std::copy(indices, indices + 6, g.LockIndexBuffer(ib, 0, 6));
        g.UnlockIndexBuffer(ib);
        return ib;
    };
    begin_frame(g);
    g.SetState(GfxState_ZEnable, 0);
    g.SetTextureStageState(0, 1, 3);  // colour: the vertices' own
    g.SetTextureStageState(0, 4, 3);
    int ib = index_buffer(both);
    g.SetVertexDeclaration(reads_red, 3);
    g.DrawIndexed(vb, 0, 4, ib, 0, 2, 4, 0);
    EXPECT_TRUE(near_colour(d.pixel(60, 44), 0xffff0000));
    g.SetVertexDeclaration(reads_green, 3);
    g.DrawIndexed(vb, 0, 4, ib, 0, 2, 4, 0);
    EXPECT_TRUE(near_colour(d.pixel(60, 44), 0xff00ff00));

    g.FreeIndexBuffer(ib);
    ib = index_buffer(upper_left);
    g.Clear(1);
    g.DrawIndexed(vb, 0, 4, ib, 0, 2, 4, 0);
    EXPECT_TRUE(near_colour(d.pixel(2, 2), 0xff00ff00));
    EXPECT_TRUE(near_colour(d.pixel(60, 44), 0xff000000)) << "the freed buffer's triangles are gone";
    g.EndScene();
    g.SetVertexDeclaration(nullptr, 0);
    g.SetTextureStageState(0, 1, 2);
    g.SetTextureStageState(0, 4, 2);
}

// A static buffer's vertex array keeps the index buffer it last drew with:
// alternating index buffers each draw their own triangles, and one made after
// another was freed while a different vertex array was bound (its GL name may
// come back) is the one drawn.
TEST(GfxD3DDrawCache, AStaticBufferDrawsWithTheIndexBufferItIsGiven) {
    D3DDevice d(64, 48);
    GfxD3D& g = *d.device;
    const uint32_t red = 0xffff0000, green = 0xff00ff00;
    auto quad = [&](uint32_t colour) {
        const GFXVERTEXTM v[4] = {{0, 0, 0.5f, 1, colour, 0, 0}, {64, 0, 0.5f, 1, colour, 0, 0},
                                  {0, 48, 0.5f, 1, colour, 0, 0}, {64, 48, 0.5f, 1, colour, 0, 0}};
        const int vb = g.CreateVertexBuffer(4, GfxVertex_TM, 0, 0);
        std::copy(v, v + 4, static_cast<GFXVERTEXTM*>(g.LockVertexBuffer(vb, 0, 4, 0, false)));
        g.UnlockVertexBuffer(vb);
        return vb;
    };
    auto index_buffer = [&](const uint16_t* indices) {
        const int ib = g.CreateIndexBuffer(3);
        std::copy(indices, indices + 3, g.LockIndexBuffer(ib, 0, 3));
        g.UnlockIndexBuffer(ib);
        return ib;
    };
    const int red_quad = quad(red), green_quad = quad(green);
    ASSERT_GE(red_quad, 0);
    ASSERT_GE(green_quad, 0);
    const uint16_t upper_left[3] = {0, 1, 2}, lower_right[3] = {2, 1, 3};
    const int upper = index_buffer(upper_left), lower = index_buffer(lower_right);
    begin_frame(g);
    g.SetState(GfxState_ZEnable, 0);
    g.SetTextureStageState(0, 1, 3);  // colour: the vertices' own
    g.SetTextureStageState(0, 4, 3);
    struct Step {
        int vb, ib;
        uint32_t upper_left, lower_right;  // the two corners after the draw
    };
    const Step steps[] = {{red_quad, upper, red, 0xff000000},
                          {red_quad, lower, 0xff000000, red},
                          {red_quad, upper, red, 0xff000000},
                          {green_quad, lower, 0xff000000, green}};
    for (const Step& s : steps) {
        g.Clear(1);
        g.DrawIndexed(s.vb, 0, 4, s.ib, 0, 1, 4, 0);
        EXPECT_TRUE(near_colour(d.pixel(2, 2), s.upper_left)) << "draw " << (&s - steps);
        EXPECT_TRUE(near_colour(d.pixel(60, 44), s.lower_right)) << "draw " << (&s - steps);
    }
    // The red quad's vertex array still holds "upper" when it is freed.
    g.FreeIndexBuffer(upper);
    const int again = index_buffer(lower_right);
    g.Clear(1);
    g.DrawIndexed(red_quad, 0, 4, again, 0, 1, 4, 0);
    EXPECT_TRUE(near_colour(d.pixel(2, 2), 0xff000000)) << "the freed buffer's triangle is gone";
    EXPECT_TRUE(near_colour(d.pixel(60, 44), red));
    g.EndScene();
    g.SetTextureStageState(0, 1, 2);
    g.SetTextureStageState(0, 4, 2);
}

// A dynamic buffer refilled after a draw, with discard or without overwriting
// what was drawn, keeps the earlier draw as it was and draws the new vertices.
TEST(GfxD3DDrawCache, DynamicBufferRefillsKeepEarlierDraws) {
    D3DDevice d(64, 48);
    GfxD3D& g = *d.device;
    const int vb = g.CreateVertexBuffer(8, GfxVertex_TM, 0x208, 0);
    ASSERT_GE(vb, 0);
    auto fill = [&](int first, float x, uint32_t colour, bool discard, unsigned flags) {
        auto* v = static_cast<GFXVERTEXTM*>(g.LockVertexBuffer(vb, first, 4, flags, discard));
        ASSERT_NE(v, nullptr);
        const GFXVERTEXTM q[4] = {{x, 0, 0.5f, 1, colour, 0, 0}, {x + 16, 0, 0.5f, 1, colour, 0, 0},
                                  {x, 48, 0.5f, 1, colour, 0, 0}, {x + 16, 48, 0.5f, 1, colour, 0, 0}};
        std::copy(q, q + 4, v);
        g.UnlockVertexBuffer(vb);
    };
    begin_frame(g);
    g.SetState(GfxState_ZEnable, 0);
    g.SetTextureStageState(0, 1, 3);  // colour: the vertices' own
    fill(0, 0, 0xffff0000, true, 0);
    g.DrawVertexBuffer(vb, 0, 2, 5, false);
    fill(0, 16, 0xff00ff00, true, 0);  // discard: the same vertices, new contents
    g.DrawVertexBuffer(vb, 0, 2, 5, false);
    fill(4, 32, 0xff0000ff, false, 0x1000);  // no overwrite: the vertices after them
    g.DrawVertexBuffer(vb, 4, 2, 5, false);
    fill(4, 48, 0xffffffff, false, 0);
    g.DrawVertexBuffer(vb, 4, 2, 5, false);
    g.EndScene();
    EXPECT_TRUE(near_colour(d.pixel(8, 24), 0xffff0000));
    EXPECT_TRUE(near_colour(d.pixel(24, 24), 0xff00ff00));
    EXPECT_TRUE(near_colour(d.pixel(40, 24), 0xff0000ff));
    EXPECT_TRUE(near_colour(d.pixel(56, 24), 0xffffffff));
    g.SetTextureStageState(0, 1, 2);
}
