// The hardware device with a perspective viewport, one sun light and the
// skinned mesh renderer's program (shipped beside the test program).
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/draw/skinned_mesh_renderer.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/writers/model_writer.h"

struct DrawingDevice : D3DDevice {
    static constexpr int kWidth = 64, kHeight = 48;
    DrawingDevice() : D3DDevice(kWidth, kHeight) {
        SkinnedMeshRenderer::Instance().Init();
        GfxViewport v;
        v.width = kWidth, v.height = kHeight, v.fov = 60, v.znear = 0.5f, v.zfar = 100;
        device->SetViewport(0, v);
        device->SelectViewport(0);
        sun = device->CreateLight();
        device->SetLightType(sun, 3);
        device->SetLightDirection(sun, kvVector(0.4f, -0.3f, 1.0f));
        device->SetLightDiffuse(sun, 0xffffffff);
        device->SetLightAmbient(sun, 0xff303030);
        device->EnableLight(sun, true);
    }
    ~DrawingDevice() {
        models.clear();
        SkinnedMeshRenderer::Instance().Release();
    }
    kvModel* load(const std::string& file, const test_support::ModelSpec& spec) {
        dir.write(file, test_support::write_model(spec));
        remount();
        models.push_back(std::make_unique<kvModel>(file.c_str(), nullptr, true));
        return models.back().get();
    }
    void begin_frame() {
        const uint32_t black = 0xff000000;
        device->SetClearValue(1, &black);
        device->BeginScene();
        device->Clear(3);
        device->IdentityWVM();
        device->IdentityMWM();
    }
    // Pixels whose colour is not the black background, in [x0, x1) x [y0, y1).
    int lit(int x0, int y0, int x1, int y1) {
        int n = 0;
        const auto px = device->ReadPixels(0, 0, kWidth, kHeight);
        for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) {
                const uint8_t* p = &px[size_t(y * kWidth + x) * 4];
                n += (p[0] | p[1] | p[2]) > 8 ? 1 : 0;
            }
        return n;
    }
    // Screen x of a point of the world (MWM identity).
    float screen_x(const kvVector& world) {
        device->PushMWM();
        device->IdentityMWM();
        kvVector s;
        device->Project(s, world);
        device->PopMWM();
        return s.x;
    }

    int sun = -1;
    std::vector<std::unique_ptr<kvModel>> models;
};

// The writer's strips wind their faces away from a camera looking down +z;
// turned round, they face it under the device's default culling.
inline test_support::MeshSpec facing_camera(test_support::MeshSpec m) {
    for (auto& f : m.faces) {
        std::swap(f.vertex[1], f.vertex[2]);
        std::swap(f.texcoord[1], f.texcoord[2]);
    }
    return m;
}

inline std::vector<uint8_t> checker_rgba(uint32_t a, uint32_t b) {
    std::vector<uint8_t> px;
    for (uint32_t c : {a, b, b, a})
        for (int shift : {24, 16, 8, 0}) px.push_back(uint8_t(c >> shift));
    return px;
}
