// Model drawing as the programs install it: a windowed local game on the demo
// tree makes the skinned mesh renderer's program from the tree's effect file,
// anomaly copies get their visuals, the world's dissolve calls reach the
// models, and a model draws on the device.
#include <gtest/gtest.h>

#include <optional>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/shader_program.h"
#include "engine/model/draw/anomaly_effect.h"
#include "engine/model/draw/skinned_mesh_renderer.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"
#include "platform/window.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/model_writer.h"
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
        dir.write("game_configMP.ini", "[config]\nResolution=320x240\n");
        program_configure("-w");
        int w = 0, h = 0;
        program_window_size(&w, &h);
        std::string reason;
        ASSERT_TRUE(platform::window_create("models", w, h, full_screen, true, &reason)) << reason;
        platform::window_client_size(&client_width, &client_height);
        message_pump_reset();
        window_ready = true;
        wiring_.emplace();
        init();
    }
    void TearDown() override {
        game_shutdown();
        window_cleanup();
        platform::window_destroy();
        game_shutdown_reset_for_tests();
        game_clocks_reset();
        wiring_.reset();
    }
    test_support::ScratchDir dir;
    std::optional<test_support::installed_wiring> wiring_;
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

    // The models draw with the game's random numbers.
    game::srand(77);
    const int want = game::rand();
    game::srand(77);
    EXPECT_EQ(model_rand(), want);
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
