// Model drawing as the programs install it: a windowed local game on the demo
// tree makes the skinned mesh renderer's program from the tree's effect file,
// anomaly copies get their visuals, the world's dissolve calls reach the
// models, and a model of the tree draws on the device.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/shader_program.h"
#include "engine/model/draw/anomaly_effect.h"
#include "engine/model/draw/skinned_mesh_renderer.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/model_writer.h"
#include "tests/builds/wired_window.h"
#include "tests/support/scratch_dir.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/seams.h"

namespace {

class ModelDrawingWiring : public testing::Test {
protected:
    void SetUp() override {
        test_support::write_demo_data(dir.path());
        // A square of the tree for the game to draw, facing a camera that looks down +z.
        test_support::ModelSpec square;
        square.root.mesh = test_support::quad_strip_mesh("probe_square", 1);
        for (auto& f : square.root.mesh.faces) std::swap(f.vertex[1], f.vertex[2]);
        dir.write("probe.3D", test_support::write_model(square));
        // A white square for the cloak.
        test_support::ModelSpec cloak;
        cloak.root.mesh = test_support::quad_strip_mesh("cloak_square", 1);
        for (auto& f : cloak.root.mesh.faces) std::swap(f.vertex[1], f.vertex[2]);
        dir.write("cloak.3D", test_support::write_model(cloak));
        dir.write("cloak_square.tga", test_support::tga_file(8, 8, test_support::solid_rgba(8, 8, 0xFFFFFFFF)));
        dir.write("game_configMP.ini", "[config]\nResolution=320x240\n");
        std::string reason;
        ASSERT_TRUE(window_.open("models", &reason)) << reason;
        init();
        // The start screen's first frame: what only the world draws is made after it.
        shell_seams.present(0, 0);
    }
    void TearDown() override {
        window_.close();
    }
    test_support::ScratchDir dir;
    test_support::wired_window window_;
};

}  // namespace

TEST_F(ModelDrawingWiring, TheGameDrawsModelsThroughTheInstalledSteps) {
    auto* d3d = dynamic_cast<GfxD3D*>(g_gfx);
    ASSERT_NE(d3d, nullptr);
    ShaderProgram* skinning = SkinnedMeshRenderer::Instance().Program();
    ASSERT_NE(skinning, nullptr);
    EXPECT_NE(skinning->Effect(), nullptr) << "skelanim.fx shipped beside the program";

    // Anomaly copies on the hardware device get a visual, which draws.
    ASSERT_NE(model_seams().create_anomaly_visual, nullptr);
    AnomalyEffect* hole = model_seams().create_anomaly_visual(1, nullptr);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(AnomalyEffect::All().size(), 1u);
    g_gfx->BeginScene();
    hole->Draw(0);
    g_gfx->EndScene();
    EXPECT_GE(hole->VertexBuffer(), 0);
    model_seams().delete_anomaly_visual(hole);
    EXPECT_TRUE(AnomalyEffect::All().empty());

    // The world's dissolve calls: a person beaming out over 3 seconds.
    kvModel person;
    seam_model_entropy_effect(&person, 4, 3.0f);
    EXPECT_EQ(person.GetEntropyMode(), 4);
    EXPECT_EQ(person.GetEntropyOptions() & 7, 3u);
    EXPECT_FLOAT_EQ(person.GetEntropyDuration(), 3.0f);
    EXPECT_EQ(seam_model_entropy_progress(&person), 0.0f);
    seam_model_entropy_tree(&person, true);
    EXPECT_TRUE(person.IsEntropyActive());

    // A model of the data tree, loaded through the installed steps, draws on
    // the game's device under a sun.
    GfxViewport view;
    view.width = client_width, view.height = client_height, view.fov = 60, view.znear = 0.5f, view.zfar = 100;
    d3d->SetViewport(0, view);
    d3d->SelectViewport(0);
    const int sun = d3d->CreateLight();
    d3d->SetLightType(sun, 3);
    d3d->SetLightDirection(sun, kvVector(0.4f, -0.3f, 1.0f));
    d3d->SetLightDiffuse(sun, 0xffffffff);
    d3d->SetLightAmbient(sun, 0xff303030);
    d3d->EnableLight(sun, true);
    const auto lit_pixels = [&] {
        const std::vector<uint8_t> px = d3d->ReadPixels(0, 0, client_width, client_height);
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4) n += (px[i] | px[i + 1] | px[i + 2]) > 8 ? 1 : 0;
        return n;
    };
    const uint32_t black = 0xff000000;
    d3d->SetClearValue(1, &black);
    {
        kvModel square("probe.3D", nullptr, true);
        ASSERT_NE(square.GetMesh(), nullptr) << "probe.3D of the data tree";
        const auto frame = [&](bool drawn) {
            d3d->BeginScene();
            d3d->Clear(3);
            d3d->IdentityWVM();
            kvMatrix place;
            place.SetTranslation(kvVector(0, 0, 3));
            d3d->SetMWM(place);
            if (drawn) square.Draw(true, true, 2.0f, 0, false);
            d3d->EndScene();
        };
        frame(false);
        EXPECT_EQ(lit_pixels(), 0) << "a cleared frame";
        // The lit queue skips a material while its texture streams in (here
        // a file the tree lacks, which then binds as nothing): the square
        // shows once the streamer has answered, a few frames on.
        int lit = 0;
        for (int tries = 0; tries < 500 && lit == 0; ++tries) {
            frame(true);
            lit = lit_pixels();
            if (lit == 0) {
                d3d->Flip(-1, 0, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        EXPECT_GT(lit, client_width * client_height / 100) << "the square is on screen";
    }

    // The models draw with the game's random numbers.
    game::srand(77);
    const int want = game::rand();
    game::srand(77);
    EXPECT_EQ(model_rand(), want);
}

// A craft cloaking through the installed steps: its mesh draws through the
// effects manager's cloak pass, shown at the start of the cloak and faded
// out near its end (a plain draw would show it throughout).
TEST_F(ModelDrawingWiring, ACloakingModelFadesOutThroughTheCloakPass) {
    auto* d3d = dynamic_cast<GfxD3D*>(g_gfx);
    ASSERT_NE(d3d, nullptr);
    ASSERT_NE(model_seams().special_pass_begin, nullptr);
    GfxViewport view;
    view.width = client_width, view.height = client_height, view.fov = 60, view.znear = 0.5f, view.zfar = 100;
    d3d->SetViewport(0, view);
    d3d->SelectViewport(0);
    const uint32_t black = 0xff000000;
    d3d->SetClearValue(1, &black);
    uint32_t now = 100000;
    platform::set_clock_source([&now] { return now; });
    const auto bright_pixels = [&] {
        const std::vector<uint8_t> px = d3d->ReadPixels(0, 0, client_width, client_height);
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4) n += px[i] > 128 && px[i + 1] > 128 && px[i + 2] > 128;
        return n;
    };
    int shown = 0, faded = -1;
    {
        kvModel square("cloak.3D", nullptr, true);
        ASSERT_NE(square.GetMesh(), nullptr);
        square.SetEntropyDuration(10.0f);
        square.SetEntropyEffect(3, 100.0f, 100, nullptr, 0, 0, 0);  // cloaking: the pass's level runs 0 to 1
        const auto frame = [&] {
            d3d->BeginScene();
            d3d->Clear(3);
            d3d->IdentityWVM();
            kvMatrix place;
            place.SetTranslation(kvVector(0, 0, 3));
            d3d->SetMWM(place);
            square.Draw(true, true, 2.0f, 0, false);
            d3d->EndScene();
        };
        // Its texture may stream in over a few frames; the cloak clock stands still meanwhile.
        for (int tries = 0; tries < 500 && shown == 0; ++tries) {
            frame();
            shown = bright_pixels();
            if (shown == 0) {
                d3d->Flip(-1, 0, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        now += 9500;
        frame();
        faded = bright_pixels();
    }
    platform::set_clock_source({});
    EXPECT_GT(shown, client_width * client_height / 100) << "the square at the cloak's start";
    EXPECT_EQ(faded, 0) << "the square near the cloak's end";
}

// A destroyed object's model breaks up through the installed seams: its clock
// is held just below its end, the pieces take the gravity and the opacity,
// the clock advances, and the object's reuse stops it.
TEST(BreakUpWiring, ADestroyedObjectsModelBreaksUpAndStops) {
    test_support::installed_wiring wiring;
    kvModel model;
    auto* piece = new kvModel;
    model.AddChild(piece);
    dynamic d;
    d.model = &model;
    seam_break_up_start(&d, 9.8f, 0.5f);
    const break_up_clock started = seam_break_up_clock(&d);
    EXPECT_EQ(started.end, 0);
    EXPECT_EQ(started.start, 1);
    EXPECT_EQ(started.time, -1);
    EXPECT_FLOAT_EQ(piece->GetOpacity(), 0.5f);
    seam_break_up_advance(&d, 160, true);
    EXPECT_EQ(seam_break_up_clock(&d).time, 159);
    seam_break_up_set_time(&d, 400);
    EXPECT_EQ(model.GetBreakUpClock(), 400);
    seam_model_reset_motion(&d);
    EXPECT_EQ(seam_break_up_clock(&d).time, 0);
    EXPECT_FLOAT_EQ(piece->GetOpacity(), 1.0f);
    d.model = nullptr;

    // Without a model the object keeps the clock itself.
    seam_break_up_start(&d, 0.0f, -1.0f);
    EXPECT_EQ(seam_break_up_clock(&d).time, -1);
}
