// The terrain renderer on the basic terrain set: the files (with the
// generated textures) in a scratch tree, the engine's tables and TERRA's
// site loaded, and a camera placed over the ground. A recording console
// device keeps the frame's trace; the hardware device on Mesa gives pixels.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx_con.h"
#include "engine/gfx/math/placement.h"
#include "scene/shader_manager.h"
#include "scene/world_pass.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/craters.h"
#include "scene/terrain/planet_types.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/device_states.h"
#include "scene/terrain/render/shader_set.h"
#include "scene/terrain/render/terrain_render.h"
#include "scene/terrain/render/terrain_renderer.h"
#include "scene/terrain/scene_templates.h"
#include "scene/terrain/site_load.h"
#include "scene/terrain/viewer.h"
#include "platform/message_box.h"
#include "shell/files/vfs.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/terrain_writers.h"

// The console device (no programs: it has no 3D) with a memory of what the
// terrain asked of it. What the frame asked of the device, in order: "A" render targets
// begun (target A of the shader set, else "T<id>"), "end", "clear<flags>",
// "draw<vertex buffer>", "fan", "colour<mask>" device colour writes.
class TraceGfx : public GfxCon {
public:
    TraceGfx() {
        width = 320;
        height = 240;
        g_gfx = this;
        GfxViewport v;
        v.width = 320, v.height = 240, v.fov = 60, v.znear = 0.6f, v.zfar = 200000;
        SetViewport(0, v);
        SelectViewport(0);
        device_render_state_hook = [](int state, uint32_t value) {
            if (state == 168 && current) current->trace.push_back("colour" + std::to_string(value));
        };
        current = this;
    }
    ~TraceGfx() override {
        device_render_state_hook = nullptr;
        current = nullptr;
        if (g_gfx == this) g_gfx = nullptr;
    }
    bool BeginRenderToTexture(int texture, bool) override {
        const pte4_shaders& s = pte4GetShaders();
        trace.push_back(texture == s.target_a ? "A" : "T" + std::to_string(texture));
        return true;
    }
    bool EndRenderToTexture() override {
        trace.push_back("end");
        return true;
    }
    int Clear(unsigned flags) override {
        trace.push_back("clear" + std::to_string(flags));
        return 0;
    }
    void DrawIndexed(int vb, int, int vertices, int, int first, int primitives, int, int) override {
        trace.push_back("draw" + std::to_string(vb));
        draws.push_back({vb, vertices, first, primitives});
    }
    void DrawVertexBuffer(int vb, int, int, int, bool) override { trace.push_back("quad" + std::to_string(vb)); }
    // Fans keep the largest vertex alpha they were drawn with.
    void DrawUserPrimitiveA(const void* vertices, int, int stride, std::uint32_t, int) override {
        trace.push_back("fan");
        uint32_t top = 0;
        for (int k = 0; k < 4; ++k) {
            uint32_t colour;
            std::memcpy(&colour, static_cast<const uint8_t*>(vertices) + k * stride + 12, 4);
            top = std::max(top, colour >> 24);
        }
        fan_alphas.push_back(top);
    }
    int LoadTexture(const char* file, int format, unsigned flags, int, int) override {
        loads.push_back(file);
        load_formats.push_back(format);
        (void)flags;
        return next_texture++;
    }
    int CreateTexture(int, int, const char*, int, unsigned) override { return next_texture++; }
    void FreeTexture(int texture) override { freed.push_back(texture); }
    // Every texture locks as one 256 x 256 image of `lock_format` (32-bit
    // pixels for formats 21 and 22, 16-bit otherwise).
    void* LockTexture(int, int* format, int* pitch) override {
        *format = lock_format;
        *pitch = lock_format == 21 || lock_format == 22 ? 1024 : 512;
        pixels.resize(256 * 1024);
        return pixels.data();
    }
    int GetTextureWidth(int) override { return 256; }
    int GetTextureHeight(int) override { return 256; }
    uint32_t texel(int row, int column) const {
        uint32_t v;
        std::memcpy(&v, &pixels[static_cast<size_t>(row * 1024 + column * 4)], 4);
        return v;
    }

    struct Draw {
        int vertex_buffer, vertex_count, first_index, triangles;
    };
    std::vector<std::string> trace;
    std::vector<Draw> draws;
    std::vector<uint32_t> fan_alphas;
    std::vector<std::string> loads;
    std::vector<int> load_formats;
    std::vector<int> freed;
    int next_texture = 100;
    int lock_format = 21;
    std::vector<uint8_t> pixels;
    static inline TraceGfx* current = nullptr;
};

inline int count_of(const std::vector<std::string>& trace, const std::string& what) {
    int n = 0;
    for (const std::string& t : trace) n += t == what ? 1 : 0;
    return n;
}

// The engine with TERRA loaded; the device is made by the test first.
class SiteFixture {
public:
    explicit SiteFixture(const test_support::terrain_files& files = with_textures()) {
        pte2InitState();
        pte4UnloadShaders();
        platform::set_message_box_handler([this](const std::string& title, const std::string& text) {
            boxes.push_back(title + ": " + text);
        });
        test_support::write_terrain_files(dir.path(), files);
        fs_init();
        pte2LoadObjects();
        pte2LoadScenes();
        pte2LoadPlanetTypes();
        pte2LoadCraterProfiles();
        pte2LoadSite("TERRA", 1);
        terrain_render.reset();
    }
    ~SiteFixture() {
        pte2StopRenderer();
        pte4UnloadShaders();
        platform::set_message_box_handler({});
        fs_shutdown();
    }
    static test_support::terrain_files with_textures() {
        test_support::terrain_files f = test_support::basic_terrain_files();
        f.raw.merge(test_support::basic_terrain_textures());
        return f;
    }

    // Puts the engine's viewer and the world camera at the world point,
    // looking along world x, pitched down by the angle (degrees).
    void place_camera(double x, double y, double height_above_ground, float pitch_degrees) {
        const double half = pte_half();
        pte2SetViewer(half + y, 1000.0, half - x);
        const double z = pte_state.ground_height + height_above_ground;
        pte2SetViewer(half + y, z, half - x);
        camera_position = vec3d(x, y, z);
        const float p = pitch_degrees * 3.14159265f / 180.0f;
        placement view;
        const float rows[9] = {0, 1, 0, std::sin(p), 0, std::cos(p), std::cos(p), 0, -std::sin(p)};
        for (int i = 0; i < 9; ++i) view.axes.m[i] = rows[i];
        view.origin = vec3d{};
        camera = view;
    }

    test_support::ScratchDir dir;
    std::vector<std::string> boxes;
    placement camera;
};
