// The region sky box and its renderer without a drawing device: the box
// kept while the sky key stays (any case) and made anew after a change or a
// surface, the sky's name in "skybox.ini", the face colours the shader
// manager takes, the cube's corners and its view without translation.
#include <gtest/gtest.h>

#include "engine/gfx/gfx_con.h"
#include "engine/gfx/math/placement.h"
#include "scene/shader_manager.h"
#include "engine/gfx/skybox_parser.h"
#include "scene/terrain/space/region_sky.h"
#include "scene/terrain/space/sky_box.h"
#include "shell/files/vfs.h"
#include "tests/support/scratch_dir.h"
#include "world/regions/region.h"

namespace {

struct RegionSky : ::testing::Test {
    test_support::ScratchDir dir;
    GfxCon gfx;
    placement view;
    void SetUp() override {
        g_gfx = &gfx;
        dir.write("skybox.ini", "NEBULA\n255 0 0\n0 255 0\n0 0 255\n1 2 3\n4 5 6\n7 8 9\n");
        fs_init();
    }
    void TearDown() override {
        skybox_delete();
        g_skybox_parser = SkyboxParser{};
        fs_shutdown();
        g_gfx = nullptr;
    }
    static region sky(const char* key, const char* image) {
        region r;
        r.texts[0] = key;
        r.texts[1] = image;
        return r;
    }
};

TEST_F(RegionSky, TheBoxStaysWhileTheSkyKeyStaysAndGoesWithASurface) {
    region a = sky("Nebula", "SKIES\\NEBULA"), b = sky("NEBULA", "SKIES\\NEBULA"), c = sky("Dust", "DUST");
    skybox_update(view, &a);
    kvSkyBox* first = current_sky_box;
    ASSERT_NE(first, nullptr);
    skybox_update(view, &b);
    EXPECT_EQ(current_sky_box, first) << "the same key in another case";
    EXPECT_EQ(current_sky_region, &b);
    skybox_update(view, &c);
    EXPECT_NE(current_sky_box, nullptr);
    EXPECT_EQ(current_sky_region, &c);
    // A surface drops the box; the same region's next frame in space makes one.
    skybox_delete();
    EXPECT_FALSE(skybox_exists());
    skybox_update(view, &c);
    EXPECT_TRUE(skybox_exists());
}

TEST_F(RegionSky, FaceColoursComeFromTheSkysNameAfterTheLastBackslash) {
    EXPECT_STREQ(sky_name_of("DATA\\SKIES\\NEBULA"), "NEBULA");
    EXPECT_STREQ(sky_name_of("NEBULA"), "NEBULA");
    region a = sky("k", "SKIES\\NEBULA");
    skybox_update(view, &a);
    ASSERT_NE(current_sky_box, nullptr);
    EXPECT_EQ(current_sky_box->face_colours[0], 0xff0000u);
    EXPECT_EQ(current_sky_box->face_colours[5], 0x070809u);
    // The shader manager's order: down, up, back, front, left, right.
    const float* env = kvShaderManager::Instance().environment;
    ASSERT_EQ(env, current_sky_box->EnvironmentColours());
    EXPECT_FLOAT_EQ(env[0], 4.0f / 255);   // down: red of face 4
    EXPECT_FLOAT_EQ(env[4 + 2], 9.0f / 255);  // up: blue of face 5
    EXPECT_FLOAT_EQ(env[8], 1.0f);         // back: red
    EXPECT_FLOAT_EQ(env[12 + 1], 1.0f);    // front: green
    skybox_delete();
    EXPECT_EQ(kvShaderManager::Instance().environment, nullptr) << "no box, no environment";

    // An unknown sky takes the parser's default on every face.
    region u = sky("other", "UNKNOWN");
    skybox_update(view, &u);
    for (uint32_t c : current_sky_box->face_colours) EXPECT_EQ(c, kSkyboxDefaultColour);
}

TEST(SkyBox, TheCubeSitsOnTheCameraWithItsCoordinatesInsideTheImages) {
    kvSkyBox box(2000.0f, 0xffffff);
    EXPECT_EQ(box.size, 2000.0f);
    for (const kvSkyVertex& v : box.build_vertices) {
        EXPECT_EQ(std::abs(v.x), 2000.0f);
        EXPECT_EQ(std::abs(v.y), 2000.0f);
        EXPECT_EQ(std::abs(v.z), 2000.0f);
        EXPECT_TRUE(v.u == 0.00001f || v.u == 0.99999f);
        EXPECT_TRUE(v.v == 0.00001f || v.v == 0.99999f);
    }
    // Each face lies on its side of the cube: back +z, front -z, left +x,
    // right -x, down -y, up +y.
    const struct {
        int axis;
        float value;
    } sides[kSkyFaces] = {{2, 2000}, {2, -2000}, {0, 2000}, {0, -2000}, {1, -2000}, {1, 2000}};
    for (int f = 0; f < kSkyFaces; ++f)
        for (int k = 0; k < 4; ++k) {
            const kvSkyVertex& v = box.build_vertices[4 * f + k];
            const float at[3] = {v.x, v.y, v.z};
            EXPECT_EQ(at[sides[f].axis], sides[f].value) << "face " << f;
        }
    kvMatrix view;
    view.SetTranslation(kvVector(5, 6, 7));
    view.m[0] = 0.5f;
    box.SetView(view);
    EXPECT_EQ(box.view.GetTranslation().Length(), 0.0f);
    EXPECT_EQ(box.view.m[0], 0.5f);
    // Without a 3D device no face loads, and a face set without faces builds nothing.
    box.LoadFaces("NOWHERE", ".png", 20);
    for (const kvSkyFaceSet& set : box.face_sets) EXPECT_TRUE(set.faces.empty());
}

}  // namespace
