// Texture stages beyond the second, generated texture coordinates and texture
// transforms of the fixed-function emulation, drawn headless and read back.
#include <gtest/gtest.h>

#include "engine/gfx/d3d/gfx_d3d_pipeline.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/image_files.h"

namespace {

// Stage states and arguments as the device takes them.
enum {
    kColourOp = 1, kColourArg1 = 2, kColourArg2 = 3, kAlphaOp = 4, kAlphaArg1 = 5, kAlphaArg2 = 6,
    kTexCoordIndex = 11, kTransformFlags = 24
};
enum { kDisable = 1, kSelectArg1 = 2, kModulate = 4 };
enum { kDiffuse = 0, kCurrent = 1, kTexture = 2 };
constexpr uint32_t kGenNormal = 0x10000, kGenPosition = 0x20000, kGenReflection = 0x30000;
constexpr uint32_t kCount2 = 2, kCount3 = 3, kProjected = 256;

// Quadrant colours of the 2 x 2 fixture texture, as 0xRRGGBBAA (rows top first).
constexpr uint32_t kTopLeft = 0xff0000ff, kTopRight = 0x00ff00ff, kBottomLeft = 0x0000ffff, kBottomRight = 0xffff00ff;

int load_texture(D3DDevice& d, const char* name, const std::vector<uint8_t>& rgba, int w, int h) {
    d.dir.write(name, test_support::tga_file(w, h, rgba));
    d.remount();
    return d.device->LoadTexture(name, 21, 1 | 8, 0, 0);
}

int quadrant_texture(D3DDevice& d) {
    std::vector<uint8_t> px;
    for (uint32_t c : {kTopLeft, kTopRight, kBottomLeft, kBottomRight})
        for (int shift : {24, 16, 8, 0}) px.push_back(uint8_t(c >> shift));
    return load_texture(d, "quadrants.tga", px, 2, 2);
}

uint32_t argb(uint32_t rgba) { return rgba >> 8 | rgba << 24; }

void begin(GfxD3D& g) {
    const uint32_t clear = 0xff000000;
    g.SetClearValue(1, &clear);
    g.BeginScene();
    g.Clear(3);
    g.SetState(GfxState_CullMode, 1);
    g.SetTexture(-1, 0);
    g.SetState(GfxState_Lighting, 0);
    for (int s = 0; s < 3; ++s) {  // point sampling, so texels show unblended
        g.SetSamplerState(s, 5, 1);
        g.SetSamplerState(s, 6, 1);
        g.SetSamplerState(s, 7, 0);
    }
}

// Screen quad over the whole 64 x 48 target with two coordinate sets: set 0
// spans the texture, set 1 is constant (u1, v1).
void draw_two_set_quad(GfxD3D& g, float u1, float v1) {
    struct V {
        float x, y, z, rhw;
        uint32_t c;
        float u, v, u1, v1;
    };
    const V v[4] = {{0, 0, 0.5f, 1, 0xffffffff, 0, 0, u1, v1},
                    {64, 0, 0.5f, 1, 0xffffffff, 1, 0, u1, v1},
                    {0, 48, 0.5f, 1, 0xffffffff, 0, 1, u1, v1},
                    {64, 48, 0.5f, 1, 0xffffffff, 1, 1, u1, v1}};
    g.DrawUserPrimitiveA(v, 2, sizeof(V), 0x244, 5);
}

// World quad at depth 100 filling the middle of the view, coordinates (0, 0)
// at its top left; vertex normals lean outwards by `lean` (0: facing the camera).
void draw_world_quad(GfxD3D& g, float lean) {
    struct V {
        float x, y, z, nx, ny, nz, u, v;
    };
    auto corner = [&](float x, float y, float u, float v) { return V{x, y, 100, x / 50 * lean, y / 50 * lean, -1, u, v}; };
    const V v[4] = {corner(-50, -50, 0, 1), corner(-50, 50, 0, 0), corner(50, -50, 1, 1), corner(50, 50, 1, 0)};
    g.DrawUserPrimitiveA(v, 2, sizeof(V), 0x112, 5);
}

kvMatrix texture_matrix(std::initializer_list<std::pair<int, float>> elements) {
    kvMatrix m;
    for (int i = 0; i < 16; ++i) m.m[i] = 0;
    for (auto [i, v] : elements) m.m[i] = v;
    return m;
}

}  // namespace

// Three textures chained by modulation; a disabled stage ends the chain even
// when later stages are set.
TEST(GfxD3DStages, ThirdStageModulatesAndADisabledStageEndsTheChain) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    const int t0 = load_texture(d, "a.tga", test_support::solid_rgba(2, 2, 0xff80ffff), 2, 2);
    const int t1 = load_texture(d, "b.tga", test_support::solid_rgba(2, 2, 0xffff80ff), 2, 2);
    const int t2 = load_texture(d, "c.tga", test_support::solid_rgba(2, 2, 0x80ffffff), 2, 2);
    ASSERT_TRUE(t0 >= 0 && t1 >= 0 && t2 >= 0);
    struct Case {
        int stage1_op, stage2_op;
        uint32_t want;
    } cases[] = {
        {kModulate, kModulate, 0xff808080},
        {kModulate, kDisable, 0xffff8080},
        {kDisable, kModulate, 0xffff80ff},  // stage 2 is set but never reached
    };
    for (const Case& c : cases) {
        begin(g);
        g.SetTexture(t0, 0);
        g.SetTexture(t1, 1);
        g.SetTexture(t2, 2);
        g.SetTextureStageState(0, kColourOp, kSelectArg1);
        for (int s = 1; s < 3; ++s) {
            g.SetTextureStageState(s, kColourOp, s == 1 ? c.stage1_op : c.stage2_op);
            g.SetTextureStageState(s, kColourArg1, kTexture);
            g.SetTextureStageState(s, kColourArg2, kCurrent);
            g.SetTextureStageState(s, kAlphaOp, kSelectArg1);
            g.SetTextureStageState(s, kAlphaArg1, kCurrent);
            g.SetTextureStageState(s, kTexCoordIndex, 0);
        }
        draw_two_set_quad(g, 0, 0);
        g.EndScene();
        EXPECT_TRUE(near_colour(d.pixel(32, 24), c.want)) << c.stage1_op << " " << c.stage2_op;
    }
}

// A stage reads the coordinate set its index names.
TEST(GfxD3DStages, ThirdStageSamplesTheCoordinateSetItNames) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    const int q = quadrant_texture(d);
    ASSERT_GE(q, 0);
    for (int set : {0, 1}) {
        begin(g);
        g.SetTextureStageState(0, kColourOp, kSelectArg1);
        g.SetTextureStageState(0, kColourArg1, kDiffuse);
        g.SetTextureStageState(1, kColourOp, kSelectArg1);
        g.SetTextureStageState(1, kColourArg1, kCurrent);
        g.SetTexture(q, 2);
        g.SetTextureStageState(2, kColourOp, kModulate);
        g.SetTextureStageState(2, kColourArg1, kTexture);
        g.SetTextureStageState(2, kColourArg2, kCurrent);
        g.SetTextureStageState(2, kTexCoordIndex, uint32_t(set));
        draw_two_set_quad(g, 0.75f, 0.75f);  // set 1 stays in the bottom-right texel
        g.EndScene();
        EXPECT_TRUE(near_colour(d.pixel(8, 40), argb(set == 0 ? kBottomLeft : kBottomRight))) << set;
        EXPECT_TRUE(near_colour(d.pixel(56, 8), argb(set == 0 ? kTopRight : kBottomRight))) << set;
    }
}

// Generated and transformed coordinates, each arranged to map the quadrant
// texture onto the world quad the way its own coordinates do (or as stated).
TEST(GfxD3DStages, GeneratedAndTransformedCoordinates) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    const int q = quadrant_texture(d);
    ASSERT_GE(q, 0);
    g.SetPerspective(60, 1, 1000);
    const kvMatrix none;
    // Row-vector matrices: element 4r + c takes input component r into output c.
    const kvMatrix from_position = texture_matrix({{0, 0.01f}, {5, -0.01f}, {12, 0.5f}, {13, 0.5f}});
    const kvMatrix from_direction = texture_matrix({{0, 1.0f}, {5, -1.0f}, {12, 0.5f}, {13, 0.5f}});
    // Two-component sets are padded (u, v, 1, 0): row 2 carries the offset.
    const kvMatrix mirror_u = texture_matrix({{0, -1.0f}, {8, 1.0f}, {5, 1.0f}});
    const kvMatrix half_with_q = texture_matrix({{0, 0.5f}, {5, 0.5f}, {10, 0.5f}});
    const uint32_t same[4] = {kTopLeft, kTopRight, kBottomLeft, kBottomRight};
    const uint32_t mirrored[4] = {kTopRight, kTopLeft, kBottomRight, kBottomLeft};
    const uint32_t all_top_left[4] = {kTopLeft, kTopLeft, kTopLeft, kTopLeft};
    struct Case {
        const char* name;
        uint32_t index, flags;
        const kvMatrix& m;
        float lean;
        const uint32_t* want;  // top left, top right, bottom left, bottom right of the quad
    } cases[] = {
        {"own coordinates", 0, 0, none, 0, same},
        {"matrix ignored when disabled", 0, 0, mirror_u, 0, same},
        {"camera-space position", kGenPosition, kCount2, from_position, 0, same},
        {"camera-space normal", kGenNormal, kCount2, from_direction, 0.6f, same},
        {"reflection vector", kGenReflection, kCount2, from_direction, 0, same},
        {"mirrored set", 0, kCount2, mirror_u, 0, mirrored},
        {"projected", 0, kCount3 | kProjected, half_with_q, 0, same},
        {"not projected", 0, kCount3, half_with_q, 0, all_top_left},
    };
    for (const Case& c : cases) {
        begin(g);
        g.SetTexture(q, 0);
        g.SetTextureStageState(0, kColourOp, kSelectArg1);
        g.SetTextureStageState(0, kColourArg1, kTexture);
        g.SetTextureStageState(0, kTexCoordIndex, c.index);
        g.SetTextureStageState(0, kTransformFlags, c.flags);
        g.SetTextureTransform(0, c.m);
        g.SetTextureStageState(1, kColourOp, kDisable);
        draw_world_quad(g, c.lean);
        g.EndScene();
        // The quad spans pixels of about 18..46 x 10..38; sample each quadrant's middle.
        const int xs[2] = {25, 39}, ys[2] = {17, 31};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(near_colour(d.pixel(xs[i % 2], ys[i / 2]), argb(c.want[i]))) << c.name << " quadrant " << i;
    }
    g.SetTextureStageState(0, kTexCoordIndex, 0);
    g.SetTextureStageState(0, kTransformFlags, 0);
}

// Stages past the first disabled one do not make new programs, and a state
// seen before takes its cached program.
TEST(GfxD3DStages, ProgramsAreCachedPerEffectiveState) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    begin(g);
    g.SetTextureStageState(0, kColourOp, kSelectArg1);
    g.SetTextureStageState(1, kColourOp, kDisable);
    draw_two_set_quad(g, 0, 0);
    const size_t base = g.Pipeline().program_count();
    g.SetTextureStageState(2, kColourOp, kModulate);
    g.SetTextureStageState(3, kTexCoordIndex, kGenReflection | 1);
    draw_two_set_quad(g, 0, 0);
    EXPECT_EQ(g.Pipeline().program_count(), base);
    g.SetTextureStageState(1, kColourOp, kModulate);
    draw_two_set_quad(g, 0, 0);
    EXPECT_EQ(g.Pipeline().program_count(), base + 1);
    g.SetTextureStageState(1, kColourOp, kDisable);
    draw_two_set_quad(g, 0, 0);
    EXPECT_EQ(g.Pipeline().program_count(), base + 1);
    g.EndScene();
}

// Binding a texture makes its stage modulate whatever the stage; unbinding
// with a stage disables that stage, which ends the chain there.
TEST(GfxD3DStages, SetTextureSetsTheColourOperationOfItsStage) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    auto solid = [&](uint32_t colour) {
        const int t = g.CreateTexture(4, 4, nullptr, 21, 1);
        g.FillTexture(t, colour);
        return t;
    };
    const int white = solid(0xffffffff), cyan = solid(0xff00ffff), yellow = solid(0xffffff00);
    begin(g);
    g.SetTexture(white, 0);
    g.SetTexture(cyan, 1);
    g.SetTexture(yellow, 2);
    draw_two_set_quad(g, 0, 0);
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xff00ff00)) << "the third stage modulates";

    g.SetTextureStageState(2, kColourOp, kModulate);
    g.SetTextureStageState(3, kColourOp, kModulate);
    g.SetTexture(-1, 2);
    g.SetTexture(white, 0);
    g.SetTexture(cyan, 1);
    g.SetTexture(yellow, 3);
    draw_two_set_quad(g, 0, 0);
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xff00ffff)) << "the unbound stage is disabled and ends the chain";
    g.EndScene();
    g.SetTexture(-1, 3);
}
