// The clouds on the hardware device (Mesa): sprites drawn in to the part of
// their tile that holds alpha show the same sky as the whole tiles they were
// made with; the flat layer of the low and high qualities lays the demo's
// cover over the sky, thins out before its far edge and stands behind the
// ground, however far off the ground is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/image_decode.h"
#include "scene/sun_light.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/shader_set.h"
#include "scene/terrain/render/surface_scene.h"
#include "scene/terrain/sky/cloud_layer.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/scene/terrain/render/render_fixture.h"
#include "tests/support/demo/demo_sky.h"
#include "world/random.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

test_support::terrain_files demo_site() {
    test_support::terrain_files f = test_support::demo_terrain_files();
    f.raw.merge(test_support::basic_terrain_textures());
    return f;
}

// An atlas whose used tiles (the diagonal ones) each hold a flat, hard-edged
// oval of a width and height of its own, so that a part cut too tight, or
// taken across for down or from another tile, shows at the oval's edge.
void write_oval_atlas(const std::filesystem::path& path) {
    std::vector<uint8_t> rgba(128 * 128 * 4, 255);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int tile = y / 32 * 4 + x / 32, k = tile % 4;
            const double across = 6.0 + 2.5 * k, down = 13.0 - 2.0 * k;
            const double dx = (x % 32 - 15.5) / across, dy = (y % 32 - 15.5) / down;
            rgba[size_t(y * 128 + x) * 4 + 3] = dx * dx + dy * dy < 1.0 ? 160 : 0;
        }
    platform::image_write_png(path.string(), 128, 128, rgba.data());
}

struct CloudPixels : ::testing::Test {
    explicit CloudPixels(const test_support::terrain_files& files = demo_site())
        : device(kWidth, kHeight), site(std::make_unique<SiteFixture>(files)) {
        GfxViewport v;
        v.width = kWidth, v.height = kHeight, v.fov = 60, v.znear = 0.6f, v.zfar = 200000;
        g_gfx->SetViewport(0, v);
        g_gfx->SelectViewport(0);
        kvShaderManager::Instance().OnDeviceCreated();
        test_support::write_demo_sky_pictures(site->dir.path());
        write_oval_atlas(site->dir.path() / "clouds.png");
        fs_init();  // the pictures written after the site's files
        pte2SetTimeOfDay(500);  // noon in Terra's 1000-unit day
        const float up = 0.6f;
        kvSunLight::Instance().SetDirection(kvVector(0.3f * std::cos(up), 0.7f, std::sin(up)));
        frame();  // the renderer starts and makes its clouds
    }
    ~CloudPixels() override {
        pte4SetCloudQuality(1);
        site.reset();
        kvShaderManager::Instance().ReleaseShaders();
    }
    // Looking up into the clouds from over the landing ground; the clusters
    // sorted afresh, as the first frame after their making sorts them.
    std::vector<uint8_t> frame(float pitch = -35, double x = -5000, double y = 3000) {
        cloud_layer.volumetric.last_sort = pte_state.frame_time - 1000;
        site->place_camera(x, y, 60, pitch);
        uint8_t pending = 1;
        g_gfx->BeginScene();
        draw_surface_frame(nullptr, site->camera, &pending);
        g_gfx->EndScene();
        return device.device->ReadPixels(0, 0, kWidth, kHeight);
    }
    // The clouds made again from the same seed, fitted to their tiles as
    // the program makes them (the near ones to what the finest level
    // reaches) or left whole as the clusters build them.
    std::vector<uint8_t> frame_with_clouds(bool fitted) {
        game::srand(77);
        pte2ReleaseVolumetricClouds();
        pte2CreateVolumetricClouds();
        if (!fitted) {
            std::vector<cloud_vertex> whole;
            game::srand(77);
            pte2BuildCloudClusters(&whole);
            cloud_layer.volumetric.corners = whole;
            cloud_layer.volumetric.near_corners = whole;
        }
        return frame();
    }
    D3DDevice device;
    std::unique_ptr<SiteFixture> site;
};

TEST_F(CloudPixels, SpritesFittedToTheirOvalsShowTheSkyTheWholeTilesShow) {
    ASSERT_NE(device.created, -1);
    const std::vector<uint8_t> whole = frame_with_clouds(false);
    const std::vector<uint8_t> fitted = frame_with_clouds(true);
    terrain_render.cloud_enabled = 0;
    const std::vector<uint8_t> clear = frame();
    ASSERT_EQ(whole.size(), size_t(kWidth * kHeight * 4));
    ASSERT_EQ(fitted.size(), whole.size());
    int clouded = 0, differ = 0, largest = 0;
    for (size_t i = 0; i < whole.size(); i += 4) {
        int step = 0, cloud = 0;
        for (size_t k = 0; k < 3; ++k) {
            step = std::max(step, std::abs(int(fitted[i + k]) - int(whole[i + k])));
            cloud = std::max(cloud, std::abs(int(whole[i + k]) - int(clear[i + k])));
        }
        clouded += cloud > 8;
        differ += step > 2;
        largest = std::max(largest, step);
    }
    // Clouds fill much of the view, or the comparison says nothing.
    EXPECT_GT(clouded, kWidth * kHeight / 5) << "too few clouds in view";
    EXPECT_EQ(differ, 0) << "largest channel step " << largest;
}

// How far each pixel of a frame stands from the same pixel of another: the
// largest of its three channels' steps.
std::vector<int> steps_between(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<int> steps(a.size() / 4);
    for (size_t i = 0; i < steps.size() && 4 * i + 3 < b.size(); ++i)
        for (size_t k = 0; k < 3; ++k)
            steps[i] = std::max(steps[i], std::abs(int(a[4 * i + k]) - int(b[4 * i + k])));
    return steps;
}

// The row at an elevation (degrees) at the middle of the view, 60 degrees
// high and tilted up by `tilt` degrees; the first row is the top.
int row_at_elevation(double degrees, double tilt) {
    const double focal = (kHeight / 2.0) / std::tan(30.0 * 3.14159265 / 180.0);
    return kHeight / 2 - int(std::lround(focal * std::tan((degrees - tilt) * 3.14159265 / 180.0)));
}

// A quality that draws the flat layer, and the one that draws the rest of
// that sky (-1: no clouds): at LOW the layer alone, at HIGH the layer over
// the sprites MEDIUM draws by themselves.
struct LayerCase {
    const char* name;
    int quality, without;
};
constexpr LayerCase kLayerCases[] = {{"LOW", 0, -1}, {"HIGH", 2, 1}};

// The steps the flat layer makes, pixel by pixel: the frame at the case's
// quality against the frame of the rest of its sky, from the same place.
std::vector<int> layer_steps(CloudPixels& t, const LayerCase& c, float pitch = -35, double x = -5000,
                             double y = 3000) {
    terrain_render.cloud_enabled = c.without >= 0;
    pte4SetCloudQuality(c.without);
    const std::vector<uint8_t> rest = t.frame(pitch, x, y);
    terrain_render.cloud_enabled = 1;
    pte4SetCloudQuality(c.quality);
    const std::vector<uint8_t> layered = t.frame(pitch, x, y);
    if (layered.size() != size_t(kWidth * kHeight * 4) || rest.size() != layered.size()) {
        ADD_FAILURE() << c.name << ": no frame";
        return std::vector<int>(size_t(kWidth * kHeight));
    }
    return steps_between(layered, rest);
}

// Looking up into the sky: at LOW the flat layer alone, at HIGH the layer
// over the sprites MEDIUM draws by themselves. Either way the demo's cover
// shows as clouds over much of the sky, with clear sky between its patches.
TEST_F(CloudPixels, TheFlatLayerLaysItsCoverOverTheSkyAtLowAndHighQuality) {
    ASSERT_NE(device.created, -1);
    for (const LayerCase& c : kLayerCases) {
        const std::vector<int> steps = layer_steps(*this, c);
        const int clouded = int(std::count_if(steps.begin(), steps.end(), [](int s) { return s > 12; }));
        const int clear = int(std::count_if(steps.begin(), steps.end(), [](int s) { return s <= 4; }));
        EXPECT_GT(clouded, kWidth * kHeight / 5) << c.name << ": the layer's cover is missing from the sky";
        EXPECT_GT(clear, kWidth * kHeight / 20) << c.name << ": no clear sky between the layer's patches";
    }
}

// Looking level, the layer's far part lies low over the horizon: there it
// thins out to nothing, with no hard border where the quad ends (about 6
// degrees up at LOW's height), while higher up its cover is whole.
TEST_F(CloudPixels, TheFlatLayerThinsOutBeforeItsFarEdge) {
    ASSERT_NE(device.created, -1);
    pte4SetCloudQuality(0);
    terrain_render.cloud_enabled = 0;
    const std::vector<uint8_t> clear = frame(-10);
    terrain_render.cloud_enabled = 1;
    const std::vector<uint8_t> layered = frame(-10);
    const std::vector<int> steps = steps_between(layered, clear);
    // The mean step of the three rows round that elevation (degrees).
    const auto mean_at = [&](double degrees) {
        const int row = row_at_elevation(degrees, 10);
        long sum = 0;
        for (int y = row - 1; y <= row + 1; ++y)
            for (int x = 0; x < kWidth; ++x) sum += steps[size_t(y * kWidth + x)];
        return double(sum) / (3 * kWidth);
    };
    const double edge = mean_at(5.5), near_edge = mean_at(7.0), high = mean_at(30.0);
    EXPECT_GT(high, 6.0) << "no cover high in the sky";
    EXPECT_LT(edge, high / 4) << "a hard border where the quad ends";
    EXPECT_LT(edge, near_edge) << "the cover does not thin out towards the edge";
    EXPECT_LT(near_edge, high) << "the cover does not thin out towards the edge";
}

// The ground's depth as the screen holds it when the clouds are drawn, laid
// over the whole view at the far end of the ground: the depth the view's
// projection gives a point 150,000 units away, farther than any patch.
void lay_far_ground_depth(surface_pass pass) {
    if (pass != surface_pass::ground) return;
    const float n = 0.6f, f = 200000, far_ground = 150000;
    const float depth = f / (f - n) * (1.0f - n / far_ground), clear = 1.0f;
    g_gfx->SetClearValue(2, &depth);
    g_gfx->Clear(2);
    g_gfx->SetClearValue(2, &clear);
}

// Looking up into the sky with ground's depth everywhere: ground stands in
// front of the flat layer however far off it is, so the layer changes no
// pixel, while the sprites (nearer still) draw as they did. Without that
// depth the layer shows.
TEST_F(CloudPixels, GroundInFrontOfTheSkyHidesTheFlatLayer) {
    ASSERT_NE(device.created, -1);
    for (const LayerCase& c : kLayerCases)
        for (const bool ground : {false, true}) {
            surface_pass_probe = ground ? lay_far_ground_depth : nullptr;
            const std::vector<int> steps = layer_steps(*this, c);
            surface_pass_probe = nullptr;
            const int changed = int(std::count_if(steps.begin(), steps.end(), [](int s) { return s > 2; }));
            if (ground)
                EXPECT_EQ(changed, 0) << c.name << ": the layer's clouds drawn over the ground";
            else
                EXPECT_GT(changed, kWidth * kHeight / 5) << c.name << ": no layer where no ground stands";
        }
}

// The demo's ground crossed every 32 cells by a wall 7,750 units high and
// 8 cells thick.
test_support::terrain_files walled_site() {
    test_support::terrain_files f = demo_site();
    f.raw["terrain1.pte"] = test_support::site_height_map([](int x, int z) -> uint8_t {
        return z % 32 < 8 ? 255 : test_support::demo_site_height(x, z);
    });
    return f;
}

struct CloudPixelsBeforeAWall : CloudPixels {
    CloudPixelsBeforeAWall() : CloudPixels(walled_site()) {}
};

// Looking up at a wall 7,500 units ahead, inside the ground's patches, whose
// top stands some 45 degrees over the horizon, in front of the flat layer's
// part of the sky: the wall hides the layer, whose cover shows above it.
TEST_F(CloudPixelsBeforeAWall, AHillRisingIntoTheFlatLayersSkyHidesItsCover) {
    ASSERT_NE(device.created, -1);
    constexpr double kAt = 13000, kAcross = 3000, kWallAhead = 8000;
    constexpr float kTilt = 30;  // degrees up
    // The ground made round the new place, and the camera set on it.
    for (int settle = 0; settle < 2; ++settle) frame(-kTilt, kAt, kAcross);
    const double half = pte_half(), eye = pte_state.viewer_y;
    ASSERT_LT(pte2GroundHeightAtWorld(half + kAcross, half - (kAt + kWallAhead - 2000)), 1000.0f) << "ground in the way";
    ASSERT_GT(pte2GroundHeightAtWorld(half + kAcross, half - (kAt + kWallAhead)) - eye, 7000.0f) << "no wall ahead";
    for (const LayerCase& c : kLayerCases) {
        const std::vector<int> steps = layer_steps(*this, c, -kTilt, kAt, kAcross);
        // The pixels the layer changed by more than `by` between two elevations.
        const auto changed = [&](double from, double to, int by) {
            int n = 0;
            for (int y = row_at_elevation(to, kTilt); y <= row_at_elevation(from, kTilt); ++y)
                for (int x = 0; x < kWidth; ++x) n += steps[size_t(y * kWidth + x)] > by;
            return n;
        };
        EXPECT_EQ(changed(6, 30, 2), 0) << c.name << ": the layer's clouds drawn over the wall";
        EXPECT_GT(changed(50, 58, 12), kWidth) << c.name << ": no layer above the wall";
    }
}

}  // namespace
