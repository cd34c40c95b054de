// Draw calls per second of the hardware device on the common vertex formats
// and state changes, and the cost of a state flush when nothing changed; the
// RawGL benchmarks draw the same triangles with plain OpenGL on the same
// context, the counterpart the device's figures are read against. Each RawGL
// benchmark first reads back one frame of each side: both must light the same
// pixels, or the pair compares unlike work.
// Run headless: SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=true.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/shader_program.h"
#include "bench/raw_gl_draws.h"
#include "bench/same_picture.h"

namespace {

struct Device {
    Device() {
        g.SetMode(true, 640, 480, 32);
        ok = g.CreateDevice(nullptr, nullptr) == 1;
        g.SetState(GfxState_CullMode, 1);
        g.SetPerspective(60, 1, 1000);
    }
    GfxD3D g;
    bool ok = false;
};

Device& device() {
    static Device d;
    return d;
}

struct LitVertex {
    float x, y, z, nx, ny, nz;
    uint32_t c;
    float u, v, u2, v2;
};

const LitVertex kLitQuad[4] = {{-1, -1, 10, 0, 0, -1, 0xffffffff, 0, 0, 0, 0},
                               {1, -1, 10, 0, 0, -1, 0xffffffff, 1, 0, 0, 0},
                               {-1, 1, 10, 0, 0, -1, 0xffffffff, 0, 1, 0, 0},
                               {1, 1, 10, 0, 0, -1, 0xffffffff, 1, 1, 0, 0}};
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// One draw before timing, finished, so the driver's first-use work (compiling
// the shader variant on the CPU rasteriser) stays out of the figures.
template <typename Draw>
void warm_up(Draw draw) {
    draw();
    platform::gl.Finish();
}

// One frame of each side on a cleared back buffer, read back and compared.
template <typename Ours, typename Raw>
bool same_pictures(benchmark::State& state, GfxD3D& g, Ours ours, Raw raw) {
    auto frame = [&](auto& draw) {
        g.Clear(3);
        draw();
        return g.ReadPixels(0, 0, g.BackBufferWidth(), g.BackBufferHeight());
    };
    const std::vector<uint8_t> a = frame(ours), b = frame(raw);
    return bench::require_same_picture(state, a, b);
}

// The two triangles of a quad in a static index buffer.
int quad_index_buffer(Gfx& g) {
    const int ib = g.CreateIndexBuffer(6);
    std::copy(kQuadIndices, kQuadIndices + 6, g.LockIndexBuffer(ib, 0, 6));
    g.UnlockIndexBuffer(ib);
    return ib;
}

// A white directional light shining along +z.
int white_light(Gfx& g) {
    const int light = g.CreateLight();
    g.SetLightType(light, 3);
    g.SetLightDiffuse(light, 0xffffffff);
    g.SetLightDirection(light, kvVector(0, 0, 1));
    return light;
}

void BM_FlushNothingChanged(benchmark::State& state) {
    Device& d = device();
    d.g.FlushStates();
    for (auto _ : state) d.g.FlushStates();
}
BENCHMARK(BM_FlushNothingChanged);

// A small quad per call (the 2D batches and the HUD draw many of these).
const GFXVERTEXTM kScreenQuad[4] = {{10, 10, 0.5f, 1, 0xffffffff, 0, 0}, {20, 10, 0.5f, 1, 0xffffffff, 1, 0},
                                   {10, 20, 0.5f, 1, 0xffffffff, 0, 1}, {20, 20, 0.5f, 1, 0xffffffff, 1, 1}};

void BM_DrawPreTransformed(benchmark::State& state) {
    Device& d = device();
    const GFXVERTEXTM* v = kScreenQuad;
    d.g.BeginScene();
    warm_up([&] { d.g.DrawUserPrimitiveA(v, 2, sizeof v[0], 0x144, 5); });
    for (auto _ : state) d.g.DrawUserPrimitiveA(v, 2, sizeof v[0], 0x144, 5);
    d.g.EndScene();
    d.g.Flip(-1, 0, 0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawPreTransformed);

void raw_pre_transformed(benchmark::State& state, raw_gl::PreTransformed::Mode mode) {
    Device& d = device();
    const GFXVERTEXTM* v = kScreenQuad;
    d.g.BeginScene();
    raw_gl::PreTransformed raw(mode, d.g.BackBufferWidth(), d.g.BackBufferHeight());
    const bool same = same_pictures(
        state, d.g, [&] { d.g.DrawUserPrimitiveA(v, 2, sizeof v[0], 0x144, 5); },
        [&] {
            raw.begin();
            raw.draw_strip(v, 4);
        });
    if (!same) return d.g.EndScene();
    raw.begin();
    warm_up([&] { raw.draw_strip(v, 4); });
    for (auto _ : state) raw.draw_strip(v, 4);
    d.g.EndScene();
    d.g.Flip(-1, 0, 0);
    state.SetItemsProcessed(state.iterations());
}
void BM_RawGLPreTransformedOrphaned(benchmark::State& state) {
    raw_pre_transformed(state, raw_gl::PreTransformed::orphan);
}
BENCHMARK(BM_RawGLPreTransformedOrphaned);
void BM_RawGLPreTransformedUnsynchronised(benchmark::State& state) {
    raw_pre_transformed(state, raw_gl::PreTransformed::unsynchronised);
}
BENCHMARK(BM_RawGLPreTransformedUnsynchronised);

void BM_DrawColouredTextured(benchmark::State& state) {
    Device& d = device();
    const GFXVERTEX1 v[3] = {{0, 0, 10, 0xffffffff, 0, 0}, {1, 0, 10, 0xffffffff, 1, 0}, {0, 1, 10, 0xffffffff, 0, 1}};
    d.g.BeginScene();
    warm_up([&] { d.g.DrawUserPrimitiveA(v, 1, sizeof v[0], 0x142, 4); });
    for (auto _ : state) d.g.DrawUserPrimitiveA(v, 1, sizeof v[0], 0x142, 4);
    d.g.EndScene();
    d.g.Flip(-1, 0, 0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawColouredTextured);

// Lit, fogged mesh from a static vertex and index buffer (format 7): the
// quad, its buffers and a white light, lighting and fog on while it lives.
struct LitFoggedQuad {
    explicit LitFoggedQuad(GfxD3D& g) : g(g), vb(g.CreateVertexBuffer(4, 7, 0, 0)), ib(quad_index_buffer(g)) {
        auto* v = static_cast<LitVertex*>(g.LockVertexBuffer(vb, 0, 4, 0, false));
        std::copy(kLitQuad, kLitQuad + 4, v);
        g.UnlockVertexBuffer(vb);
        light = white_light(g);
        g.SetState(GfxState_Lighting, 1);
        g.SetState(GfxState_FogEnable, 1);
    }
    ~LitFoggedQuad() {
        g.SetState(GfxState_Lighting, 0);
        g.SetState(GfxState_FogEnable, 0);
        g.DeleteLight(light);
        g.FreeVertexBuffer(vb);
        g.FreeIndexBuffer(ib);
    }
    void draw() { g.DrawIndexed(vb, 0, 4, ib, 0, 2, 4, 0); }
    GfxD3D& g;
    int vb, ib, light = -1;
};

void BM_DrawIndexedLitFogged(benchmark::State& state) {
    Device& d = device();
    LitFoggedQuad quad(d.g);
    d.g.BeginScene();
    warm_up([&] { quad.draw(); });
    for (auto _ : state) quad.draw();
    d.g.EndScene();
    d.g.Flip(-1, 0, 0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawIndexedLitFogged);

void BM_RawGLIndexedLitFogged(benchmark::State& state) {
    Device& d = device();
    kvMatrix world, view, proj;
    d.g.GetMWM(world);
    d.g.GetWVM(view);
    d.g.GetPM(proj);
    d.g.BeginScene();
    raw_gl::LitMesh raw(kLitQuad, sizeof kLitQuad, kQuadIndices, 6, world.m, view.m, proj.m);
    bool same = false;
    {
        LitFoggedQuad quad(d.g);
        same = same_pictures(state, d.g, [&] { quad.draw(); },
                             [&] {
                                 raw.begin();
                                 raw.draw(6);
                             });
    }
    if (!same) return d.g.EndScene();
    raw.begin();
    warm_up([&] { raw.draw(6); });
    for (auto _ : state) raw.draw(6);
    d.g.EndScene();
    d.g.Flip(-1, 0, 0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawGLIndexedLitFogged);

// A lit model mesh (52-byte vertices without an FVF code) read through the
// vertex declaration of its program.
void BM_DrawIndexedDeclaration(benchmark::State& state) {
    Device& d = device();
    struct MeshVertex {
        float x, y, z, nx, ny, nz, u, v, u2, v2, tx, ty, tz;
    };
    const GfxVertexElement decl[] = {{0, 0, 2, 0, 0, 0}, {0, 12, 2, 0, 3, 0}, {0, 24, 1, 0, 5, 0},
                                     {0, 32, 1, 0, 5, 1}, {0, 40, 2, 0, 6, 0}, {0xff, 0, 17, 0, 0, 0}};
    const int vb = d.g.CreateVertexBuffer(4, GfxVertex_Custom, 0, 52);
    const int ib = quad_index_buffer(d.g);
    auto* v = static_cast<MeshVertex*>(d.g.LockVertexBuffer(vb, 0, 4, 0, false));
    const MeshVertex q[4] = {{-1, -1, 10, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0}, {1, -1, 10, 0, 0, -1, 1, 0, 0, 0, 1, 0, 0},
                             {-1, 1, 10, 0, 0, -1, 0, 1, 0, 0, 1, 0, 0}, {1, 1, 10, 0, 0, -1, 1, 1, 0, 0, 1, 0, 0}};
    std::copy(q, q + 4, v);
    d.g.UnlockVertexBuffer(vb);
    d.g.SetVertexDeclaration(decl, 6);
    const int light = white_light(d.g);
    d.g.SetState(GfxState_Lighting, 1);
    d.g.BeginScene();
    warm_up([&] { d.g.DrawIndexed(vb, 0, 4, ib, 0, 2, 4, 0); });
    for (auto _ : state) d.g.DrawIndexed(vb, 0, 4, ib, 0, 2, 4, 0);
    d.g.EndScene();
    d.g.Flip(-1, 0, 0);
    d.g.SetState(GfxState_Lighting, 0);
    d.g.SetVertexDeclaration(nullptr, 0);
    d.g.DeleteLight(light);
    d.g.FreeVertexBuffer(vb);
    d.g.FreeIndexBuffer(ib);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawIndexedDeclaration);

// Every draw flips blending and culling: two cached states sent per call.
void BM_DrawWithStateChanges(benchmark::State& state) {
    Device& d = device();
    const GFXVERTEX1 v[3] = {{0, 0, 10, 0xffffffff, 0, 0}, {1, 0, 10, 0xffffffff, 1, 0}, {0, 1, 10, 0xffffffff, 0, 1}};
    d.g.BeginScene();
    int n = 0;
    for (auto _ : state) {
        d.g.SetState(GfxState_AlphaBlendEnable, n & 1);
        d.g.SetState(GfxState_CullMode, (n & 1) ? 1 : 3);
        d.g.DrawUserPrimitiveA(v, 1, sizeof v[0], 0x142, 4);
        ++n;
    }
    d.g.EndScene();
    d.g.Flip(-1, 0, 0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawWithStateChanges);

}  // namespace
