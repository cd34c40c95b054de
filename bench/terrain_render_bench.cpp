// The terrain renderer on the hardware device (llvmpipe), on the basic
// terrain set's TERRA at view radius 25 with the full detail passes:
// - a surface frame (grid batches through both blend targets, the depth
//   pass, the blend and the detail patches) against a raw GL program drawing
//   the same vertex and index data with one texture on the sky's clear
//   colour (the frame's fog colour), alternating under the
//   same load (bench/paired_frames.h): the ratio of the medians;
// - a grid rebuild after the viewer moves k cells, with the cells it built:
//   the time per cell changed should stay flat as k grows (linear cost).
// Run headless: SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=true.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/paired_frames.h"
#include "bench/same_picture.h"
#include "bench/shipped_programs.h"
#include "bench/raw_gl_draws.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/math/placement.h"
#include "scene/shader_manager.h"
#include "scene/sun_light.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/craters.h"
#include "scene/terrain/planet_types.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/patch_grid.h"
#include "scene/terrain/render/shader_set.h"
#include "scene/terrain/render/surface_scene.h"
#include "scene/terrain/render/terrain_render.h"
#include "scene/terrain/render/terrain_renderer.h"
#include "scene/terrain/scene_templates.h"
#include "scene/terrain/site_load.h"
#include "scene/terrain/viewer.h"
#include "shell/files/vfs.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/terrain_writers.h"

namespace {

struct Site {
    Site() {
        test_support::terrain_files files = test_support::basic_terrain_files();
        files.raw.merge(test_support::basic_terrain_textures());
        test_support::write_terrain_files(dir.path(), files);
        fs_init();
        g.SetMode(true, 640, 480, 32);
        ok = g.CreateDevice(nullptr, nullptr) == 1;
        g_gfx = &g;
        g.SetKeepTexturesLoaded(true);
        GfxViewport v;
        v.width = 640, v.height = 480, v.fov = 60, v.znear = 0.6f, v.zfar = 200000;
        g.SetViewport(0, v);
        g.SelectViewport(0);
        kvShaderManager::Instance().OnDeviceCreated();
        kvSunLight::Instance().SetDirection(kvVector(0.3f, 0.2f, 0.9f));
        pte2InitState();
        pte2LoadObjects();
        pte2LoadScenes();
        pte2LoadPlanetTypes();
        pte2LoadCraterProfiles();
        pte2LoadSite("TERRA", 1);
        pte_state.view_radius = 25;
        place(-5000, 3000);
        uint8_t pending = 1;
        draw_surface_frame(nullptr, view, &pending);
    }
    ~Site() {
        pte2StopRenderer();
        pte4UnloadShaders();
        kvShaderManager::Instance().ReleaseShaders();
        g.ReleaseDevice();
        g_gfx = nullptr;
        fs_shutdown();
    }
    void place(double x, double y) {
        const double half = pte_half();
        pte2SetViewer(half + y, 1000.0, half - x);
        const double z = pte_state.ground_height + 60.0;
        pte2SetViewer(half + y, z, half - x);
        camera_position = vec3d(x, y, z);
        const float rows[9] = {0, 1, 0, 0.34f, 0, 0.94f, 0.94f, 0, -0.34f};
        for (int i = 0; i < 9; ++i) view.axes.m[i] = rows[i];
    }
    test_support::ScratchDir dir;
    GfxD3D g;
    bool ok = false;
    placement view;
};

Site& site() {
    static Site s;
    return s;
}

void surface_frame(Site& s) {
    uint8_t pending = 1;
    s.g.BeginScene();
    draw_surface_frame(nullptr, s.view, &pending);
    s.g.EndScene();
    platform::gl.Finish();
}

// The grid's vertices and the batches' indices as the last rebuild wrote
// them, drawn by one program with one ground texture under the same matrices.
struct RawGround {
    explicit RawGround(Site& s) {
        using raw_gl::gl;
        program = raw_gl::compile(
            "#version 330 core\nin vec3 a_position;\nin vec3 a_normal;\nin vec4 a_colour;\nin vec2 a_tex0;\n"
            "uniform mat4 u_wvp;\nout vec2 v_uv;\nout float v_light;\n"
            "void main() { vec4 clip = vec4(a_position, 1.0) * u_wvp; clip.y = -clip.y; gl_Position = clip;\n"
            "  v_light = 0.2 + max(dot(a_normal, vec3(0.3, 0.2, 0.9)), 0.0); v_uv = a_tex0; }\n",
            "#version 330 core\nin vec2 v_uv;\nin float v_light;\nuniform sampler2D u_tex;\nout vec4 frag;\n"
            "void main() { frag = vec4(texture(u_tex, v_uv).rgb * v_light, 1.0); }\n");
        const terrain_render_state& t = terrain_render;
        count = t.indices_written;
        gl.GenVertexArrays(1, &vao);
        gl.GenBuffers(2, buffers);
        gl.BindVertexArray(vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(ground_vertex) * size_t(t.vertices_written)),
                      t.buffer_vertices, GL_STATIC_DRAW);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(2 * size_t(count)), t.buffer_indices, GL_STATIC_DRAW);
        const int stride = int(sizeof(ground_vertex));
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(28));
        kvMatrix B, proj;
        terrain_view_matrix(B, s.view, true);
        s.g.GetPM(proj);
        const kvMatrix wvp = proj.Multiply(B);
        kvMatrix t_wvp;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) t_wvp.m[4 * r + c] = wvp.m[4 * c + r];
        gl.UseProgram(program);
        gl.UniformMatrix4fv(gl.GetUniformLocation(program, "u_wvp"), 1, GL_FALSE, t_wvp.m);
        gl.Uniform1i(gl.GetUniformLocation(program, "u_tex"), 0);
        texture = s.g.GlTexture(pte_state.ground_textures[1].texture);
        sky = surface_fog_for(pte_state.viewer_y).colour | 0xFF000000u;
    }
    ~RawGround() {
        using raw_gl::gl;
        gl.DeleteVertexArrays(1, &vao);
        gl.DeleteBuffers(2, buffers);
        gl.DeleteProgram(program);
    }
    void frame(Site& s) {
        using raw_gl::gl;
        s.g.SetClearValue(1, &sky);
        s.g.BeginScene();
        s.g.Clear(3);
        gl.UseProgram(program);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        gl.BindVertexArray(vao);
        gl.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
        s.g.EndScene();
        gl.Finish();
    }
    unsigned program = 0, vao = 0, buffers[2] = {}, texture = 0;
    int count = 0;
    uint32_t sky = 0;  // what the surface frame clears to: its fog's colour
};

void BM_SurfaceFrameAgainstRawGL(benchmark::State& state) {
    Site& s = site();
    if (!s.ok) return state.SkipWithError("no device");
    if (!bench::shipped_programs_found(state, {"pte4_TerrainBlend.fx", "pte4_fadeTerrain_2_0.vsh", "sky.fx", "water.fx"}))
        return;
    RawGround raw(s);
    surface_frame(s);
    const std::vector<uint8_t> ours = s.g.ReadPixels(0, 0, 640, 480);
    raw.frame(s);
    const std::vector<uint8_t> theirs = s.g.ReadPixels(0, 0, 640, 480);
    if (!bench::require_same_picture(state, ours, theirs, 0.001, raw.sky & 0xFFFFFFu)) return;
    bench::paired_frames(state, [&] { surface_frame(s); }, [&] { raw.frame(s); }, [] {});
    state.SetLabel(std::to_string(terrain_render.grid_rows) + "^2 grid vertices, " +
                   std::to_string(terrain_render.indices_written / 3) + " triangles");
}
BENCHMARK(BM_SurfaceFrameAgainstRawGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// One rebuild after a move of k cells east and back, alternating, so the
// viewer stays put on average; the cells the cell grid built per rebuild.
void BM_GridRebuild(benchmark::State& state) {
    Site& s = site();
    if (!s.ok) return state.SkipWithError("no device");
    const float step = 800.0f * float(state.range(0));
    float direction = 1.0f;
    const long cells_before = pte_state.cells_built;
    for (auto _ : state) {
        pte2MoveViewer(direction * step, 0.0f, 0.0f);
        pte2UpdateTerrain(false);
        direction = -direction;
    }
    const double cells = double(pte_state.cells_built - cells_before) / double(state.iterations());
    state.counters["cells_per_rebuild"] = cells;
    state.counters["us_per_cell"] =
        benchmark::Counter(cells * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GridRebuild)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
