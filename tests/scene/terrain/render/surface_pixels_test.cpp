// The surface frame on the hardware device (Mesa): the ground fills the view
// below the horizon, lit and textured, and a rebuild of the grid after a long
// move leaves the same picture when the viewer comes back. The terrain map
// shows the cells' colours round the viewer, one a pixel.
#include <gtest/gtest.h>

#include <set>

#include "scene/sun_light.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/bridge/terrain_map.h"
#include "scene/terrain/render/surface_scene.h"
#include "scene/terrain/render/terrain_textures.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/scene/terrain/render/render_fixture.h"

namespace {

struct SurfacePixels : ::testing::Test {
    SurfacePixels() : device(160, 120) {
        GfxViewport v;
        v.width = 160, v.height = 120, v.fov = 60, v.znear = 0.6f, v.zfar = 200000;
        g_gfx->SetViewport(0, v);
        g_gfx->SelectViewport(0);
        kvShaderManager::Instance().OnDeviceCreated();
        kvSunLight::Instance().SetDirection(kvVector(0.3f, 0.2f, 0.9f));
    }
    ~SurfacePixels() override {
        site.reset();
        kvShaderManager::Instance().ReleaseShaders();
    }
    std::vector<uint8_t> frame(double x, double y) {
        site->place_camera(x, y, 60, 20);
        uint8_t pending = 1;
        g_gfx->BeginScene();
        draw_surface_frame(nullptr, site->camera, &pending);
        g_gfx->EndScene();
        return device.device->ReadPixels(0, 0, 160, 120);
    }
    static uint32_t at(const std::vector<uint8_t>& px, int x, int y) {
        const uint8_t* p = &px[static_cast<size_t>((y * 160 + x) * 4)];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    D3DDevice device;
    std::unique_ptr<SiteFixture> site = std::make_unique<SiteFixture>();
};

TEST_F(SurfacePixels, TheGroundBelowTheHorizonIsShadedAndTextured) {
    ASSERT_NE(device.created, -1);
    const std::vector<uint8_t> px = frame(-5000, 3000);
    std::set<uint32_t> below;
    int fog = 0;
    for (int y = 80; y < 120; y += 2)
        for (int x = 0; x < 160; x += 4) {
            const uint32_t c = at(px, x, y);
            below.insert(c);
            fog += c == 0xA0B4C8 ? 1 : 0;
        }
    EXPECT_GT(below.size(), 20u) << "the ground is one flat colour";
    EXPECT_EQ(fog, 0) << "the fog's clear colour shows through the ground";
}

TEST_F(SurfacePixels, ARebuildAfterALongMoveLeavesNoSeamInTheGround) {
    ASSERT_NE(device.created, -1);
    // Rows of the lower part that are all ground: no pixel of the fog's clear
    // colour (a gap between the grid's cells or its patches shows it).
    const auto ground_rows = [](const std::vector<uint8_t>& px) {
        int rows = 0;
        for (int y = 70; y < 120; ++y) {
            bool ground = true;
            for (int x = 0; x < 160; ++x) ground = ground && at(px, x, y) != 0xA0B4C8;
            rows += ground ? 1 : 0;
        }
        return rows;
    };
    const std::vector<uint8_t> before = frame(-5000, 3000);
    const long rebuilds = terrain_render.rebuilds;
    const int cells = static_cast<int>(pte_state.cells_built);
    const std::vector<uint8_t> after = frame(-5000 + 19200, 3000);
    EXPECT_GT(terrain_render.rebuilds, rebuilds);
    EXPECT_GT(static_cast<int>(pte_state.cells_built), cells) << "the cells came into view were built";
    EXPECT_EQ(ground_rows(before), 50);
    EXPECT_EQ(ground_rows(after), 50);
    EXPECT_NE(before, after) << "the view moved";
}

// The map window: the cell grid's colours one cell a pixel, the viewer's
// cell at the rectangle's centre, rows going the way the grid's rows go;
// cut to 127 pixels either side of the centre, nothing drawn beyond.
TEST_F(SurfacePixels, TheTerrainMapShowsTheCellsRoundTheViewerOneAPixel) {
    ASSERT_NE(device.created, -1);
    frame(-5000, 3000);
    // The objects placed after the grid's rebuild mark their cells on the
    // map: the texture as the next rebuild uploads it.
    pte2UploadWindowImage(terrain_render.terrain_map_texture, pte_state.terrain_map);
    g_gfx->BeginScene();
    g_gfx->Clear(7);
    pte_draw_terrain_map(20, 10, 140, 110);
    g_gfx->EndScene();
    const std::vector<uint8_t> px = device.device->ReadPixels(0, 0, 160, 120);
    const pte_state_t& s = pte_state;
    const auto cell = [&](int dx, int dz) {
        return s.terrain_map[((s.grid_origin_z + dz) & 255) * 256 + ((s.grid_origin_x + dx) & 255)] & 0xFFFFFFu;
    };
    const auto near = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 3) return false;
        return true;
    };
    // The pixels fall between the texels: a pixel is the mean of a cell and
    // three of its neighbours.
    const auto shows = [&](uint32_t pixel, int dx, int dz) {
        for (int ox : {-1, 0})
            for (int oz : {-1, 0}) {
                uint32_t mean = 0;
                for (int shift : {0, 8, 16}) {
                    int sum = 0;
                    for (int a : {0, 1})
                        for (int b : {0, 1}) sum += int(cell(dx + ox + a, dz + oz + b) >> shift & 255);
                    mean |= uint32_t((sum + 2) / 4) << shift;
                }
                if (near(pixel, mean)) return true;
            }
        return false;
    };
    int samples = 0, matching = 0, differing_cells = 0;
    for (int dz = -45; dz <= 45; dz += 5)
        for (int dx = -55; dx <= 55; dx += 5) {
            ++samples;
            matching += shows(at(px, 80 + dx, 60 + dz), dx, dz) ? 1 : 0;
            differing_cells += cell(dx, dz) != cell(0, 0) ? 1 : 0;
        }
    EXPECT_GE(differing_cells, 10) << "the ground's map is one colour: the test shows nothing";
    EXPECT_EQ(matching, samples) << "pixels that show their cell";
    // Outside the rectangle the clear colour stays.
    EXPECT_EQ(at(px, 10, 60), at(px, 150, 60));
    EXPECT_EQ(at(px, 80, 5), at(px, 150, 60));
}

}  // namespace
