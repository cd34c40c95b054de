// The console device with a memory of what model drawing asked of it: indexed
// draws with the world matrix and the materials' opacities at the time,
// textures bound, quads queued, and 256 x 1 lockable textures.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/gfx/gfx_con.h"
#include "engine/model/mesh.h"
#include "engine/model/seams.h"

// Stands in for the console device while model drawing is tested. Construction installs it as
// g_gfx and selects a 640 x 480 viewport; the overridden calls then append to public lists or bump
// a counter, which the test reads and clears itself. DrawIndexedFVF goes through DrawIndexed, so
// both kinds of indexed draw land in draws. CreateTexture and LockTexture share the textures map,
// so texels written under a lock can be read back by id.
class RecordingGfx : public GfxCon {
public:
    struct Draw {
        int vertex_buffer, start_index, primitives;
        kvMatrix world;
        bool in_special_pass;
    };
    struct Quad {
        int texture;
        bool additive;
        kvVector corners[4];
        float uv[8];
    };

    RecordingGfx() {
        g_gfx = this;
        GfxViewport v;
        v.width = 640, v.height = 480, v.fov = 60, v.znear = 1, v.zfar = 10000;
        SetViewport(0, v);
        SelectViewport(0);
    }
    ~RecordingGfx() override {
        // Unhook only itself: a device installed later keeps its place.
        if (g_gfx == this) g_gfx = nullptr;
    }

    void DrawIndexed(int vb, int, int, int, int start_index, int primitives, int, int) override {
        kvMatrix world;
        // Read the matrix now, since the next node drawn may replace it.
        GetMWM(world);
        draws.push_back({vb, start_index, primitives, world, special_open});
        // opacities grows only while a mesh is watched, so its entries line up with draws only if
        // watched was set before the first draw.
        if (watched) {
            std::vector<float> o;
            for (const kvMaterial& m : watched->materials) o.push_back(m.opacity);
            opacities.push_back(o);
        }
    }
    void DrawIndexedFVF(int vb, int min_index, int count, int ib, int start, int primitives, int type) override {
        DrawIndexed(vb, min_index, count, ib, start, primitives, type, 0);
    }
    void DrawUserPrimitiveA(const void*, int, int, std::uint32_t, int) override { ++user_draws; }
    void SetTexture(int texture, int stage) override { bound.push_back({texture, stage}); }
    int LoadTexture(const char* file, int, unsigned, int, int) override {
        loaded.push_back(file);
        // The name is pushed first, so ids start at 101, apart from the first hundred ids of
        // CreateTexture, which start at 1. Loading one name twice gives two ids.
        return 100 + int(loaded.size());
    }
    int CreateTexture(int, int, const char* name, int format, unsigned) override {
        created.push_back(name ? name : "");
        const int id = int(created.size());
        textures[id].format = format;
        // Room for 256 texels of four bytes whatever size was asked for, matching the pitch of
        // 1024. Texels nobody writes keep reading 0x11.
        textures[id].bytes.assign(256 * 4, 0x11);
        return id;
    }
    void* LockTexture(int texture, int* format, int* pitch) override {
        auto it = textures.find(texture);
        // Ids handed out by LoadTexture have no entry here; on null, format and pitch stay
        // untouched.
        if (it == textures.end()) return nullptr;
        *format = it->second.format;
        *pitch = 1024;
        return it->second.bytes.data();
    }
    void QueueQuad(kvMatrix, int texture, bool alpha_blend, bool, const kvVector corners[4], const float uv[8]) override {
        Quad q{texture, alpha_blend, {corners[0], corners[1], corners[2], corners[3]}, {}};
        std::copy(uv, uv + 8, q.uv);
        quads.push_back(q);
    }
    bool Is3D() override { return is_3d; }
    float GetPixelShaderVersion() override { return pixel_shaders; }

    struct Texture {
        int format = 21;
        std::vector<uint8_t> bytes;
    };
    std::vector<Draw> draws;
    std::vector<std::vector<float>> opacities;
    // Borrowed, so the mesh must outlive the draws recorded while it is set.
    const kvMesh* watched = nullptr;
    std::vector<std::pair<int, int>> bound;
    std::vector<std::string> loaded, created;
    std::map<int, Texture> textures;
    std::vector<Quad> quads;
    int user_draws = 0;
    bool is_3d = false;
    float pixel_shaders = 2.0f;
    bool special_open = false;
};

// Model seams back to empty around a test.
struct SeamsGuard {
    // Copies the seams as they stand; the destructor puts the copy back even when an ASSERT leaves
    // the test early.
    SeamsGuard() : saved(model_seams()) {}
    ~SeamsGuard() { model_seams() = saved; }
    ModelSeams saved;
};
