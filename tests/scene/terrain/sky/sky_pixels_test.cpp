// The sky dome on the hardware device (Mesa) with the demo's sun pictures:
// looking at the sun shows its white disc and, a little off it, its warm
// glow; with the sun elsewhere the same view is the sky's plain blue.
#include <gtest/gtest.h>

#include "scene/sun_light.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/render/surface_scene.h"
#include "scene/terrain/sky/sky_dome.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/scene/terrain/render/render_fixture.h"
#include "tests/support/demo/demo_sky.h"

namespace {

test_support::terrain_files demo_site() {
    test_support::terrain_files f = test_support::demo_terrain_files();
    f.raw.merge(test_support::basic_terrain_textures());
    return f;
}

struct SkyPixels : ::testing::Test {
    SkyPixels() : device(160, 120) {
        GfxViewport v;
        v.width = 160, v.height = 120, v.fov = 60, v.znear = 0.6f, v.zfar = 200000;
        g_gfx->SetViewport(0, v);
        g_gfx->SelectViewport(0);
        kvShaderManager::Instance().OnDeviceCreated();
        test_support::write_demo_sky_pictures(site->dir.path());
        fs_init();  // the pictures written after the site's files
        terrain_render.cloud_enabled = 0;  // nothing in front of the sun
        pte2SetTimeOfDay(500);             // noon in Terra's 1000-unit day
    }
    ~SkyPixels() override {
        site.reset();
        kvShaderManager::Instance().ReleaseShaders();
    }
    // The frame looking along world x, 20 degrees up, with the sun in that
    // direction turned about the vertical by the angle.
    std::vector<uint8_t> frame_with_sun_turned(float degrees, float elevation = 20.0f) {
        const float a = degrees * 3.14159265f / 180.0f, up = elevation * 3.14159265f / 180.0f;
        kvSunLight::Instance().SetDirection(kvVector(std::cos(up) * std::cos(a), std::cos(up) * std::sin(a), std::sin(up)));
        site->place_camera(-5000, 3000, 60, -20);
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
    static int red(uint32_t c) { return int(c >> 16 & 255); }
    static int blue(uint32_t c) { return int(c & 255); }
    D3DDevice device;
    std::unique_ptr<SiteFixture> site = std::make_unique<SiteFixture>(demo_site());
};

TEST_F(SkyPixels, TheSunsDiscAndGlowStandWhereTheSunIs) {
    ASSERT_NE(device.created, -1);
    const std::vector<uint8_t> facing = frame_with_sun_turned(0);
    const std::vector<uint8_t> aside = frame_with_sun_turned(90);
    ASSERT_NE(sky_dome.sun_texture, -1) << "Sun.png";
    // The middle of the view: the disc, white; without the sun, the sky's blue.
    EXPECT_TRUE(near_colour(at(facing, 80, 60), 0xFFFFFF, 8)) << std::hex << at(facing, 80, 60);
    const uint32_t sky = at(aside, 80, 60);
    EXPECT_GT(blue(sky), red(sky) + 32) << std::hex << sky;
    // Eight degrees off the sun, past its disc: the glow, warmer than the sky there.
    const uint32_t glow = at(facing, 80 + 21, 60), plain = at(aside, 80 + 21, 60);
    EXPECT_NE(glow, 0xFFFFFFu) << "the disc reaches no further than a couple of degrees";
    EXPECT_GT(red(glow), red(plain) + 30) << std::hex << glow << " " << plain;
}

// The part of the dome turned from the sun (all of it at night) goes through
// the program without the sun's work: the picture stays the one the whole
// program draws, pixel for pixel, wherever the sun stands.
TEST_F(SkyPixels, TheSkyTurnedFromTheSunIsTheWholeProgramsPicture) {
    ASSERT_NE(device.created, -1);
    struct sun_case {
        float turned, elevation;
    };
    for (const sun_case& c : {sun_case{0, 20}, sun_case{40, 20}, sun_case{90, 20}, sun_case{180, 20},
                              sun_case{90, -1.1f}, sun_case{0, -10}}) {
        // A first frame for the new sun: the next ones draw alike.
        frame_with_sun_turned(c.turned, c.elevation);
        const std::vector<uint8_t> split = frame_with_sun_turned(c.turned, c.elevation);
        EXPECT_GT(sky_dome.away_triangles, 0) << c.turned << " " << c.elevation;
        // The same sun again with nothing put aside: the whole program everywhere.
        sky_dome.away_triangles = 0;
        const std::vector<uint8_t> whole = frame_with_sun_turned(c.turned, c.elevation);
        ASSERT_EQ(sky_dome.away_triangles, 0) << "the dome was sorted again for the same sun";
        size_t differ = 0;
        for (size_t i = 0; i < split.size(); ++i) differ += split[i] != whole[i];
        EXPECT_EQ(differ, 0u) << "sun turned " << c.turned << ", elevation " << c.elevation;
        sky_dome.sorted = false;
    }
}

}  // namespace
