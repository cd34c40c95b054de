// The lit render queue on the hardware device (Mesa): a box drawn through the
// model drawing's queue under the sun, with the device's fog, read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "scene/shader_manager.h"
#include "scene/sun_light.h"
#include "scene/world_pass.h"
#include "engine/gfx/math/frame_matrix.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"
#include "platform/image_decode.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/build_tree.h"
#include "tests/support/writers/model_writer.h"

namespace {

using namespace test_support;

// A closed box of half-size h facing out, without a texture file.
ModelSpec box(float h) {
    ModelSpec spec;
    MeshSpec& m = spec.root.mesh;
    m.name = "litbox";
    for (int i = 0; i < 8; ++i) {
        m.positions.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
        m.texcoords.push_back({float(i & 1), float((i >> 1) & 1)});
        m.normals.push_back({0, 0, -1});
    }
    const uint16_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads) {
        m.faces.push_back({{q[0], q[1], q[2]}, {q[0], q[1], q[2]}, 0});
        m.faces.push_back({{q[0], q[2], q[3]}, {q[0], q[2], q[3]}, 0});
    }
    m.materials.push_back(MaterialSpec{});
    return spec;
}

struct LitMesh : ::testing::Test {
    D3DDevice d{160, 120};
    ModelSeams saved = model_seams();
    std::unique_ptr<kvModel> model;
    void SetUp() override {
        ASSERT_NE(d.created, -1);
        kvShaderManager::Instance().OnDeviceCreated();
        ASSERT_NE(kvShaderManager::Instance().LitEffect()->Effect(), nullptr) << "DLight.fx beside the tests";
        model_seams().queue_lit_mesh = [](kvMesh* mesh, const kvMatrix& view, const kvMatrix& world, int pass, bool defer) {
            kvShaderManager::Instance().Queue(mesh, view, world, pass != 0);
            if (!defer) kvShaderManager::Instance().RenderQueue(true);
        };
        d.dir.write("LITBOX.3D", write_model(box(10.0f)));
        d.remount();
        model = std::make_unique<kvModel>("LITBOX.3D", nullptr, true);
        GfxViewport v;
        v.width = 160, v.height = 120, v.fov = 60, v.znear = 1, v.zfar = 1000;
        d.device->SetViewport(0, v);
        d.device->SelectViewport(0);
        d.device->BeginScene();
        d.device->Clear(3);
    }
    void TearDown() override {
        model.reset();
        kvShaderManager::Instance().ReleaseShaders();
        model_seams() = saved;
    }
    void draw_at(float z) {
        kvMatrix world;
        world.SetTranslation(kvVector(0, 0, z));
        d.device->SetMWM(world);
        d.device->IdentityWVM();
        d.device->SetState(GfxState_ZEnable, 1);
        model->Draw(true, true, 2.0f, 1, true);
        kvShaderManager::Instance().RenderQueue(false);
        d.device->FlushStates();
    }
};

TEST_F(LitMesh, TheSunLitBoxShowsWhereItProjectsAndNowhereElse) {
    kvSunLight::Instance().SetDirection(kvVector(0, 0, -1));  // facing the near side... below the horizon
    kvSunLight::Instance().SetDirection(kvVector(0, 0.5f, -1));
    draw_at(60.0f);
    EXPECT_NE(d.pixel(80, 60) & 0xffffff, 0u) << "the box's face at the centre";
    EXPECT_EQ(d.pixel(2, 2) & 0xffffff, 0u) << "background";
}

TEST_F(LitMesh, AnObjectAheadOfTheViewShowsThroughTheWorldPassMatrices) {
    // The frame's view of a craft facing along x: rows side, up, forward.
    placement view;
    view.axes.m[0] = 0, view.axes.m[1] = 1, view.axes.m[2] = 0;
    view.axes.m[3] = 0, view.axes.m[4] = 0, view.axes.m[5] = 1;
    view.axes.m[6] = 1, view.axes.m[7] = 0, view.axes.m[8] = 0;
    camera_position = vec3d{};
    placement frame;  // the object 60 m ahead, relative to the camera
    frame.origin = vec3d{60, 0, 0};
    kvMatrix v, w;
    scene_view_matrix(v, view);
    g2d_camera_matrix(w, frame);
    d.device->SetWVM(v);
    d.device->SetMWM(w);
    d.device->SetState(GfxState_ZEnable, 1);
    model->Draw(true, true, 2.0f, 1, true);
    kvShaderManager::Instance().RenderQueue(false);
    EXPECT_NE(d.pixel(80, 60) & 0xffffff, 0u);
}

TEST_F(LitMesh, TheDevicesFogCoversTheLitBoxByDistance) {
    kvSunLight::Instance().SetDirection(kvVector(0, 0.5f, -1));
    // Linear fog from 10 to 40: a box at 60 is all fog colour, at 20 partly.
    d.device->SetFog(3, 10.0f, 40.0f, 0.0f, 0xff20c040u, true);
    d.device->SetState(GfxState_FogEnable, 1);
    draw_at(60.0f);
    EXPECT_TRUE(near_colour(d.pixel(80, 60), 0xff20c040u)) << std::hex << d.pixel(80, 60);
    d.device->Clear(3);
    draw_at(20.0f);
    const uint32_t partly = d.pixel(80, 60);
    EXPECT_FALSE(near_colour(partly, 0xff20c040u, 8)) << std::hex << partly;
    EXPECT_FALSE(near_colour(partly, 0xff000000u, 8)) << std::hex << partly;
    d.device->SetState(GfxState_FogEnable, 0);
}

TEST_F(LitMesh, AFarObjectInAFarRangeShows) {
    GfxViewport v;
    v.width = 160, v.height = 120, v.fov = 60, v.znear = 0.95f, v.zfar = 12187;
    d.device->SetViewport(0, v);
    d.device->SelectViewport(0);
    draw_at(300.0f);
    EXPECT_NE(d.pixel(80, 60) & 0xffffff, 0u);
}

// The lit program is built for each set of material maps it draws: a
// fullbright box and a lit one in the same queue run each keep their own
// light, and the lit one looks as it does alone.
TEST_F(LitMesh, AFullbrightAndALitMaterialInOneQueueRunEachKeepTheirLight) {
    kvSunLight::Instance().SetDirection(kvVector(0, 0.5f, -1));
    ModelSpec bright = box(10.0f);
    bright.root.mesh.name = "brightbox";
    bright.root.mesh.materials[0].flags = 0x10;
    d.dir.write("BRIGHTBOX.3D", write_model(bright));
    d.remount();
    kvModel bright_model("BRIGHTBOX.3D", nullptr, true);
    auto place = [&](kvModel& m, float x) {
        kvMatrix world;
        world.SetTranslation(kvVector(x, 0, 60.0f));
        d.device->SetMWM(world);
        d.device->IdentityWVM();
        m.Draw(true, true, 2.0f, 1, true);
    };
    d.device->SetState(GfxState_ZEnable, 1);
    place(*model, -15.0f);
    kvShaderManager::Instance().RenderQueue(false);
    const uint32_t alone = d.pixel(54, 60);
    d.device->Clear(3);
    place(*model, -15.0f);
    place(bright_model, 15.0f);
    kvShaderManager::Instance().RenderQueue(false);
    EXPECT_TRUE(near_colour(d.pixel(106, 60), 0xffffffffu)) << std::hex << d.pixel(106, 60) << " fullbright: the white map unlit";
    EXPECT_FALSE(near_colour(alone, 0xffffffffu, 16)) << std::hex << alone << " lit: darker than its map";
    EXPECT_TRUE(near_colour(d.pixel(54, 60), alone)) << std::hex << d.pixel(54, 60) << " against " << alone;
}

// The whole frame of a lit, fogged box against the picture this test drew on
// Mesa when the drawing was last accepted (GAME_UPDATE_GOLDEN=1 draws it
// again). A few channels may differ by rounding between CPUs.
TEST_F(LitMesh, TheLitFoggedBoxMatchesItsAcceptedPicture) {
    const std::string golden = std::string(GAME_SOURCE_DIR) + "/tests/display/world/golden/lit_fogged_box.png";
    kvSunLight::Instance().SetDirection(kvVector(0.3f, 0.5f, -1));
    d.device->SetFog(3, 10.0f, 60.0f, 0.0f, 0xff203050u, true);
    d.device->SetState(GfxState_FogEnable, 1);
    kvMatrix world;
    world.SetTranslation(kvVector(-7.0f, 5.0f, 40.0f));  // off-centre: two side faces show too
    d.device->SetMWM(world);
    d.device->IdentityWVM();
    d.device->SetState(GfxState_ZEnable, 1);
    model->Draw(true, true, 2.0f, 1, true);
    kvShaderManager::Instance().RenderQueue(false);
    d.device->SetState(GfxState_FogEnable, 0);
    const std::vector<uint8_t> frame = d.device->ReadPixels(0, 0, 160, 120);
    ASSERT_EQ(frame.size(), size_t(160 * 120 * 4));
    if (std::getenv("GAME_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        ASSERT_TRUE(platform::image_write_png(golden, 160, 120, frame.data()));
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << golden;
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::RgbaImage want;
    ASSERT_TRUE(platform::image_decode(file.data(), file.size(), want));
    ASSERT_EQ(want.width, 160);
    ASSERT_EQ(want.height, 120);
    int off = 0, lit = 0;
    for (size_t i = 0; i < frame.size(); i += 4) {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c) differs |= std::abs(int(frame[i + c]) - int(want.pixels[i + c])) > 6;
        off += differs ? 1 : 0;
        lit += (frame[i] | frame[i + 1] | frame[i + 2]) > 8 ? 1 : 0;
    }
    EXPECT_GT(lit, 300) << "the box is on the picture";
    EXPECT_LE(off, 160 * 120 / 200) << off << " pixels differ from " << golden;
}

}  // namespace
