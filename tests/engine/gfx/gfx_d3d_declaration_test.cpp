#include <gtest/gtest.h>

#include <cstring>

#include "engine/gfx/shader_program.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/image_files.h"

namespace {

// Declaration element types and usages (stream, offset, type, method, usage, index).
constexpr int kFloat2 = 1, kFloat3 = 2, kColour = 4;
constexpr int kPosition = 0, kNormal = 3, kTexcoord = 5, kTangent = 6, kColourUsage = 10;
const GfxVertexElement kEnd{0xff, 0, 17, 0, 0, 0};

// The lit model vertex: position, normal, two texture sets, tangent (52 bytes).
struct MeshVertex {
    float x, y, z, nx, ny, nz, u, v, u2, v2, tx, ty, tz;
};
static_assert(sizeof(MeshVertex) == 52);
const GfxVertexElement kMeshDeclaration[] = {
    {0, 0, kFloat3, 0, kPosition, 0},  {0, 12, kFloat3, 0, kNormal, 0},   {0, 24, kFloat2, 0, kTexcoord, 0},
    {0, 32, kFloat2, 0, kTexcoord, 1}, {0, 40, kFloat3, 0, kTangent, 0}, kEnd};

// A mesh quad facing the camera at z = 100, u running left to right.
void fill_mesh_quad(GfxD3D& g, int vb, int ib) {
    auto* v = static_cast<MeshVertex*>(g.LockVertexBuffer(vb, 0, 4, 0, false));
    ASSERT_NE(v, nullptr);
    const MeshVertex quad[4] = {{-50, -50, 100, 0, 0, -1, 0, 1, 0, 0, 1, 0, 0},
                                {-50, 50, 100, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0},
                                {50, -50, 100, 0, 0, -1, 1, 1, 0, 0, 1, 0, 0},
                                {50, 50, 100, 0, 0, -1, 1, 0, 0, 0, 1, 0, 0}};
    std::memcpy(v, quad, sizeof quad);
    g.UnlockVertexBuffer(vb);
    uint16_t* i = g.LockIndexBuffer(ib, 0, 6);
    ASSERT_NE(i, nullptr);
    const uint16_t tris[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(i, tris, sizeof tris);
    g.UnlockIndexBuffer(ib);
}

void begin_frame(GfxD3D& g) {
    const uint32_t black = 0xff000000;
    g.SetClearValue(1, &black);
    g.BeginScene();
    g.Clear(3);
    g.SetState(GfxState_CullMode, 1);
}

}  // namespace

// A model mesh in a buffer without an FVF code, drawn by the fixed-function
// programs through the declaration of a program whose file is missing: the
// normal lights it and the texture coordinates place the texels.
TEST(GfxD3DDeclarations, LitTexturedMeshDrawsThroughTheDeclaration) {
    D3DDevice d;
    // Left texel red, right texel green.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255};
    d.dir.write("mesh.tga", test_support::tga_file(2, 1, px));
    d.remount();
    GfxD3D& g = *d.device;
    const int t = g.LoadTexture("mesh.tga", 21, 1 | 8, 0, 0);
    ASSERT_GE(t, 0);
    const int vb = g.CreateVertexBuffer(4, GfxVertex_Custom, 0, 52);
    const int ib = g.CreateIndexBuffer(6);
    fill_mesh_quad(g, vb, ib);

    ShaderProgram program("no_such_program.fx");
    ASSERT_EQ(program.CreateVertexDeclaration(kMeshDeclaration, 6), 0);
    begin_frame(g);
    g.SetPerspective(60, 1, 1000);
    g.SetState(GfxState_Lighting, 1);
    g.SetState(GfxState_Ambient, 0);
    g.SetSpecular(false);
    GfxMaterial m;
    m.diffuse = {1.0f, 1.0f, 0.5f, 1.0f};
    g.SetMaterial(m);
    const int light = g.CreateLight();
    g.SetLightType(light, 3);
    g.SetLightDiffuse(light, 0xffffffff);
    g.SetLightDirection(light, kvVector(0, 0, 1));
    g.SetTexture(t, 0);
    g.SetSamplerState(0, 5, 1);
    g.SetSamplerState(0, 6, 1);
    EXPECT_EQ(program.Begin(0), 0);
    EXPECT_TRUE(g.HasVertexDeclaration());
    g.DrawIndexed(vb, 0, 4, ib, 0, 2, 4, 0);
    EXPECT_TRUE(near_colour(d.pixel(20, 24), 0xffff0000));
    EXPECT_TRUE(near_colour(d.pixel(44, 24), 0xff00ff00));
    // Material blue at half: the light reaches the texel through the normal.
    m.diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    g.SetMaterial(m);
    g.DrawIndexed(vb, 0, 4, ib, 0, 2, 4, 0);
    EXPECT_TRUE(near_colour(d.pixel(20, 24), 0xff800000));
    g.EnableLight(light, false);
    g.DrawIndexed(vb, 0, 4, ib, 0, 2, 4, 0);
    EXPECT_TRUE(near_colour(d.pixel(44, 24), 0xff000000));
    g.EndScene();
    g.FreeTexture(t);
}

// An effect reads the tangent and an ARGB colour of the declaration, from a
// buffer and from caller memory alike; elements past the vertex are not read,
// and a program without a declaration clears it.
TEST(GfxD3DDeclarations, EffectsReadTangentsAndColours) {
    D3DDevice d;
    d.dir.write("decl.fx", R"(
@vertex v
in vec4 a_position;
in vec3 a_tangent;
in vec4 a_colour;
out vec4 shade;
void main() { gl_Position = vec4(a_position.xy, 0.5, 1.0); shade = vec4(a_tangent, 1.0) * a_colour; }
@fragment f
in vec4 shade;
out vec4 frag;
void main() { frag = shade; }
@technique T
@pass v f
)");
    d.remount();
    GfxD3D& g = *d.device;
    struct V {
        float x, y, z;
        uint32_t colour;
        float tx, ty, tz;
    };
    static_assert(sizeof(V) == 28);
    const GfxVertexElement declaration[] = {{0, 0, kFloat3, 0, kPosition, 0},
                                            {0, 12, kColour, 0, kColourUsage, 0},
                                            {0, 16, kFloat3, 0, kTangent, 0},
                                            kEnd};
    const V quad[4] = {{-1, -1, 0, 0xff80ff00, 1, 0.5f, 0.25f},
                       {-1, 1, 0, 0xff80ff00, 1, 0.5f, 0.25f},
                       {1, -1, 0, 0xff80ff00, 1, 0.5f, 0.25f},
                       {1, 1, 0, 0xff80ff00, 1, 0.5f, 0.25f}};
    const int vb = g.CreateVertexBuffer(4, GfxVertex_Custom, 0, sizeof(V));
    std::memcpy(g.LockVertexBuffer(vb, 0, 4, 0, false), quad, sizeof quad);
    g.UnlockVertexBuffer(vb);

    ShaderProgram program("decl.fx");
    ASSERT_NE(program.Effect(), nullptr);
    program.CreateVertexDeclaration(declaration, 4);
    const uint32_t want = 0xff808000;  // (1 x 0x80, 0.5 x 0xff, 0.25 x 0)
    for (bool from_memory : {false, true}) {
        begin_frame(g);
        ASSERT_EQ(program.Begin(0), 1);
        if (from_memory)
            g.DrawUserPrimitiveB(quad, 2, sizeof(V), nullptr, 5);
        else
            g.DrawVertexBuffer(vb, 0, 2, 5, true);
        program.End();
        g.EndScene();
        EXPECT_TRUE(near_colour(d.pixel(32, 24), want)) << from_memory;
    }
    // A tangent reaching past the 28-byte vertex is not read (it would run
    // off the end of the buffer): the shader sees no tangent.
    const GfxVertexElement overhanging[] = {{0, 0, kFloat3, 0, kPosition, 0},
                                            {0, 12, kColour, 0, kColourUsage, 0},
                                            {0, 20, kFloat3, 0, kTangent, 0},
                                            kEnd};
    ShaderProgram second("decl.fx");
    second.CreateVertexDeclaration(overhanging, 4);
    begin_frame(g);
    second.Begin(0);
    g.DrawVertexBuffer(vb, 0, 2, 5, true);
    second.End();
    g.EndScene();
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xff000000));

    ShaderProgram plain("missing.fx");
    plain.Begin(0);
    EXPECT_FALSE(g.HasVertexDeclaration());
}
