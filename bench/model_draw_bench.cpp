// Drawing the models benchmark's set (500 models of 5 nodes and 400 faces)
// through kvModel::Draw on the hardware device, a frame per iteration, once
// drawn by the device itself and once queued to the lit render queue (sorted
// by mesh, "DLight.fx" under the sun), against the same triangles drawn by a
// minimal raw GL program on the same context: one program, a vertex array
// per mesh, the world matrix set per node, the same depth test and culling,
// lit per pixel by the same sun as the queue's program.
// The paired benchmarks first draw one frame of each side and fail when the
// two lit different pixels: the ratio would compare different work.
// The HDR pass alone is measured against a raw two-target bloom of the same
// half-float frame.
// Both draw frames untimed first, then report the median of five runs; the
// paired benchmark alternates the two and reports their ratio.
// Run headless: SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=true.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/paired_frames.h"
#include "bench/raw_gl_draws.h"
#include "bench/same_picture.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "scene/shader_manager.h"
#include "scene/sun_light.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/writers/model_writer.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int kModels = 500;

// The strips' faces turned towards the camera: the game's front faces wind
// the other way round from the writer's strip, and both sides cull back
// faces, so unturned strips draw nothing at all.
test_support::MeshSpec facing_the_camera(test_support::MeshSpec m) {
    for (test_support::FaceSpec& f : m.faces) {
        std::swap(f.vertex[1], f.vertex[2]);
        std::swap(f.texcoord[1], f.texcoord[2]);
    }
    return m;
}

// The models benchmark's ship: a hull of 100 quads and four parts of 25 quads.
std::string ship_file(int i) {
    using namespace test_support;
    ModelSpec spec;
    spec.root.mesh = facing_the_camera(quad_strip_mesh("hull" + std::to_string(i), 100));
    spec.root.mesh.materials[0].textures[0] = "ship.tga";
    for (int p = 0; p < 4; ++p) {
        NodeSpec part;
        part.rows = translation_rows(0, float(p), 0);
        part.mesh = facing_the_camera(quad_strip_mesh("part" + std::to_string(p), 25, float(p)));
        part.mesh.materials[0].textures[0] = "ship.tga";
        part.tags.push_back({"/GUN:" + std::to_string(p) + ",LASER", 0, {{0, 0, 1000}}});
        spec.root.children.push_back(part);
    }
    return write_model(spec);
}

struct Scene {
    Scene() {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 16; ++i)
            for (uint8_t c : {uint8_t(i * 16), uint8_t(200), uint8_t(255 - i * 16), uint8_t(255)}) rgba.push_back(c);
        dir.write("ship.tga", test_support::tga_file(4, 4, rgba));
        for (int i = 0; i < kModels; ++i) dir.write("m" + std::to_string(i) + ".3D", ship_file(i));
        fs_init();
        g.SetMode(true, 640, 480, 32);
        ok = g.CreateDevice(nullptr, nullptr) == 1;
        g_gfx = &g;
        g.SetKeepTexturesLoaded(true);
        GfxViewport v;
        v.width = 640, v.height = 480, v.fov = 60, v.znear = 1, v.zfar = 2000;
        g.SetViewport(0, v);
        g.SelectViewport(0);
        kvShaderManager::Instance().OnDeviceCreated();
        kvSunLight::Instance().SetDirection(kvVector(-0.3f, 0.2f, -1));
        const int light = g.CreateLight();
        g.SetLightType(light, 3);
        g.SetLightDiffuse(light, 0xffffffff);
        g.SetLightDirection(light, kvVector(0.3f, -0.2f, 1));
        g.EnableLight(light, true);
        for (int i = 0; i < kModels; ++i) {
            models.push_back(std::make_unique<kvModel>(("m" + std::to_string(i) + ".3D").c_str(), nullptr, true));
            // A grid of 25 x 20 in front of the camera, every model in view.
            kvMatrix m;
            m.SetTranslation(kvVector(float(i % 25) * 12.0f - 150.0f, float(i / 25) * 8.0f - 80.0f, 260.0f));
            placements.push_back(m);
        }
    }
    ~Scene() {
        models.clear();
        kvShaderManager::Instance().ReleaseShaders();
        g.ReleaseDevice();
        g_gfx = nullptr;
        fs_shutdown();
    }
    test_support::ScratchDir dir;
    GfxD3D g;
    bool ok = false;
    std::vector<std::unique_ptr<kvModel>> models;
    std::vector<kvMatrix> placements;
};

Scene& scene() {
    static Scene s;
    return s;
}

void begin_frame(GfxD3D& g) {
    const uint32_t black = 0xff000000;
    g.SetClearValue(1, &black);
    g.BeginScene();
    g.Clear(3);
    g.IdentityWVM();
}

void draw_models(Scene& s) {
    begin_frame(s.g);
    for (size_t i = 0; i < s.models.size(); ++i) {
        s.g.SetMWM(s.placements[i]);
        s.models[i]->Draw(true, true, 2.0f, 0, false);
    }
    s.g.EndScene();
    platform::gl.Finish();
}

void BM_DrawModels(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("no device");
    draw_models(s);
    for (auto _ : state) draw_models(s);
    state.counters["models/s"] = benchmark::Counter(double(kModels) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawModels)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5)->Repetitions(5)->DisplayAggregatesOnly(true);

// The frame's objects as the world pass draws them: each mesh queued to the
// lit render queue, which draws the queue sorted by mesh at the frame's end.
void draw_queued_models(Scene& s) {
    model_seams().queue_lit_mesh = [](kvMesh* mesh, const kvMatrix& view, const kvMatrix& world, int pass, bool defer) {
        kvShaderManager::Instance().Queue(mesh, view, world, pass != 0);
        if (!defer) kvShaderManager::Instance().RenderQueue(true);
    };
    begin_frame(s.g);
    for (size_t i = 0; i < s.models.size(); ++i) {
        s.g.SetMWM(s.placements[i]);
        s.models[i]->Draw(true, true, 2.0f, 1, true);
    }
    kvShaderManager::Instance().RenderQueue(false);
    s.g.EndScene();
    platform::gl.Finish();
    model_seams().queue_lit_mesh = nullptr;
}

void BM_LitQueueModels(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("no device");
    draw_queued_models(s);
    for (auto _ : state) draw_queued_models(s);
    state.counters["models/s"] = benchmark::Counter(double(kModels) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LitQueueModels)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5)->Repetitions(5)->DisplayAggregatesOnly(true);

// The same meshes, matrices and texture with the least GL a lit draw needs:
// the queue's program lights each pixel in view space by the sun's direct
// and ambient colours, so this one does too (with the fog off it adds none).
struct RawMeshes {
    explicit RawMeshes(Scene& s) {
        using raw_gl::gl;
        program = raw_gl::compile(
            "#version 330 core\nin vec4 a_position;\nin vec3 a_normal;\nin vec4 a_tex0;\n"
            "uniform mat4 u_world, u_view, u_proj;\n"
            "out vec3 v_normal;\nout vec2 v_uv;\n"
            "void main() { vec4 clip = u_proj * (u_view * (u_world * vec4(a_position.xyz, 1.0)));\n"
            "  clip.y = -clip.y; gl_Position = clip;\n"
            "  v_normal = mat3(u_view) * (mat3(u_world) * a_normal); v_uv = a_tex0.xy; }\n",
            "#version 330 core\nin vec3 v_normal;\nin vec2 v_uv;\nuniform sampler2D u_tex;\n"
            "uniform vec3 u_light, u_direct, u_ambient;\nout vec4 frag;\n"
            "void main() { vec4 t = texture(u_tex, v_uv);\n"
            "  float d = max(dot(normalize(v_normal), u_light), 0.0);\n"
            "  frag = vec4(t.rgb * (u_ambient + u_direct * d), t.a); }\n");
        gl.UseProgram(program);
        world = gl.GetUniformLocation(program, "u_world");
        kvMatrix view, proj;
        s.g.IdentityWVM();
        s.g.GetWVM(view);
        s.g.GetPM(proj);
        gl.UniformMatrix4fv(gl.GetUniformLocation(program, "u_view"), 1, GL_FALSE, view.m);
        gl.UniformMatrix4fv(gl.GetUniformLocation(program, "u_proj"), 1, GL_FALSE, proj.m);
        kvMatrix rotation = view;
        rotation.ClearTranslation();
        kvVector sun = kvVector(kvSunLight::Instance()).MulMatrix(rotation);
        sun.Normalize();
        float direct[4], ambient[4];
        kvShaderManager::Instance().LightColours(direct, ambient);
        const float light[3] = {sun.x, sun.y, sun.z};
        gl.Uniform3fv(gl.GetUniformLocation(program, "u_light"), 1, light);
        gl.Uniform3fv(gl.GetUniformLocation(program, "u_direct"), 1, direct);
        gl.Uniform3fv(gl.GetUniformLocation(program, "u_ambient"), 1, ambient);
        gl.Uniform1i(gl.GetUniformLocation(program, "u_tex"), 0);
        for (size_t i = 0; i < s.models.size(); ++i) add_tree(*s.models[i], s.placements[i]);
        texture = s.g.GlTexture(s.models[0]->GetMesh()->materials[0].texture[0]);
    }
    void add_tree(const kvModel& m, const kvMatrix& placement) {
        using raw_gl::gl;
        const kvMesh* mesh = m.GetMesh();
        Node n;
        kvMatrix model;
        m.GetModelMatrix(model);
        n.world = placement.Multiply(model);
        n.count = int(mesh->indices.size());
        gl.GenVertexArrays(1, &n.vao);
        gl.GenBuffers(2, n.buffers);
        gl.BindVertexArray(n.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, n.buffers[0]);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(kvVertex)), mesh->vertices.data(),
                      GL_STATIC_DRAW);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, n.buffers[1]);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * 2), mesh->indices.data(), GL_STATIC_DRAW);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 52, nullptr);
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 52, reinterpret_cast<void*>(12));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 52, reinterpret_cast<void*>(24));
        nodes.push_back(n);
        for (int c = 0; c < m.GetChildCount(); ++c) add_tree(*m.GetChild(c), placement);
    }
    ~RawMeshes() {
        using raw_gl::gl;
        for (Node& n : nodes) {
            gl.DeleteVertexArrays(1, &n.vao);
            gl.DeleteBuffers(2, n.buffers);
        }
        gl.DeleteProgram(program);
    }
    // The device's states for an opaque lit draw, set here so that raw GL
    // never inherits them: depth test less-or-equal with writes, no blending,
    // the game's back faces (clockwise on its top-down rows) culled.
    void draw() {
        using raw_gl::gl;
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_BLEND);
        gl.Enable(GL_CULL_FACE);
        gl.FrontFace(GL_CCW);
        gl.CullFace(GL_FRONT);
        gl.UseProgram(program);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        for (const Node& n : nodes) {
            gl.UniformMatrix4fv(world, 1, GL_FALSE, n.world.m);
            gl.BindVertexArray(n.vao);
            gl.DrawElements(GL_TRIANGLES, n.count, GL_UNSIGNED_SHORT, nullptr);
        }
    }
    struct Node {
        kvMatrix world;
        unsigned vao = 0, buffers[2] = {};
        int count = 0;
    };
    std::vector<Node> nodes;
    unsigned program = 0, texture = 0;
    int world = -1;
};

void raw_frame(Scene& s, RawMeshes& raw) {
    begin_frame(s.g);
    raw.draw();
    s.g.EndScene();
    platform::gl.Finish();
}

void BM_RawGLModels(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("no device");
    RawMeshes raw(s);
    raw_frame(s, raw);
    for (auto _ : state) raw_frame(s, raw);
    state.counters["models/s"] = benchmark::Counter(double(kModels) * state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(raw.nodes.size()) + " meshes");
}
BENCHMARK(BM_RawGLModels)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5)->Repetitions(5)->DisplayAggregatesOnly(true);

// One frame of each side read back: both must light the same pixels, or the
// ratio compares different work.
template <class Ours, class Raw>
bool same_pictures(benchmark::State& state, Scene& s, Ours ours, Raw raw) {
    ours();
    const std::vector<uint8_t> a = s.g.ReadPixels(0, 0, 640, 480);
    raw();
    const std::vector<uint8_t> b = s.g.ReadPixels(0, 0, 640, 480);
    return bench::require_same_picture(state, a, b);
}

// Ours and raw GL alternating under the same load: the ratio of the medians.
void BM_DrawModelsAgainstRawGL(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("no device");
    RawMeshes raw(s);
    if (!same_pictures(state, s, [&] { draw_models(s); }, [&] { raw_frame(s, raw); })) return;
    bench::paired_frames(
        state, [&] { draw_models(s); },
        [&] { raw_frame(s, raw); }, [] {});
}
BENCHMARK(BM_DrawModelsAgainstRawGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

void BM_LitQueueAgainstRawGL(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("no device");
    RawMeshes raw(s);
    if (!same_pictures(state, s, [&] { draw_queued_models(s); }, [&] { raw_frame(s, raw); })) return;
    bench::paired_frames(
        state, [&] { draw_queued_models(s); },
        [&] { raw_frame(s, raw); }, [] {});
}
BENCHMARK(BM_LitQueueAgainstRawGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// The HDR pass alone (a frame's world target measured, adapted, bloomed in
// three sizes and composed) against a raw two-target bloom of the same
// half-float scene: a bright pass with the horizontal blur into one
// half-size target, the vertical blur into the other, and the tone-mapped
// composition into the frame.
struct RawBloom {
    explicit RawBloom(Scene& s, unsigned scene_texture, int w, int h) : scene(scene_texture), width(w), height(h) {
        using raw_gl::gl;
        const char* quad =
            "#version 330 core\nin vec4 a_position;\nout vec2 pos;\n"
            "void main() { pos = a_position.xy; gl_Position = vec4(a_position.xy * 2.0 - 1.0, 0.0, 1.0); }\n";
        blur_h = raw_gl::compile(quad,
            "#version 330 core\nin vec2 pos;\nuniform sampler2D t0;\nuniform vec4 px;\nout vec4 frag;\n"
            "void main() { const float w[4] = float[4](0.266, 0.213, 0.110, 0.036); vec3 sum = vec3(0.0);\n"
            "  for (int k = -3; k <= 3; ++k) { vec3 c = texture(t0, pos + vec2(float(k) * px.x, 0.0)).rgb;\n"
            "    float l = dot(c, vec3(0.2125, 0.7154, 0.0721)); sum += c * max(l - 1.0, 0.0) / max(l, 1e-3) * w[abs(k)]; }\n"
            "  frag = vec4(sum, 1.0); }\n");
        blur_v = raw_gl::compile(quad,
            "#version 330 core\nin vec2 pos;\nuniform sampler2D t0;\nuniform vec4 px;\nout vec4 frag;\n"
            "void main() { const float w[4] = float[4](0.266, 0.213, 0.110, 0.036); vec3 sum = vec3(0.0);\n"
            "  for (int k = -3; k <= 3; ++k) sum += texture(t0, pos + vec2(0.0, float(k) * px.y)).rgb * w[abs(k)];\n"
            "  frag = vec4(sum, 1.0); }\n");
        compose = raw_gl::compile(quad,
            "#version 330 core\nin vec2 pos;\nuniform sampler2D t0, t1;\nuniform vec4 scale;\nout vec4 frag;\n"
            "void main() { vec2 uv = pos / scale.xy; vec3 c = texture(t0, uv).rgb + texture(t1, uv).rgb * 0.5;\n"
            "  frag = vec4(c / (1.0 + c) * 1.6, 1.0); }\n");
        raw_gl::unit_quad(&vao, &buffer);
        gl.GenTextures(2, targets);
        gl.GenFramebuffers(2, fbos);
        for (int i = 0; i < 2; ++i) {
            gl.BindTexture(GL_TEXTURE_2D, targets[i]);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w / 2, h / 2, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.BindFramebuffer(GL_FRAMEBUFFER, fbos[i]);
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets[i], 0);
        }
        const float px[4] = {2.0f / float(w), 2.0f / float(h), 0, 0};
        for (unsigned p : {blur_h, blur_v}) {
            gl.UseProgram(p);
            gl.Uniform1i(gl.GetUniformLocation(p, "t0"), 0);
            gl.Uniform4fv(gl.GetUniformLocation(p, "px"), 1, px);
        }
        gl.UseProgram(compose);
        gl.Uniform1i(gl.GetUniformLocation(compose, "t0"), 0);
        gl.Uniform1i(gl.GetUniformLocation(compose, "t1"), 1);
        const float scale[4] = {float(w) / float(s.g.width), float(h) / float(s.g.height), 0, 0};
        gl.Uniform4fv(gl.GetUniformLocation(compose, "scale"), 1, scale);
    }
    ~RawBloom() {
        using raw_gl::gl;
        gl.DeleteFramebuffers(2, fbos);
        gl.DeleteTextures(2, targets);
        gl.DeleteBuffers(1, &buffer);
        gl.DeleteVertexArrays(1, &vao);
        for (unsigned p : {blur_h, blur_v, compose}) gl.DeleteProgram(p);
    }
    // Composes into the target bound now (the device's back buffer).
    void draw(int screen_width, int screen_height) {
        using raw_gl::gl;
        GLint frame = 0;
        gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frame);
        gl.BindVertexArray(vao);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_BLEND);
        gl.Viewport(0, 0, width / 2, height / 2);
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
        gl.UseProgram(blur_h);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, scene);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbos[1]);
        gl.UseProgram(blur_v);
        gl.BindTexture(GL_TEXTURE_2D, targets[0]);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(frame));
        gl.Viewport(0, 0, screen_width, screen_height);
        gl.UseProgram(compose);
        gl.BindTexture(GL_TEXTURE_2D, scene);
        gl.ActiveTexture(GL_TEXTURE1);
        gl.BindTexture(GL_TEXTURE_2D, targets[1]);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.ActiveTexture(GL_TEXTURE0);
    }
    unsigned scene = 0, vao = 0, buffer = 0, targets[2] = {}, fbos[2] = {};
    unsigned blur_h = 0, blur_v = 0, compose = 0;
    int width = 0, height = 0;
};

void BM_HdrPassAgainstRawBloom(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("no device");
    kvShaderManager& m = kvShaderManager::Instance();
    hdr_off = 0;
    m.CreateHdrTargets();
    if (hdr_off || !m.float_hdr) return state.SkipWithError("no half-float targets");
    // The HDR target holds a drawn frame (a lit model grid) for both sides.
    s.g.BeginScene();
    m.BeginHdr();
    s.g.Clear(3);
    s.g.IdentityWVM();
    for (size_t i = 0; i < s.models.size(); ++i) {
        s.g.SetMWM(s.placements[i]);
        s.models[i]->Draw(true, true, 2.0f, 0, false);
    }
    m.EndHdr(1.2f);
    s.g.EndScene();
    RawBloom raw(s, s.g.GlTexture(m.scene_texture), m.hdr.width, m.hdr.height);
    const auto ours = [&] {
        s.g.BeginScene();
        m.BeginHdr();
        m.EndHdr(1.2f);
        s.g.EndScene();
        platform::gl.Finish();
    };
    const auto theirs = [&] {
        raw.draw(s.g.width, s.g.height);
        platform::gl.Finish();
    };
    if (same_pictures(state, s, ours, theirs)) bench::paired_frames(state, ours, theirs, [] {});
    m.ReleaseHdrTargets();
    hdr_off = 1;
    m.CreateHdrTargets();
}
BENCHMARK(BM_HdrPassAgainstRawBloom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

}  // namespace
