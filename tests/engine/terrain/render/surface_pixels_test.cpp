// The surface frame on the hardware device (Mesa): the ground is drawn in the
// lower half of the view, lit and textured, not one flat colour.
#include <gtest/gtest.h>

#include <set>

#include "engine/terrain/render/surface_scene.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/engine/terrain/render/render_fixture.h"

namespace {

// Draws one frame of the ground through the device and reads pixels back to see that its colour
// varies. The constructor readies the viewport and the shaders; the test then places a camera,
// draws between BeginScene and EndScene, and samples the lower part of the picture.
struct SurfacePixels : ::testing::Test {
    SurfacePixels() : device(160, 120) {
        // device is a member, so it is already built when this body uses g_gfx.
        GfxViewport v;
        v.width = 160, v.height = 120, v.fov = 60, v.znear = 0.6f, v.zfar = 200000;
        g_gfx->SetViewport(0, v);
        g_gfx->SelectViewport(0);
        kvShaderManager::Instance().OnDeviceCreated();
    }
    D3DDevice device;
};

TEST_F(SurfacePixels, TheGroundBelowTheHorizonIsShadedAndTextured) {
    ASSERT_NE(device.created, -1);
    SiteFixture site;
    site.place_camera(-5000, 3000, 60, 20);
    std::printf("viewer_y %f ground %f cell %f cam %f %f %f tile %d %d cell %d %d origin %d %d\n", pte_state.viewer_y, pte_state.ground_height,
                pte_state.cells[pte_state.grid_origin_x][pte_state.grid_origin_z].height, camera_position.x, camera_position.y,
                camera_position.z, pte_state.tile_x, pte_state.tile_z, pte_state.viewer_cell_x, pte_state.viewer_cell_z,
                pte_state.grid_origin_x, pte_state.grid_origin_z);
    uint8_t pending = 1;
    g_gfx->BeginScene();
    draw_surface_frame(nullptr, site.camera, &pending);
    g_gfx->EndScene();
    std::set<uint32_t> below;
    // Ten rows of twenty columns give 200 samples from y = 80 down. The mask drops the top byte,
    // so a difference there does not count as another colour.
    for (int y = 80; y < 120; y += 4)
        for (int x = 0; x < 160; x += 8) below.insert(device.pixel(x, y) & 0xFFFFFF);
    {
        FILE* f = std::fopen("/tmp/tr_px.ppm", "wb");
        std::fprintf(f, "P6 160 120 255\n");
        const auto px = device.device->ReadPixels(0, 0, 160, 120);
        // A pixel is four bytes here, and PPM takes three, so the fourth is left out.
        for (int i = 0; i < 160 * 120; ++i) std::fwrite(&px[size_t(i) * 4], 1, 3, f);
        std::fclose(f);
    }
    std::printf("sky %08x ground %08x %08x\n", device.pixel(80, 5), device.pixel(80, 100), device.pixel(20, 110));
    EXPECT_GT(below.size(), 8u) << "the ground is one flat colour";
}

}  // namespace
