// The particle manager's frame with 10,000 live particles in 50 emitters
// (update, camera-facing quads, one shared batch written 48 quads a draw
// through the ring buffer) on the hardware device, against raw OpenGL 3.3
// drawing the same quads as one instanced draw of a unit quad with the
// particles' positions, sizes and colours streamed per instance, on the same
// context. Both finish the rasteriser at the end of each frame; the paired
// benchmark alternates them under the same load and reports their ratio.
// Run headless: SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=true.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/paired_frames.h"
#include "bench/raw_gl_draws.h"
#include "bench/same_picture.h"
#include "scene/effects/particles/particle_manager.h"
#include "engine/gfx/d3d/gfx_d3d.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kEmitters = 50, kPerEmitter = 200;

struct Device {
    Device() {
        g.SetMode(true, kWidth, kHeight, 32);
        ok = g.CreateDevice(nullptr, nullptr) == 1;
        g_gfx = &g;
        GfxViewport port;
        port.width = kWidth;
        port.height = kHeight;
        port.fov = 60.0f;
        port.znear = 1.0f;
        port.zfar = 1000.0f;
        g.SetViewport(0, port);
        g.SelectViewport(0);
        const uint32_t white = 0xFFFFFFFF;
        texture = raw_gl::TexturedScreen::texture(1, 1, &white);
    }
    GfxD3D g;
    bool ok = false;
    unsigned texture = 0;
};

Device& device() {
    static Device d;
    return d;
}

// Fifty base systems in a block in front of the camera; base particles never
// fade, so all 10,000 live through every frame.
void make_systems() {
    kvParticleManager& m = kvParticleManager::Instance();
    m.Shutdown();
    m.Init();
    for (int e = 0; e < kEmitters; ++e) {
        auto* s = new kvParticleSystem(kPerEmitter, kvVector(0, 0, 0), kBlendAddAlpha, nullptr, 0);
        s->anchor.offset = kvVector(float(e % 10) * 8.0f - 36.0f, float(e / 10) * 8.0f - 16.0f, 120.0f);
        s->Create();
        for (int i = 0; i < kPerEmitter; ++i) {
            ParticleRecord& p = s->particles[size_t(i)];
            p.position = s->anchor.offset.Add(kvVector(float(i % 7), float(i % 5), float(i % 3)));
            p.size = 1.0f + float(i % 4);
        }
        m.Add(s);
    }
}

void particle_frame(GfxD3D& g) {
    g.BeginScene();
    g.Clear(3);
    g.IdentityWVM();
    g.IdentityMWM();
    kvParticleManager::Instance().Frame();
    platform::gl.Finish();
    g.EndScene();
}

// The same quads as instances: per instance centre, side and colour.
struct RawParticles {
    explicit RawParticles(GfxD3D& g) : g(g) {
        using platform::gl;
        program = raw_gl::compile(
            "#version 330 core\nin vec4 a_position;\nin vec4 a_normal;\nin vec4 a_colour;\nuniform mat4 u_proj;\n"
            "out vec4 v_colour;\nout vec2 v_uv;\n"
            "void main() { vec3 c = a_normal.xyz + vec3(a_position.xy * a_normal.w, 0.0);\n"
            "  gl_Position = u_proj * vec4(c, 1.0); gl_Position.y = -gl_Position.y;\n"
            "  v_colour = a_colour; v_uv = a_position.xy + 0.5; }\n",
            "#version 330 core\nin vec4 v_colour;\nin vec2 v_uv;\nuniform sampler2D tex0;\nout vec4 frag;\n"
            "void main() { frag = texture(tex0, v_uv) * v_colour; }\n");
        const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
        gl.GenVertexArrays(1, &vao);
        gl.GenBuffers(1, &quad);
        gl.GenBuffers(1, &instances);
        gl.BindVertexArray(vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, quad);
        gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        gl.BindBuffer(GL_ARRAY_BUFFER, instances);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(kEmitters * kPerEmitter * 20), nullptr, GL_STREAM_DRAW);
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 20, nullptr);
        gl.VertexAttribDivisor(1, 1);
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 20, reinterpret_cast<void*>(16));
        gl.VertexAttribDivisor(2, 1);
        gl.BindVertexArray(0);
        // A perspective like the device's (60 degrees, 1 to 1000), column-major;
        // rows run top to bottom in the device's targets, as the shader flips them.
        const float f = 1.7320508f, a = float(kWidth) / float(kHeight);
        const float proj[16] = {f / a, 0, 0, 0, 0, f, 0, 0, 0, 0, 1001.0f / 999.0f, 1, 0, 0, -2000.0f / 999.0f, 0};
        gl.UseProgram(program);
        gl.UniformMatrix4fv(gl.GetUniformLocation(program, "u_proj"), 1, GL_FALSE, proj);
    }
    ~RawParticles() {
        using platform::gl;
        gl.DeleteProgram(program);
        gl.DeleteBuffers(1, &quad);
        gl.DeleteBuffers(1, &instances);
        gl.DeleteVertexArrays(1, &vao);
    }
    void frame() {
        using platform::gl;
        g.BeginScene();
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The same particles, read where the systems keep them.
        data.clear();
        for (const kvParticleSystem* s : kvParticleManager::Instance().systems)
            for (const ParticleRecord& p : s->particles) {
                float v[5] = {p.position.x, p.position.y, p.position.z, p.size, 0};
                const uint32_t c = particle_colour(p.alpha, p.colour);
                std::memcpy(&v[4], &c, 4);
                data.insert(data.end(), v, v + 5);
            }
        gl.UseProgram(program);
        gl.BindVertexArray(vao);
        gl.Disable(GL_DEPTH_TEST);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, device().texture);
        gl.BindBuffer(GL_ARRAY_BUFFER, instances);
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(data.size() * sizeof(float)), data.data());
        gl.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(data.size() / 5));
        gl.BindVertexArray(0);
        gl.Finish();
        g.EndScene();
    }
    // The raw frame changed depth test and blending behind the device's back.
    void hand_back() {
        g.SetRenderState(7, 0);
        g.SetRenderState(27, 1);
        g.SetRenderState(19, 5);
    }
    GfxD3D& g;
    unsigned program = 0, vao = 0, quad = 0, instances = 0;
    std::vector<float> data;
};

void BM_ParticleManagerFrame(benchmark::State& state) {
    Device& d = device();
    if (!d.ok) return state.SkipWithError("no device");
    make_systems();
    for (auto _ : state) particle_frame(d.g);
    state.SetItemsProcessed(state.iterations() * kEmitters * kPerEmitter);
    kvParticleManager::Instance().Shutdown();
}
BENCHMARK(BM_ParticleManagerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5)->Repetitions(3)->DisplayAggregatesOnly(true);

// Ours and raw GL alternating under the same load: the ratio of the medians.
void BM_ParticleManagerFrameAgainstRawGL(benchmark::State& state) {
    Device& d = device();
    if (!d.ok) return state.SkipWithError("no device");
    make_systems();
    {
        RawParticles raw(d.g);
        // Both sides must light the same part of the screen.
        particle_frame(d.g);
        const std::vector<uint8_t> ours = d.g.ReadPixels(0, 0, kWidth, kHeight);
        raw.frame();
        raw.hand_back();
        const std::vector<uint8_t> theirs = d.g.ReadPixels(0, 0, kWidth, kHeight);
        if (bench::require_same_picture(state, ours, theirs))
            bench::paired_frames(state, [&] { particle_frame(d.g); }, [&] { raw.frame(); }, [&] { raw.hand_back(); });
    }
    kvParticleManager::Instance().Shutdown();
}
BENCHMARK(BM_ParticleManagerFrameAgainstRawGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

}  // namespace
