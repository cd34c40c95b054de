// Models preloaded by the loader thread of the hardware device: the meshes'
// buffers and textures are made into GL objects by the window thread and
// draw; the window thread keeps using the device's tables meanwhile.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/model_preloader.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "engine/model/model_prototypes.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/writers/model_writer.h"

namespace {

// The device with the models subsystem's preloader of its own.
struct PreloadingDevice : D3DDevice {
    PreloadingDevice() {
        set_prototype_preloader(&preloader);
        install_model_preloader_steps();
        device->SetModelPreloader(preloader);
    }
    ~PreloadingDevice() {
        device->StopLoaders();
        set_prototype_preloader(nullptr);
    }
    void preload() {
        remount();
        device->StartLoaders("Assets/", false);
        device->StartLoaders("Assets/", false);  // returns when every model is in
    }
    GfxModelPreloader preloader;
};

// A unit quad at x, y 0-1 whose one material names `texture`.
std::string quad_model(const std::string& name, const std::string& texture) {
    test_support::ModelSpec spec;
    spec.root.mesh = test_support::quad_strip_mesh(name, 1);
    spec.root.mesh.materials[0].textures[0] = texture;
    return test_support::write_model(spec);
}

std::vector<uint8_t> solid_rgba(uint32_t rgba, int pixels) {
    std::vector<uint8_t> px;
    for (int i = 0; i < pixels; ++i)
        for (int shift : {24, 16, 8, 0}) px.push_back(uint8_t(rgba >> shift));
    return px;
}

}  // namespace

TEST(ModelPreloadD3D, PreloadedMeshDrawsWithItsTexture) {
    PreloadingDevice d;
    d.dir.write("Assets/Plate.3D", quad_model("plate", "red.tga"));
    d.dir.write("red.tga", test_support::tga_file(2, 2, solid_rgba(0xff0000ff, 4)));
    d.preload();
    GfxD3D& g = *d.device;

    kvModel model("plate.3D", nullptr, false);  // a copy of the prototype
    const kvMesh* mesh = model.GetMesh();
    ASSERT_NE(mesh, nullptr);
    const int vb = mesh->vertex_buffer, ib = mesh->index_buffer, texture = mesh->materials[0].texture[0];
    ASSERT_GE(vb, 0);
    ASSERT_GE(ib, 0);
    ASSERT_GE(texture, 0);
    // The texture streams on first use; the world set-up's wait drains the queue.
    g.SetTexture(texture, 0);
    g.StartLoaders(nullptr, true);

    const uint32_t black = 0xff000000;
    g.SetClearValue(1, &black);
    g.BeginScene();
    g.Clear(3);
    g.SetState(GfxState_ZEnable, 0);
    g.SetState(GfxState_CullMode, 1);
    g.SetState(GfxState_Lighting, 0);
    g.SetTexture(texture, 0);
    // Identity matrices: the quad covers the top right quarter of the target.
    g.IdentityPM();
    g.IdentityWVM();
    g.IdentityMWM();
    g.DrawIndexed(vb, 0, g.GetVertexBufferCount(vb), ib, 0, g.GetIndexBufferCount(ib) / 3, 4, 0);
    g.EndScene();
    EXPECT_TRUE(near_colour(d.pixel(48, 12), 0xffff0000));
    EXPECT_TRUE(near_colour(d.pixel(16, 36), black));
}

// The window thread loads, finds, creates and frees textures and buffers while
// the loader builds models that share a texture; every reference is counted
// once and every preloaded buffer holds its mesh.
TEST(ModelPreloadD3D, WindowThreadUsesTheTablesWhileModelsLoad) {
    PreloadingDevice d;
    constexpr int kModels = 24;
    for (int i = 0; i < kModels; ++i)
        d.dir.write("Assets/m" + std::to_string(100 + i) + ".3D", quad_model("m" + std::to_string(i), "shared.tga"));
    d.dir.write("shared.tga", test_support::tga_file(1, 1, solid_rgba(0x00ff00ff, 1)));
    d.remount();
    GfxD3D& g = *d.device;
    g.StartLoaders("Assets/", false);

    int window_loads = 0;
    std::vector<int> kept;
    while (!d.preloader.done() || window_loads < 8) {
        const int shared = g.LoadTexture("shared.tga", 0, 0x80, 0, 0);
        ASSERT_GE(shared, 0);
        ++window_loads;
        EXPECT_EQ(g.FindTexture("SHARED.TGA", false, 0, 0, 0x80), shared);
        const int blank = g.CreateTexture(4, 4, "scratch", 21, 1);
        const int vb = g.CreateVertexBuffer(3, 0, 0, 0);
        const int ib = g.CreateIndexBuffer(3);
        if (void* p = g.LockVertexBuffer(vb, 0, 3, 0, false)) std::memset(p, 0, 3 * 16);
        g.UnlockVertexBuffer(vb);
        g.FlushStates();
        g.FreeTexture(blank);
        g.FreeVertexBuffer(vb);
        g.FreeIndexBuffer(ib);
        kept.push_back(shared);
    }
    g.StartLoaders("Assets/", false);

    auto hold = d.preloader.lock();
    ASSERT_EQ(d.preloader.loaded().size(), size_t(kModels));
    const int shared = g.FindTexture("shared.tga", false, 0, 0, 0x80);
    ASSERT_GE(shared, 0);
    EXPECT_EQ(g.GetTextureRecord(shared)->refs, kModels + window_loads);
    for (const kvModel* m : d.preloader.loaded()) {
        const kvMesh* mesh = m->GetMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->materials[0].texture[0], shared);
        EXPECT_EQ(g.GetVertexBufferCount(mesh->vertex_buffer), 4);
        EXPECT_EQ(g.GetIndexBufferCount(mesh->index_buffer), 6);
    }
    for (int id : kept) g.FreeTexture(id);
    EXPECT_EQ(g.GetTextureRecord(shared)->refs, kModels);
}
