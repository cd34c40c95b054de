// The terrain renderer through the programs' wiring: the 3D world pass on the
// demo's planet surface hands the frame to the surface scene pass, which
// draws the demo site's ground on the hardware device; a world reset releases
// the renderer with the engine. The options' apply sets the cloud quality
// and the water reflection at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>

#include "builds/install_subsystems.h"
#include "scene/view_state.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "scene/scene_seams.h"
#include "scene/shader_manager.h"
#include "scene/sun_light.h"
#include "scene/world_pass.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "display/seams.h"
#include "frontend/seams.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/shader_set.h"
#include "scene/terrain/render/terrain_render.h"
#include "scene/terrain/sky/cloud_layer.h"
#include "scene/terrain/sky/sky_dome.h"
#include "scene/terrain/sky/vegetation.h"
#include "scene/terrain/sky/water_layer.h"
#include "shell/config/customized_config.h"
#include "shell/files/vfs.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "world/class_db.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

class TerrainRenderWiring : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::write_demo_data(dir.path());
        fs_init();
        connect_load("connect.dat");
        objdefs_load("objdefs.dat");
        class_load("objclass.dat");
        game_directory_reset_for_tests();
        pte2InitState();
        pte_bridge = pte_bridge_state{};
        views() = view_state{};
        // The wiring first, as the programs install it before their device,
        // and kept until the device has gone through the programs' release.
        wiring.emplace();
        device = std::make_unique<GfxD3D>();
        device->SetMode(true, 160, 120, 32);
        g_gfx = device.get();
        created = device->CreateDevice(nullptr, nullptr);
        device->SetKeepTexturesLoaded(true);
    }
    void TearDown() override {
        shell_seams.pte_shutdown();
        pte4UnloadShaders();  // the next test's device makes its own
        // What the device's frames made goes with it, as at the programs'
        // end: a later test's device makes its own planets, effects and
        // programs rather than writing into buffers of its own by stale ids.
        g_gfx = device.release();
        graphics_kernel_release();
        wiring.reset();
        regions_flush();
        while (group_flush()) {
        }
        class_free();
        objdefs_free();
        connect_free();
        fs_shutdown();
    }

    // One 3D world frame over Terra's landing place, looking along x and a
    // little down.
    void draw_terra() { draw_terra_from(0.0, 0.0, 20000.0, kLookingDown); }
    static constexpr float kLookingDown[9] = {0, 1, 0, 0.34f, 0, 0.94f, 0.94f, 0, -0.34f};
    static constexpr float kLookingLevel[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    // From that far along x and y from the landing place and that high.
    void draw_terra_from(double along_x, double along_y, double height, const float (&rows)[9]) {
        region* terra = region_by_name(test_support::kDemoPlanetRegion);
        ASSERT_NE(terra, nullptr);
        GfxViewport port;
        port.width = 160, port.height = 120, port.fov = 60, port.znear = 0.6f, port.zfar = 200000;
        device->SetViewport(0, port);
        device->SelectViewport(0);
        view_state& v = views();
        v.watched_region = terra;
        v.view_focus = vec3d(-test_support::kDemoLandingV + along_x, test_support::kDemoLandingU + along_y, height);
        v.render_origin = v.view_focus;
        camera_position = v.view_focus;
        for (int i = 0; i < 9; ++i) view_placement.axes.m[i] = rows[i];
        view_placement.origin = vec3d{};
        device->BeginScene();
        device->Clear(7);
        draw_world_3d(terra);
        device->EndScene();
    }

    test_support::ScratchDir dir;
    std::optional<test_support::installed_wiring> wiring;
    std::unique_ptr<GfxD3D> device;
    int created = -1;
};

TEST_F(TerrainRenderWiring, TheWorldPassOnThePlanetSurfaceDrawsTheSitesGround) {
    ASSERT_NE(created, -1);
    ASSERT_NE(scene_seams().surface_scene, nullptr);
    kvShaderManager::Instance().OnDeviceCreated();
    shell_seams.pte_start();
    region* terra = region_by_name(test_support::kDemoPlanetRegion);
    ASSERT_NE(terra, nullptr);

    GfxViewport port;
    port.width = 160, port.height = 120, port.fov = 60, port.znear = 0.6f, port.zfar = 200000;
    device->SetViewport(0, port);
    device->SelectViewport(0);
    // Over the landing place, looking along x and a little down.
    view_state& v = views();
    v.watched_region = terra;
    v.view_focus = vec3d(-test_support::kDemoLandingV, test_support::kDemoLandingU, 20000.0);
    v.render_origin = v.view_focus;
    camera_position = v.view_focus;
    const float rows[9] = {0, 1, 0, 0.34f, 0, 0.94f, 0.94f, 0, -0.34f};
    for (int i = 0; i < 9; ++i) view_placement.axes.m[i] = rows[i];
    view_placement.origin = vec3d{};
    device->BeginScene();
    device->Clear(7);
    draw_world_3d(terra);
    device->EndScene();
    ASSERT_NE(pte_state.current_planet, nullptr);
    EXPECT_TRUE(terrain_render.started);
    EXPECT_GT(terrain_render.rebuilds, 0);

    const std::vector<uint8_t> px = device->ReadPixels(0, 0, 160, 120);
    std::set<uint32_t> below;
    for (int y = 90; y < 120; y += 2)
        for (int x = 0; x < 160; x += 4) {
            const uint8_t* p = &px[static_cast<size_t>((y * 160 + x) * 4)];
            below.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    EXPECT_GT(below.size(), 10u) << "shaded ground below the horizon";

    // A world reset stops the engine and gives the renderer's objects back.
    seam_session_tables_reset();
    EXPECT_FALSE(terrain_render.started);
    EXPECT_EQ(terrain_render.vertex_buffer, -1);
    regions_flush();
}

// Started, stopped and started again, the engine holds one set of device
// objects: the device's texture table is no larger after the second start,
// and as many vertex and index buffers live as after the first.
TEST_F(TerrainRenderWiring, AStopAndASecondStartKeepOneSetOfDeviceObjects) {
    ASSERT_NE(created, -1);
    kvShaderManager::Instance().OnDeviceCreated();
    const auto live_buffers = [&] {
        std::pair<int, int> live{0, 0};
        for (int id = 0; id < 4096; ++id) {
            live.first += device->GetVertexBufferCount(id) > 0 ? 1 : 0;
            live.second += device->GetIndexBufferCount(id) > 0 ? 1 : 0;
        }
        return live;
    };
    shell_seams.pte_start();
    draw_terra();
    ASSERT_TRUE(sky_dome.built);
    ASSERT_NE(water_layer.effect, nullptr);
    const int textures = device->GetTextureCount();
    const auto buffers = live_buffers();
    shell_seams.pte_shutdown();
    EXPECT_FALSE(sky_dome.built);
    EXPECT_EQ(water_layer.vertex_buffer, -1);
    EXPECT_EQ(cloud_layer.volumetric.vertex_buffer, -1);
    shell_seams.pte_start();
    draw_terra();
    ASSERT_TRUE(sky_dome.built);
    EXPECT_EQ(device->GetTextureCount(), textures);
    EXPECT_EQ(live_buffers(), buffers);
    regions_flush();
}

// The engine starts with the settings' qualities; the options page's apply
// changes the clouds and the water's reflection for the next frame, and
// leaves the view radius for the next start.
TEST_F(TerrainRenderWiring, TheOptionsApplySetsTheCloudQualityAndTheWaterReflectionAtOnce) {
    ASSERT_TRUE(g_config.BuildDefaults("game_configMP.ini"));
    ASSERT_NE(created, -1);
    kvShaderManager::Instance().OnDeviceCreated();
    shell_seams.pte_start();
    EXPECT_EQ(pte4GetShaders().cloud_quality, 2);
    EXPECT_EQ(pte4GetShaders().water_reflection, 3);
    const int radius = pte_state.view_radius;
    g_config.SetString("PteCloudQuality", "LOW");
    g_config.SetString("WaterReflection", "LOW");
    g_config.SetString("TerrainVisibility", "MIN");
    seam_apply_display_settings();
    EXPECT_EQ(pte4GetShaders().cloud_quality, 0);
    EXPECT_EQ(pte4GetShaders().water_reflection, 1);
    EXPECT_EQ(pte_state.view_radius, radius);
    g_config.BuildDefaults("game_configMP.ini");
}

// The vegetation is set up with the engine, and the surface frame leaves the
// grass switch off: nothing draws the grass.
TEST_F(TerrainRenderWiring, TheGrassAndTreesAreSetUpButNeverDrawn) {
    ASSERT_NE(created, -1);
    kvShaderManager::Instance().OnDeviceCreated();
    shell_seams.pte_start();
    grass_layer.draws = 0;
    draw_terra();
    draw_terra();
    EXPECT_EQ(grass_layer.instances.size(), static_cast<size_t>(kGrassInstances));
    EXPECT_EQ(trees.instances.size(), static_cast<size_t>(kTreeInstances));
    EXPECT_EQ(grass_layer.enabled, 0);
    EXPECT_EQ(grass_layer.draws, 0);
    regions_flush();
}

// The frame's game minutes set the planet's clock in its own day, and the
// world pass lights the surface by the local time at the camera: darker at
// the landing place's midnight than at its noon.
TEST_F(TerrainRenderWiring, TheFrameSetsThePlanetsClockAndTheLightFollowsTheLocalTime) {
    ASSERT_NE(created, -1);
    kvShaderManager::Instance().OnDeviceCreated();
    shell_seams.pte_start();
    draw_terra();
    ASSERT_NE(display_seams().planet_time_of_day, nullptr);
    ASSERT_NE(scene_seams().planet_local_time, nullptr);
    const uint32_t day = test_support::kDemoPlanetDay;
    display_seams().planet_time_of_day(static_cast<int>(5 * day + 250));
    EXPECT_EQ(pte2GetTimeOfDay(), 250);

    const vec3d at = views().view_focus;
    const auto local_at = [&](uint32_t clock) {
        display_seams().planet_time_of_day(static_cast<int>(clock));
        return scene_seams().planet_local_time(at.x, at.y);
    };
    const int at_start = local_at(0);
    ASSERT_GE(at_start, 0);
    EXPECT_EQ(local_at(day / 2), (at_start + 720) % 1440) << "half the planet's day is half of 24 hours";
    EXPECT_EQ(scene_seams().planet_local_time(1e9, at.y), -1) << "off the planet";

    const auto ambient_at_local = [&](int minute) {
        display_seams().planet_time_of_day(static_cast<int>(((minute - at_start + 1440) % 1440) * day / 1440));
        draw_terra();
        return kvSunLight::Instance().ambient[0];
    };
    const float noon = ambient_at_local(720), midnight = ambient_at_local(0);
    EXPECT_GT(noon, midnight * 1.5f);
    regions_flush();
}

// Low over the demo's lake (the site's water level is 100, its water plane
// at height 0), a viewer 50 units up sees the noon sky down to the horizon
// as a viewer far higher sees it, not the ground of the under-water view.
TEST_F(TerrainRenderWiring, AViewerLowOverTheLakeSeesTheSkyAsFromHigher) {
    ASSERT_NE(created, -1);
    // The programs' settings, whatever an earlier test left, with the water's
    // reflection on; the cloud plane off, a layer at a height of its own that
    // the two viewers see at different places.
    ASSERT_TRUE(g_config.BuildDefaults("game_configMP.ini"));
    g_config.SetBool("PteCloudPlane", false);
    kvShaderManager::Instance().OnDeviceCreated();
    shell_seams.pte_start();
    draw_terra();  // loads the site
    ASSERT_EQ(pte_state.water_level, 100) << "the demo site's water level";
    const vec3d at = views().view_focus;
    display_seams().planet_time_of_day(0);
    const int at_start = scene_seams().planet_local_time(at.x, at.y);
    display_seams().planet_time_of_day(
        static_cast<int>(((720 - at_start + 1440) % 1440) * test_support::kDemoPlanetDay / 1440));
    // The middle column of the frame's upper half (row 0 is the top), looking
    // level along -x over the ring of lake 1.5 to 6 cells of 800 units round
    // the middle of the landing zone's tile at (-102400, 102400), past the
    // low shelf of the landing place: open water for some 8 km, beyond which
    // the land stands under the rows read.
    constexpr float kLookingAlongMinusX[9] = {0, -1, 0, 0, 0, 1, -1, 0, 0};
    const auto sky_at = [&](double height) {
        draw_terra_from(test_support::kDemoLandingV - 102400.0 + 3600.0, 102400.0 - test_support::kDemoLandingU + 1600.0,
                        height, kLookingAlongMinusX);
        const std::vector<uint8_t> px = device->ReadPixels(0, 0, 160, 120);
        std::vector<uint32_t> column;
        for (int y = 5; y < 60; y += 10) {
            const uint8_t* p = &px[static_cast<size_t>((y * 160 + 80) * 4)];
            column.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
        return column;
    };
    const std::vector<uint32_t> high = sky_at(400.0), low = sky_at(50.0);
    ASSERT_EQ(low.size(), high.size());
    for (size_t i = 0; i < high.size(); ++i) {
        const auto near = [](uint32_t a, uint32_t b) {
            for (int shift = 0; shift <= 16; shift += 8)
                if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 8) return false;
            return true;
        };
        EXPECT_TRUE(near(low[i], high[i])) << std::hex << "row " << std::dec << 5 + 10 * i << std::hex << ": from 50 up "
                                           << low[i] << ", from 400 up " << high[i];
    }
    regions_flush();
}

}  // namespace

// Over the demo's lake, through the world pass as the game draws it: looking
// along the water the reflection is drawn for it; looking up past the
// horizon, where the water plane lays no pixel, it is not.
TEST_F(TerrainRenderWiring, TheWatersReflectionIsDrawnOnlyWithTheWaterInView) {
    ASSERT_TRUE(g_config.BuildDefaults("game_configMP.ini"));  // "WaterReflection" "HIGH"
    ASSERT_NE(created, -1);
    kvShaderManager::Instance().OnDeviceCreated();
    shell_seams.pte_start();
    draw_terra();  // loads the site
    ASSERT_GT(pte4GetShaders().water_reflection, 0);
    constexpr float kLookingUp[9] = {0, 1, 0, -0.866f, 0, 0.5f, 0.5f, 0, 0.866f};
    const struct {
        const char* view;
        const float (&rows)[9];
        bool drawn;
    } cases[] = {{"level", kLookingLevel, true}, {"up", kLookingUp, false}, {"down", kLookingDown, true}};
    for (const auto& c : cases) {
        draw_terra_from(0.0, 0.0, 2000.0, c.rows);
        EXPECT_EQ(water_layer.reflection_drawn, c.drawn) << "looking " << c.view;
    }
}
