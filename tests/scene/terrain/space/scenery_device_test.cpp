// Space scenery on the hardware device (Mesa): a frame of the demo tree's
// region round Earth, looking down on Terra from above its pole, drawn as
// the world drawing draws it: the sky box first, then the planet with its
// surface, glow and ring. The pixels show each where it belongs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "scene/view_state.h"
#include "scene/shader_manager.h"
#include "scene/sun_light.h"
#include "scene/world_pass.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "scene/terrain/space/planet_draw.h"
#include "scene/terrain/space/planet_sphere.h"
#include "scene/terrain/space/region_sky.h"
#include "scene/terrain/space/sky_box.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_scenery.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/regions/region.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr double kDistance = 2.8e7;  // camera above Terra's pole
constexpr float kRadius = 6e6f;

struct Channels {
    int r, g, b;
};
Channels channels(uint32_t c) { return {int(c >> 16 & 0xff), int(c >> 8 & 0xff), int(c & 0xff)}; }
int brightness(uint32_t c) {
    const Channels k = channels(c);
    return k.r + k.g + k.b;
}

struct SceneryFrame : ::testing::Test {
    D3DDevice d{kWidth, kHeight};
    region* earth = nullptr;
    region_entry* terra = nullptr;
    std::unique_ptr<object_head> body = std::make_unique<object_head>();
    placement view;

    void SetUp() override {
        ASSERT_NE(d.created, -1);
        sin_table_init();
        test_support::write_demo_data(d.dir.path());
        d.remount();
        connect_load("connect.dat");
        for (int i = 0; i < region_count && !earth; ++i)
            if (std::string(region_table[i].name) == "EARTHZ") earth = &region_table[i];
        ASSERT_NE(earth, nullptr);
        terra = earth->entry_by_number(31);
        ASSERT_NE(terra, nullptr);
        ASSERT_NE(terra->inner_percent, terra->outer_percent) << "the demo's Terra has a ring";
        // Terra's body as the region's group binds it.
        body->region = earth;
        body->class_index = 31;
        body->radius = kRadius;
        body->position = vec3d{0, 0, -8e6};
        terra->static_object = reinterpret_cast<dynamic*>(body.get());

        kvShaderManager& shaders = kvShaderManager::Instance();
        shaders.OnDeviceCreated();
        ASSERT_NE(shaders.planet_program->Effect(), nullptr) << "planet_2_0_hi.vsh beside the tests";
        ASSERT_NE(shaders.glow_program->Effect(), nullptr) << "planetglow_2_0.vsh beside the tests";
        // The camera straight above the pole, looking down; the sun behind it.
        camera_position = vec3d{0, 0, -8e6 + kDistance};
        mat3 rows;  // side, up, forward as the frame's view set-up leaves them
        const float m[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
        for (int i = 0; i < 9; ++i) rows.m[i] = m[i];
        view.axes = rows;
        view_placement = view;
        views().view_fov = 60.0f;
        kvSunLight::Instance().SetDirection(kvVector(0, 0, 1));
        kvSunLight::Instance().SetColour(1, 1, 1);

        GfxViewport port;
        port.width = kWidth, port.height = kHeight, port.fov = 60, port.znear = 1e6f, port.zfar = 1e8f;
        d.device->SetViewport(0, port);
        d.device->SelectViewport(0);
        const uint32_t black = 0xff000000;
        d.device->SetClearValue(1, &black);
    }
    void TearDown() override {
        skybox_delete();
        skybox_program_release();
        planet_shutdown();
        planet_texture_cache_reset();
        for (bitmap*& b : planet_texture_bitmaps) b = nullptr;
        kvShaderManager::Instance().ReleaseShaders();
        terra->static_object = nullptr;
        bitmap_free_all();
        connect_free();
        camera_position = vec3d{};
        views() = view_state{};
    }

    // One frame: clear, the sky box, then Terra under the view.
    void frame(bool sky, bool planet) {
        d.device->BeginScene();
        d.device->Clear(3);
        if (sky) skybox_update(view, earth);
        if (planet) {
            d.device->SelectViewport(0);
            kvMatrix v;
            scene_view_matrix(v, view);
            d.device->SetWVM(v);
            d.device->SetState(GfxState_ZEnable, 1);
            d.device->SetState(GfxState_ZWriteEnable, 1);
            planet_draw(body.get(), 0, true);
        }
        d.device->FlushStates();
    }
    // Pixels from the centre of the screen to the right.
    double pixels_per_tangent() {
        kvMatrix pm;
        d.device->GetPM(pm);
        return double(pm.m[0]) * kWidth / 2.0;
    }
    uint32_t at_tangent(double t) { return d.pixel(kWidth / 2 + int(std::lround(t * pixels_per_tangent())), kHeight / 2); }
};

TEST_F(SceneryFrame, TerraWithItsGlowAndRingStandsInTheSkyBox) {
    frame(true, true);
    if (getenv("SHOT")) d.device->SaveScreenshot("/tmp/terra.png");
    const double R = kRadius / kDistance;  // tangent of Terra's radius in the ring plane
    const double limb = kRadius / std::sqrt(kDistance * kDistance - double(kRadius) * kRadius);
    const double ring_inner = R * terra->inner_percent / 100.0, ring_outer = R * terra->outer_percent / 100.0;

    // The surface, lit by the sun behind the camera: the polar cap straight
    // below, Terra's ocean or land round it.
    const Channels pole = channels(at_tangent(0.0));
    EXPECT_GT(pole.r, 180);
    EXPECT_GT(pole.b, 180);
    for (double t : {0.45 * R, -0.6 * R, 0.7 * R}) {
        const Channels c = channels(at_tangent(t));
        const bool ocean = c.b > 90 && c.b > c.r + 40;
        const bool land = c.r > 100 && c.r > c.b + 30;
        EXPECT_TRUE(ocean || land) << "surface at " << t << ": " << c.r << "," << c.g << "," << c.b;
    }
    // The sky box: its dark blue in the corners, never the cleared black.
    const Channels corner = channels(d.pixel(2, 2));
    EXPECT_GT(corner.b, 30);
    EXPECT_GT(corner.b, corner.r + 15);

    // The glow: just outside the limb, brighter than the sky a little farther out.
    const uint32_t glow = at_tangent(limb * 1.015);
    const uint32_t beyond = at_tangent((limb * 1.05 + ring_inner) / 2);
    EXPECT_GT(brightness(glow), brightness(beyond) + 60) << std::hex << glow << " against " << beyond;

    // The ring: between its radii the sky shows brighter than without it.
    const double mid = (ring_inner + ring_outer) / 2;
    ASSERT_LT(mid * pixels_per_tangent(), kWidth / 2 - 4) << "the ring is on screen";
    const uint32_t ringed = at_tangent(mid);
    const uint32_t ringed_left = at_tangent(-mid);
    terra->inner_percent = terra->outer_percent;  // no ring
    frame(true, true);
    const uint32_t bare = at_tangent(mid), bare_left = at_tangent(-mid);
    EXPECT_GE(brightness(ringed), brightness(bare) + 30) << std::hex << ringed << " against " << bare;
    EXPECT_GE(brightness(ringed_left), brightness(bare_left) + 30);
    // Outside the ring its radius leaves the sky alone.
    EXPECT_NEAR(brightness(at_tangent(ring_outer * 1.1)), brightness(bare), 12);
}

TEST_F(SceneryFrame, TheSkyBoxAloneFillsTheViewWithItsFaces) {
    frame(true, false);
    int sky = 0, black = 0;
    for (int y = 0; y < kHeight; y += 8)
        for (int x = 0; x < kWidth; x += 8) {
            const Channels c = channels(d.pixel(x, y));
            if (c.r == 0 && c.g == 0 && c.b == 0) ++black;
            else if (c.b >= c.r) ++sky;
        }
    EXPECT_EQ(black, 0) << "every pixel is a face's";
    EXPECT_GT(sky, (kWidth / 8) * (kHeight / 8) * 9 / 10);
    // Without a sky box the frame stays cleared.
    skybox_delete();
    frame(false, false);
    EXPECT_EQ(d.pixel(kWidth / 2, kHeight / 2) & 0xffffff, 0u);
}

TEST_F(SceneryFrame, TheNavigationGlobeTurnsTerrasTextureWithItsRing) {
    GfxViewport port;
    port.width = kWidth, port.height = kHeight, port.fov = 60, port.znear = 1, port.zfar = 10000;
    d.device->SetViewport(0, port);
    d.device->SelectViewport(0);
    kvMatrix identity;
    d.device->SetWVM(identity);
    placement ahead;  // the display's own view: the globe 4000 ahead
    const auto draw = [&] {
        d.device->BeginScene();
        d.device->Clear(3);
        planet_draw_hud(ahead, body.get());
        d.device->FlushStates();
    };
    draw();
    // The globe's 1400 at 4000 ahead fills the middle with Terra's colours.
    int terra = 0;
    for (int dx = -20; dx <= 20; dx += 10)
        for (int dy = -20; dy <= 20; dy += 10) {
            const Channels c = channels(d.pixel(kWidth / 2 + dx, kHeight / 2 + dy));
            terra += (c.b > 90 && c.b > c.r + 40) || (c.r > 100 && c.r > c.b + 30) || (c.r > 180 && c.b > 180) ? 1 : 0;
        }
    EXPECT_GE(terra, 20) << "of 25 samples";
    EXPECT_EQ(d.pixel(2, 2) & 0xffffff, 0u) << "nothing but the globe and its ring";
    // It turns a tenth of a degree each call: the next frames differ.
    const uint32_t before = d.pixel(kWidth / 2 + 15, kHeight / 2 + 5);
    for (int i = 0; i < 100; ++i) draw();
    EXPECT_NE(d.pixel(kWidth / 2 + 15, kHeight / 2 + 5), before);
}

}  // namespace
