/*
 * Draws a planet's water as a single blended quad and keeps the device resources and clock behind
 * it in the global water_layer. pte2InitWater builds those resources once, with the effect pointer
 * as the sign that they exist; pte2DrawWater fills in the program's constants from the terrain
 * state, sky colours, sun and device fog, then draws. pte2WaterInView runs the same quad through
 * the same matrices on the processor, so its answer holds only for the matrices set at the time of
 * the call. pte2ReleaseWater frees what was made, after which pte2InitWater can build it again.
 */
#include "scene/terrain/sky/water_layer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"
#include "scene/sun_light.h"
#include "engine/gfx/shader_program.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/device_states.h"
#include "scene/terrain/render/shader_set.h"
#include "scene/terrain/sky/sky_dome.h"

water_layer_t water_layer;

const water_vertex kWaterQuad[4] = {{-kWaterHalfSize, 0, -kWaterHalfSize, 0, 0},
                                    {kWaterHalfSize, 0, -kWaterHalfSize, 1, 0},
                                    {-kWaterHalfSize, 0, kWaterHalfSize, 0, 1},
                                    {kWaterHalfSize, 0, kWaterHalfSize, 1, 1}};
// The two triangles wind in opposite directions, so the draw has to run with culling off or half
// the water would vanish.
const uint16_t kWaterIndices[6] = {0, 1, 2, 2, 3, 1};
// The quad's corners in order round its edge.
constexpr int kWaterOutline[4] = {0, 1, 3, 2};

namespace {

constexpr int kFloat2 = 1, kFloat3 = 2, kEnd = 17;
constexpr int kPosition = 0, kTexcoord = 5;
constexpr int kSampAddressW = 3, kAddressClamp = 3;
constexpr unsigned kRenderTarget = 2048;
// Three position floats fill bytes 0 to 11 and two texture floats bytes 12 to 19, so this must
// change together with water_vertex.
const GfxVertexElement kWaterDeclaration[] = {
    {0, 0, kFloat3, 0, kPosition, 0}, {0, 12, kFloat2, 0, kTexcoord, 0}, {0xff, 0, kEnd, 0, 0, 0}};

bool device_3d() { return g_gfx && g_gfx->Is3D(); }

kvMatrix transposed(const kvMatrix& m) {
    kvMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[4 * r + c] = m.m[4 * c + r];
    return t;
}

// Takes red from bits 16 to 23, green and blue below it, and ignores the top byte: 0xff804000
// becomes about 0.50, 0.25, 0, 1.
void colour_vector(uint32_t c, float out[4]) {
    out[0] = (c >> 16 & 255) / 255.0f, out[1] = (c >> 8 & 255) / 255.0f, out[2] = (c & 255) / 255.0f, out[3] = 1.0f;
}

}  // namespace

void pte2InitWaterLayer() {
    delete water_layer.effect;
    water_layer = water_layer_t{};
    water_layer.start_time = pte4_milliseconds();
}

void pte2InitWater() {
    water_layer_t& w = water_layer;
    // The effect pointer stands for the whole set, so a second call makes no second set of
    // textures and buffers.
    if (!device_3d() || w.effect) return;
    if (w.start_time == 0) w.start_time = pte4_milliseconds();
    w.bump_texture = g_gfx->LoadTexture("PerlinBump.png", 0, 0, 0, 0);
    w.reflection_texture = g_gfx->CreateTexture(256, 256, "Reflect Water Tex", 0, kRenderTarget);
    w.refraction_texture = g_gfx->CreateTexture(256, 256, "Refract Water Tex", 0, kRenderTarget);
    w.effect = new ShaderProgram("water.fx");
    w.effect->CreateVertexDeclaration(kWaterDeclaration, static_cast<int>(std::size(kWaterDeclaration)));
    w.vertex_buffer = g_gfx->CreateVertexBuffer(4, GfxVertex_Custom, 0x8, sizeof(water_vertex));
    if (auto* v = static_cast<water_vertex*>(g_gfx->LockVertexBuffer(w.vertex_buffer, 0, 4, 0, false))) {
        std::copy(std::begin(kWaterQuad), std::end(kWaterQuad), v);
        g_gfx->UnlockVertexBuffer(w.vertex_buffer);
    }
    w.index_buffer = g_gfx->CreateIndexBuffer(6);
    if (uint16_t* ix = g_gfx->LockIndexBuffer(w.index_buffer, 0, 6)) {
        std::copy(std::begin(kWaterIndices), std::end(kWaterIndices), ix);
        g_gfx->UnlockIndexBuffer(w.index_buffer);
    }
}

void pte2ReleaseWater() {
    water_layer_t& w = water_layer;
    if (!device_3d()) return;
    for (int* t : {&w.bump_texture, &w.reflection_texture, &w.refraction_texture})
        if (*t > 0) g_gfx->FreeTexture(*t);
    if (w.vertex_buffer >= 0) g_gfx->FreeVertexBuffer(w.vertex_buffer);
    if (w.index_buffer >= 0) g_gfx->FreeIndexBuffer(w.index_buffer);
    delete w.effect;
    // Kept over the reset so that the waves go on from the same clock after a rebuild;
    // pte2InitWater sets the start only when it is 0.
    const uint32_t start = w.start_time;
    w = water_layer_t{};
    w.start_time = start;
}

void pte2WaterTile(float tile[4]) {
    tile[0] = static_cast<float>(pte_state.world_cell_x % 48);
    // The minus applies before the remainder: cell 50 gives -50 % 48 = -2, not a value wrapped up
    // to 46.
    tile[1] = static_cast<float>(-pte_state.world_cell_z % 48);
    tile[2] = tile[3] = 0.0f;
}

void pte2WaterTile2(float tile[4]) {
    // x and z take opposite signs: viewer cell 11 is 3 cells into its group of 8, giving -2400 for
    // x and 2400 for z.
    tile[0] = -800.0f * static_cast<float>(pte_state.viewer_cell_x % 8);
    tile[1] = 800.0f * static_cast<float>(pte_state.viewer_cell_z % 8);
    tile[2] = tile[3] = 0.0f;
}

bool pte2WaterInView() {
    if (!g_gfx) return false;
    kvMatrix view, proj, world;
    g_gfx->GetWVM(view);
    g_gfx->GetPM(proj);
    g_gfx->GetMWM(world);
    // The water program's own product: the corners land where it puts them.
    const kvMatrix to_clip = proj.Multiply(view.Multiply(world));
    kvVector corners[4];
    for (int i = 0; i < 4; ++i) {
        const water_vertex& v = kWaterQuad[kWaterOutline[i]];
        corners[i] = to_clip.Transform(kvVector(v.x, v.y, v.z));
    }
    // The plane stretches round the viewer, behind as well: only its part in
    // front of the near side (depth from 0 to w) is tested against the others.
    std::vector<kvVector> ahead;
    for (int i = 0; i < 4; ++i) {
        const kvVector& a = corners[i];
        const kvVector& b = corners[(i + 1) % 4];
        if (a.z >= 0.0f) ahead.push_back(a);
        if ((a.z >= 0.0f) != (b.z >= 0.0f)) {
            // The signs differ here, so the divisor cannot be 0; with a.z = 3 and b.z = -1, t is
            // 0.75 and the new point has depth 0. w is interpolated too, since the side tests
            // compare against it.
            const float t = a.z / (a.z - b.z);
            kvVector c(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f);
            c.w = a.w + (b.w - a.w) * t;
            ahead.push_back(c);
        }
    }
    if (ahead.empty()) return false;
    // A side is crossed when every point is beyond it, by a margin that
    // keeps a grazing edge in view.
    const auto beyond = [&](auto outside) { return std::all_of(ahead.begin(), ahead.end(), outside); };
    constexpr float kMargin = 1e-3f;
    // The margin grows with w: at w = 1000 a point counts as past the left side only below x =
    // -1001. A plane that passes a corner of the view diagonally, with no single side having all
    // points beyond it, still counts as in view.
    return !(beyond([](const kvVector& c) { return c.x < -c.w - kMargin * std::fabs(c.w); }) ||
             beyond([](const kvVector& c) { return c.x > c.w + kMargin * std::fabs(c.w); }) ||
             beyond([](const kvVector& c) { return c.y < -c.w - kMargin * std::fabs(c.w); }) ||
             beyond([](const kvVector& c) { return c.y > c.w + kMargin * std::fabs(c.w); }) ||
             beyond([](const kvVector& c) { return c.z > c.w + kMargin * std::fabs(c.w); }));
}

void pte2DrawWater(bool depth_only) {
    water_layer_t& w = water_layer;
    if (!device_3d() || !w.effect) return;
    effect_interface* e = w.effect->Effect();
    g_gfx->SetTexture(w.bump_texture, 0);
    g_gfx->SetTexture(w.reflection_texture, 1);
    g_gfx->PushState(GfxState_CullMode, kCullNone);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PushState(GfxState_FogEnable, 1);
    g_gfx->SetState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->SetState(GfxState_DestBlend, kBlendInvSrcAlpha);
    for (int sampler : {1, 2})
        for (int axis : {kSampAddressU, kSampAddressV, kSampAddressW}) g_gfx->SetSamplerState(sampler, axis, kAddressClamp);
    if (e) {
        kvMatrix view, proj, world;
        g_gfx->GetWVM(view);
        g_gfx->GetPM(proj);
        g_gfx->GetMWM(world);
        e->SetMatrix("ViewProj", transposed(proj.Multiply(view.Multiply(world))));
        e->SetMatrix("World", transposed(world));
        e->SetMatrix("WorldView", transposed(view.Multiply(world)));
        float v[4];
        pte2WaterTile(v);
        e->SetVector("Tile", v);
        pte2WaterTile2(v);
        e->SetVector("Tile2", v);
        e->SetFloat("Time", static_cast<float>(pte4_milliseconds() - w.start_time) * 0.001f);
        colour_vector(sky_dome.colour, v);
        e->SetVector("SkyColor", v);
        colour_vector(sky_dome.fog_colour, v);
        e->SetVector("FogColor", v);
        const pte_state_t& s = pte_state;
        // The position inside the cell, with z negated as in Tile; the cell's own number reaches
        // the program through Tile.
        const float at[4] = {s.cell_offset_x, s.viewer_y, -s.cell_offset_z, 1.0f};
        e->SetVector("ViewPos", at);
        kvVector d = kvSunLight::Instance();
        d.Normalize();
        // The light's y, z and x become the program's x, y and z, so the axes turn round by one
        // place.
        const float sun[4] = {d.y, d.z, d.x, 1.0f};
        e->SetVector("Sun", sun);
        // Our program fogs as the device's fog stands (range and mode).
        float fog[4] = {0, 0, 0, 0}, fog_colour[4] = {0, 0, 0, 1};
        auto* d3d = dynamic_cast<GfxD3D*>(g_gfx);
        if (d3d) d3d->FogParameters(fog, fog_colour);
        e->SetVector("fogParams", fog);
        e->SetVector("fogColour", fog_colour);
        e->SetBool("depth01", d3d && d3d->DepthZeroToOne());
        e->SetInt("bumpMap", 0);
        e->SetInt("reflectMap", 1);
        e->SetFloat("reflectionShare", w.reflection_drawn ? 1.0f : 0.0f);
        // The full program costs the depth-only pass as much as the water it
        // draws; the same corners give the same depth without it.
        w.effect->SetTechnique(depth_only ? "WaterDepth" : "Water");
        // A negative result means the pass did not start, and then neither the draw nor End runs.
        if (w.effect->Begin(0) >= 0) {
            g_gfx->DrawIndexed(w.vertex_buffer, 0, 4, w.index_buffer, 0, 2, kTriangleList, 0);
            w.effect->End();
        }
    }
    // Sampler modes are set, not pushed, so they go back to wrap by hand.
    for (int sampler : {1, 2})
        for (int axis : {kSampAddressU, kSampAddressV, kSampAddressW}) g_gfx->SetSamplerState(sampler, axis, kAddressWrap);
    g_gfx->PopState(GfxState_FogEnable);
    g_gfx->PopState(GfxState_CullMode);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    for (int st = 0; st < 4; ++st) g_gfx->SetTexture(-1, st);
}
