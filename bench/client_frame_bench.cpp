// The client's frame during the demo battle, on the hardware device: the
// programs' own wiring runs a local game on the demo tree in Earth's region
// (the station's fighters against the raiders) through the session loop,
// 50 ms of game time a frame. Each frame is timed whole (world step, drawing,
// present) and `draw_all` step by step (the device finished at each step's
// end, so that a step's time holds its own drawing). Before each frame a minimal raw GL 3.3 program draws the meshes that
// the frame before queued to the lit render queue, with the same matrices
// and textures (one program, a vertex array per mesh, the world matrix set
// per draw), so that both alternate under the same load.
// Reported as medians: the frame and `draw_all` against the raw frame
// (ratios), and each step's share of `draw_all`.
// The raw frame draws only the lit meshes, so only the world pass is like
// work: in the last warm-up frame the world target is cleared after the sky
// and read back after the world pass, the raw side draws that frame's meshes
// and is read back, and both must light the same pixels before anything
// counts (`world_pass_vs_raw` is the fair ratio; the frame's ratios hold the
// sky, effects, cockpit, HDR and panel that the raw side does not draw).
// Run headless: SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=true.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "bench/paired_frames.h"
#include "bench/raw_gl_draws.h"
#include "bench/same_picture.h"
#include "display/world/draw_all.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/model/mesh.h"
#include "engine/model/seams.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "player/player_state.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/demo/demo_career.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"

namespace {

using steady = std::chrono::steady_clock;
using platform::gl;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kWarmUpFrames = 20;    // the restart and the first programs' compiles
constexpr int kMeasuredFrames = 200;  // 10 s of the battle
constexpr const char* kStepNames[kDrawSteps] = {"view",    "sky",     "objects", "world_pass", "effects",
                                                "cockpit", "hdr_end", "panel",   "overlays"};

double ms_since(steady::time_point t0) { return std::chrono::duration<double, std::milli>(steady::now() - t0).count(); }

// One lit mesh as the frame queued it.
struct QueuedMesh {
    kvMesh* mesh;
    kvMatrix view, model, projection;
};

// The raw counterpart: the queued meshes' vertices and indices in static
// buffers of their own, drawn lit and textured.
struct RawFrame {
    RawFrame() {
        program = raw_gl::compile(
            "#version 330 core\nin vec4 a_position;\nin vec3 a_normal;\nin vec4 a_tex0;\n"
            "uniform mat4 u_world, u_view, u_proj;\nuniform vec3 u_light;\n"
            "out float v_light;\nout vec2 v_uv;\n"
            "void main() { vec4 clip = u_proj * (u_view * (u_world * vec4(a_position.xyz, 1.0)));\n"
            "  clip.y = -clip.y; gl_Position = clip;\n"
            "  v_light = clamp(0.2 + max(dot(mat3(u_world) * a_normal, -u_light), 0.0), 0.0, 1.0); v_uv = a_tex0.xy; }\n",
            "#version 330 core\nin float v_light;\nin vec2 v_uv;\nuniform sampler2D u_tex;\nout vec4 frag;\n"
            "void main() { vec4 t = texture(u_tex, v_uv); frag = vec4(t.rgb * v_light, t.a); }\n");
        gl.UseProgram(program);
        world = gl.GetUniformLocation(program, "u_world");
        view = gl.GetUniformLocation(program, "u_view");
        proj = gl.GetUniformLocation(program, "u_proj");
        const float light[3] = {0.3f, -0.2f, 1};
        gl.Uniform3fv(gl.GetUniformLocation(program, "u_light"), 1, light);
        gl.Uniform1i(gl.GetUniformLocation(program, "u_tex"), 0);
    }
    ~RawFrame() {
        for (auto& [mesh, b] : buffers) {
            gl.DeleteVertexArrays(1, &b.vao);
            gl.DeleteBuffers(2, b.names);
        }
        gl.DeleteProgram(program);
    }
    struct Buffers {
        unsigned vao = 0, names[2] = {}, texture = 0;
        int count = 0;
    };
    const Buffers& buffers_of(kvMesh* mesh) {
        auto found = buffers.find(mesh);
        if (found != buffers.end()) return found->second;
        Buffers b;
        b.count = int(mesh->indices.size());
        gl.GenVertexArrays(1, &b.vao);
        gl.GenBuffers(2, b.names);
        gl.BindVertexArray(b.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, b.names[0]);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(kvVertex)), mesh->vertices.data(),
                      GL_STATIC_DRAW);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.names[1]);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * 2), mesh->indices.data(),
                      GL_STATIC_DRAW);
        const GLsizei stride = GLsizei(sizeof(kvVertex));
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
        gl.BindVertexArray(0);
        if (!mesh->materials.empty()) b.texture = static_cast<GfxD3D*>(g_gfx)->GlTexture(mesh->materials[0].texture[0]);
        return buffers.emplace(mesh, b).first->second;
    }
    // Clears the frame, draws the meshes and waits for the device; the GL
    // state it changes is put back for the game's device.
    void draw(const std::vector<QueuedMesh>& meshes) {
        GLint saved[6] = {};
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &saved[0]);
        gl.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &saved[1]);
        gl.GetIntegerv(GL_ACTIVE_TEXTURE, &saved[2]);
        gl.GetIntegerv(GL_DEPTH_TEST, &saved[3]);
        gl.GetIntegerv(GL_BLEND, &saved[4]);
        gl.GetIntegerv(GL_CULL_FACE, &saved[5]);
        gl.ActiveTexture(GL_TEXTURE0);
        GLint texture = 0;
        gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        gl.Enable(GL_DEPTH_TEST);
        gl.Disable(GL_BLEND);
        gl.Disable(GL_CULL_FACE);
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.UseProgram(program);
        for (const QueuedMesh& q : meshes) {
            const Buffers& b = buffers_of(q.mesh);
            gl.UniformMatrix4fv(proj, 1, GL_FALSE, q.projection.m);
            gl.UniformMatrix4fv(world, 1, GL_FALSE, q.model.m);
            gl.UniformMatrix4fv(view, 1, GL_FALSE, q.view.m);
            gl.BindTexture(GL_TEXTURE_2D, b.texture);
            gl.BindVertexArray(b.vao);
            gl.DrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.Finish();
        gl.UseProgram(GLuint(saved[0]));
        gl.BindVertexArray(GLuint(saved[1]));
        gl.BindTexture(GL_TEXTURE_2D, GLuint(texture));
        gl.ActiveTexture(GLenum(saved[2]));
        const GLenum caps[3] = {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE};
        for (int i = 0; i < 3; ++i) saved[3 + i] ? gl.Enable(caps[i]) : gl.Disable(caps[i]);
    }
    unsigned program = 0;
    int world = -1, view = -1, proj = -1;
    std::map<kvMesh*, Buffers> buffers;
};

// What the hooks gather while the session loop runs.
struct Figures {
    int frame = 0;
    std::vector<QueuedMesh> queued, last_frame_queued;
    steady::time_point frame_start{}, step_start{};
    bool frame_open = false;
    std::array<double, kDrawSteps> steps{};
    std::vector<double> frame_ms, draw_ms, raw_ms, meshes;
    std::array<std::vector<double>, kDrawSteps> step_ms;
    RawFrame* raw = nullptr;
    std::vector<uint8_t> ours_world_px, raw_px;  // the picture check's frame
    platform::ManualClock* clock = nullptr;
    void (*frame_begin)() = nullptr;
    void (*frame_upkeep)(int) = nullptr;
    void (*key_commands)() = nullptr;
    void (*draw_all)() = nullptr;
    void (*queue_lit_mesh)(kvMesh*, const kvMatrix&, const kvMatrix&, int, bool) = nullptr;
};
Figures* figures = nullptr;

bool measuring() { return figures->frame >= kWarmUpFrames; }
bool checking_picture() { return figures->frame == kWarmUpFrames - 1; }

std::vector<uint8_t> read_frame() { return static_cast<GfxD3D*>(g_gfx)->ReadPixels(0, 0, kWidth, kHeight); }

void install_hooks() {
    Figures& f = *figures;
    f.frame_begin = shell_seams.frame_begin;
    f.frame_upkeep = shell_seams.frame_upkeep;
    f.key_commands = shell_seams.key_commands;
    f.draw_all = shell_seams.draw_all;
    f.queue_lit_mesh = model_seams().queue_lit_mesh;
    // A frame runs from one frame_begin to the next; the raw frame goes
    // between them, outside both.
    shell_seams.frame_begin = [] {
        Figures& f = *figures;
        if (f.frame_open && measuring()) f.frame_ms.push_back(ms_since(f.frame_start));
        if (measuring() && !f.last_frame_queued.empty()) {
            const auto t0 = steady::now();
            f.raw->draw(f.last_frame_queued);
            f.raw_ms.push_back(ms_since(t0));
            f.meshes.push_back(double(f.last_frame_queued.size()));
        }
        f.frame_open = true;
        f.frame_start = steady::now();
        if (f.frame_begin) f.frame_begin();
    };
    shell_seams.draw_all = [] {
        Figures& f = *figures;
        gl.Finish();
        f.queued.clear();
        f.steps.fill(0);
        const auto t0 = steady::now();
        f.step_start = t0;
        if (f.draw_all) f.draw_all();
        gl.Finish();
        if (checking_picture()) {
            f.raw->draw(f.queued);
            f.raw_px = read_frame();
        }
        if (!measuring()) return;
        f.draw_ms.push_back(ms_since(t0));
        for (int i = 0; i < kDrawSteps; ++i) f.step_ms[size_t(i)].push_back(f.steps[size_t(i)]);
        f.last_frame_queued = f.queued;
    };
    draw_all_step_probe = [](draw_step step) {
        Figures& f = *figures;
        if (checking_picture() && step == draw_step::sky) g_gfx->Clear(1);
        if (checking_picture() && step == draw_step::world_pass) f.ours_world_px = read_frame();
        gl.Finish();
        const auto now = steady::now();
        f.steps[size_t(step)] += std::chrono::duration<double, std::milli>(now - f.step_start).count();
        f.step_start = now;
    };
    model_seams().queue_lit_mesh = [](kvMesh* mesh, const kvMatrix& view, const kvMatrix& model, int pass, bool defer) {
        Figures& f = *figures;
        if (!mesh->vertices.empty() && !mesh->indices.empty()) {
            kvMatrix projection;
            g_gfx->GetPM(projection);
            f.queued.push_back({mesh, view, model, projection});
        }
        if (f.queue_lit_mesh) f.queue_lit_mesh(mesh, view, model, pass, defer);
    };
    shell_seams.frame_upkeep = [](int frame_ms) {
        figures->clock->advance(50);
        if (figures->frame_upkeep) figures->frame_upkeep(frame_ms);
    };
    shell_seams.key_commands = [] {
        Figures& f = *figures;
        if (f.key_commands) f.key_commands();
        if (++f.frame >= kWarmUpFrames + kMeasuredFrames || screen_id != kScreenInFlight) session_result = 1;
    };
}

void remove_hooks() {
    draw_all_step_probe = nullptr;
    model_seams().queue_lit_mesh = figures->queue_lit_mesh;
}

void BM_ClientFrameInTheDemoBattleAgainstRawGL(benchmark::State& state) {
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    program_configure("-w");
    std::string reason;
    if (!platform::window_create("client frame", kWidth, kHeight, false, true, &reason))
        return state.SkipWithError(("no window: " + reason).c_str());
    platform::window_client_size(&client_width, &client_height);
    message_pump_reset();
    window_ready = true;
    platform::ManualClock clock(1000);
    Figures f;
    f.clock = &clock;
    figures = &f;
    {
        test_support::installed_wiring wiring;
        init();
        if (!g_player_state || !dynamic_cast<GfxD3D*>(g_gfx)) {
            state.SkipWithError("no player or no hardware device");
        } else {
            test_support::set_demo_carrier_career(*g_player_state);
            screen_id = kScreenInFlight;
            {
                RawFrame raw;
                f.raw = &raw;
                install_hooks();
                for (auto _ : state) session_loop();
                remove_hooks();
            }
            shell_seams.world_reset();
        }
        game_shutdown();
        window_cleanup();
    }
    platform::window_destroy();
    figures = nullptr;
    if (f.frame_ms.empty() || f.raw_ms.empty()) return state.SkipWithError("no frame measured");
    if (!bench::require_same_picture(state, f.ours_world_px, f.raw_px)) return;

    const double frame = bench::median_ms(f.frame_ms), draw = bench::median_ms(f.draw_ms);
    const double raw = bench::median_ms(f.raw_ms);
    state.counters["frame_ms"] = frame;
    state.counters["draw_all_ms"] = draw;
    state.counters["raw_ms"] = raw;
    state.counters["frame_vs_raw"] = raw > 0 ? frame / raw : 0;
    state.counters["draw_all_vs_raw"] = raw > 0 ? draw / raw : 0;
    for (int i = 0; i < kDrawSteps; ++i) {
        const double step = bench::median_ms(f.step_ms[size_t(i)]);
        state.counters[std::string("share_") + kStepNames[i]] = draw > 0 ? step / draw : 0;
    }
    const double world_pass = bench::median_ms(f.step_ms[size_t(draw_step::world_pass)]);
    state.counters["world_pass_vs_raw"] = raw > 0 ? world_pass / raw : 0;
    state.SetLabel(std::to_string(f.frame_ms.size()) + " frames, " +
                   std::to_string(int(bench::median_ms(f.meshes))) + " lit meshes a frame");
}
BENCHMARK(BM_ClientFrameInTheDemoBattleAgainstRawGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
