// The high-dynamic-range pass on the hardware device (Mesa): the world drawn
// into half-float targets, measured, bloomed and composed into the back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

#include "engine/gfx/d3d/gfx_d3d_texture.h"
#include "scene/shader_manager.h"
#include "scene/sun_light.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/model_writer.h"

namespace {

using namespace test_support;

// A flat square of half-size h facing the camera, without a texture file.
ModelSpec square(float h) {
    ModelSpec spec;
    MeshSpec& m = spec.root.mesh;
    m.name = "hdrsquare";
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back({i & 1 ? h : -h, i & 2 ? h : -h, 0});
        m.texcoords.push_back({float(i & 1), float((i >> 1) & 1)});
        m.normals.push_back({0, 0, -1});
    }
    m.faces.push_back({{0, 1, 3}, {0, 1, 3}, 0});
    m.faces.push_back({{0, 3, 2}, {0, 3, 2}, 0});
    m.faces.push_back({{0, 3, 1}, {0, 3, 1}, 0});
    m.faces.push_back({{0, 2, 3}, {0, 2, 3}, 0});
    m.materials.push_back(MaterialSpec{});
    return spec;
}

struct Hdr : ::testing::Test {
    D3DDevice d{160, 120};
    ModelSeams saved = model_seams();
    kvSunLight saved_sun = kvSunLight::Instance();
    std::unique_ptr<kvModel> model;
    kvShaderManager& m = kvShaderManager::Instance();

    void SetUp() override {
        ASSERT_NE(d.created, -1);
        hdr_off = 0;
        m.last_time = -1.0f;
        m.OnDeviceCreated();
        model_seams().queue_lit_mesh = [](kvMesh* mesh, const kvMatrix& view, const kvMatrix& world, int pass, bool) {
            kvShaderManager::Instance().Queue(mesh, view, world, pass != 0);
        };
        d.dir.write("HDRSQ.3D", write_model(square(5.0f)));
        d.remount();
        model = std::make_unique<kvModel>("HDRSQ.3D", nullptr, true);
        GfxViewport v;
        v.width = 160, v.height = 120, v.fov = 60, v.znear = 1, v.zfar = 1000;
        d.device->SetViewport(0, v);
        d.device->SelectViewport(0);
        kvSunLight::Instance().SetDirection(kvVector(0, 0.2f, -1));
    }
    void TearDown() override {
        model.reset();
        m.OnDeviceLost();
        m.ReleaseShaders();
        hdr_off = 1;
        model_seams() = saved;
        kvSunLight::Instance() = saved_sun;
    }
    // One frame: the square ahead (60 m) under a sun and ambient light of the given brightness.
    void frame(float sun, const kvVector& at = kvVector(0, 0, 60.0f)) {
        kvSunLight& light = kvSunLight::Instance();
        light.SetColour(sun, sun, sun);
        for (float& a : light.ambient) a = 0.2f * sun;
        d.device->BeginScene();
        m.BeginHdr();
        d.device->Clear(3);
        kvMatrix world;
        world.SetTranslation(at);
        d.device->SetMWM(world);
        d.device->IdentityWVM();
        d.device->SetState(GfxState_ZEnable, 1);
        model->Draw(true, true, 2.0f, 1, true);
        m.RenderQueue(false);
        if (alpha_test_left_on) {
            // As a 3D pass leaves it: on, greater than 31.
            d.device->SetRenderState(15, 1);
            d.device->SetRenderState(25, 5);
            d.device->SetRenderState(24, 31);
        }
        m.EndHdr(1.2f);
        d.device->EndScene();
    }
    bool alpha_test_left_on = false;
    // Channels of the composed frame (the square at `at`, sun 40) that differ
    // between the given targets filled black and filled white beforehand.
    int leftovers_shown(std::initializer_list<int> targets, const kvVector& at = kvVector(0, 0, 60.0f),
                        float sun = 40.0f) {
        const auto composed = [&](uint32_t leftover) {
            for (int t : targets) d.device->FillTexture(t, leftover);
            m.reset_luminance = 1;
            m.last_time = -1.0f;
            frame(sun, at);
            return d.device->ReadPixels(0, 0, 160, 120);
        };
        const auto dark = composed(0xff000000u), light = composed(0xffffffffu);
        int differing = 0;
        for (size_t i = 0; i < std::min(dark.size(), light.size()); ++i) differing += dark[i] != light[i] ? 1 : 0;
        return dark.size() == light.size() ? differing : -1;
    }
    int brightness(int x, int y) {
        const uint32_t p = d.pixel(x, y);
        return int(p >> 16 & 0xff) + int(p >> 8 & 0xff) + int(p & 0xff);
    }
};

TEST_F(Hdr, TheTargetsAreHalfFloatAndSizedForTheMode) {
    ASSERT_EQ(hdr_off, 0) << "a target could not be made";
    EXPECT_EQ(m.float_hdr, 1);
    const GfxTexture* scene = d.device->GetTextureRecord(m.scene_texture);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->format, kFormatHalfFloatRgba);
    EXPECT_EQ(scene->width, 256);
    EXPECT_EQ(scene->height, 128);
    const int sizes[4] = {1, 4, 16, 64};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(d.device->GetTextureRecord(m.luminance[k])->width, sizes[k]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.device->GetTextureRecord(m.bloom_b[i])->width, 128 >> i);
        EXPECT_EQ(d.device->GetTextureRecord(m.bloom_b[i])->height, 64 >> i);
    }
}

TEST_F(Hdr, TheComposedFrameShowsTheLitSquareAndTheFirstFrameAdaptsFromNothing) {
    frame(1.0f);
    EXPECT_EQ(m.hdr_frames, 1);
    EXPECT_FLOAT_EQ(m.last_elapsed, 0.0f) << "the very first adaptation";
    EXPECT_GT(brightness(80, 60), 60) << "the square at the centre";
    EXPECT_LT(brightness(2, 2), 6) << "background";
    const int spare = m.spare_texture;
    frame(1.0f);
    EXPECT_EQ(m.scene_texture, spare) << "scene and spare change places every frame";
    EXPECT_GT(brightness(80, 60), 60);
}

TEST_F(Hdr, ABrightSquareBloomsIntoItsSurroundings) {
    // The square covers about 15 px either side of the centre; 10 px beyond its
    // edge only the bloom can light the frame.
    frame(1.0f);
    const int dim = brightness(80 + 25, 60);
    frame(40.0f);
    frame(40.0f);
    EXPECT_LT(dim, 6);
    EXPECT_GT(brightness(80 + 25, 60), dim + 10) << "no bloom around a square far above white";
}

TEST_F(Hdr, WhatThePassesLeaveBeyondTheModeNeverReachesTheFrame) {
    // The bright pass and the blurs fill only the mode's part of their
    // power-of-two targets and the texels next to it that later passes
    // sample. A square far above white in the view's lower right corner
    // blooms up to the mode's edges: the composed frame is the same to the
    // last pixel whether those targets held black or white before.
    const kvVector corner(34.0f, -22.0f, 60.0f);
    EXPECT_EQ(leftovers_shown({m.scene_texture, m.spare_texture, m.bloom_a[0], m.bloom_a[1], m.bloom_a[2],
                               m.bloom_b[0], m.bloom_b[1], m.bloom_b[2]},
                              corner),
              0)
        << "channels that differ";
    EXPECT_GT(brightness(159, 119), 60) << "the square at the corner";
    EXPECT_GT(brightness(159, 70), 12) << "no bloom up the right edge";
    EXPECT_GT(brightness(112, 119), 12) << "no bloom along the lower edge";
    EXPECT_LT(brightness(2, 2), 6) << "background";
}

// With nothing above white every bloom is zero: the blurs are left out, the
// composition adds none, and whatever the bloom targets held never shows.
// A square above white still blooms on the next frame.
TEST_F(Hdr, AFrameWithNothingAboveWhiteLeavesTheBlursOut) {
    EXPECT_EQ(leftovers_shown({m.bloom_a[0], m.bloom_a[1], m.bloom_a[2], m.bloom_b[0], m.bloom_b[1], m.bloom_b[2]},
                              kvVector(0, 0, 60.0f), 1.0f),
              0)
        << "channels that differ";
    EXPECT_FALSE(m.bloom_drawn) << "blurred a frame with nothing above white";
    EXPECT_GT(brightness(80, 60), 60) << "the square at the centre";
    frame(40.0f);
    EXPECT_TRUE(m.bloom_drawn) << "a square far above white left unblurred";
}

// The passes keep data in alpha (the bright pass's share above white, 0
// where nothing is): an alpha test that a 3D pass left on drops none of it,
// so nothing a target held before shows through, and the test is on again
// afterwards.
TEST_F(Hdr, AnAlphaTestLeftOnDropsNothingFromThePasses) {
    alpha_test_left_on = true;
    EXPECT_EQ(leftovers_shown({m.scene_texture, m.spare_texture}), 0) << "channels that differ";
    EXPECT_LT(brightness(2, 2), 6) << "background";
    EXPECT_TRUE(d.device->AlphaTestEnabled());
}

TEST_F(Hdr, WithHdrOffTheFrameDrawsStraightIntoTheBackBuffer) {
    m.OnDeviceLost();
    hdr_off = 1;
    m.OnDeviceReset();
    EXPECT_LT(m.scene_texture, 0);
    EXPECT_EQ(m.float_hdr, 0) << "the lit programs make up for the back buffer's range";
    const int composed = m.hdr_frames;
    frame(1.0f);
    EXPECT_EQ(m.hdr_frames, composed);
    EXPECT_GT(brightness(80, 60), 60);
}

}  // namespace
