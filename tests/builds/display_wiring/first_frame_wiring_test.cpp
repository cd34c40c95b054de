// The windowed game's start-up as the programs install it: the start
// screen's first frame is shown before what only the world draws is made
// (the world's programs, the HDR targets, the planets' meshes), and the
// present that shows it makes them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/shader_program.h"
#include "platform/window.h"
#include "scene/shader_manager.h"
#include "scene/terrain/space/planet_sphere.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/builds/wired_window.h"
#include "tests/support/scratch_dir.h"

namespace {

class FirstFrameWiring : public testing::Test {
protected:
    void SetUp() override {
        test_support::write_demo_data(dir.path());
        dir.write("game_configMP.ini", "[config]\nResolution=320x240\n");
        std::string reason;
        ASSERT_TRUE(window_.open("first frame", &reason)) << reason;
        init();
    }
    void TearDown() override {
        window_.close();
    }
    test_support::ScratchDir dir;
    test_support::wired_window window_;
};

bool planet_meshes_made() {
    for (kvMesh* mesh : planet_meshes)
        if (!mesh) return false;
    return true;
}

}  // namespace

TEST_F(FirstFrameWiring, TheWorldsDeviceObjectsAreMadeOnceTheFirstFrameIsShown) {
    ASSERT_NE(dynamic_cast<GfxD3D*>(g_gfx), nullptr);
    kvShaderManager& shaders = kvShaderManager::Instance();
    // The start-up step that builds the planets ran: their bitmaps are made.
    EXPECT_NE(planet_ring_bitmap, nullptr);
    EXPECT_NE(planet_flat_bitmap, nullptr);
    // The start screen draws none of the world.
    EXPECT_FALSE(planet_meshes_made());
    EXPECT_EQ(shaders.LitEffect(), nullptr);
    EXPECT_EQ(shaders.planet_program, nullptr);
    EXPECT_LT(shaders.scene_texture, 0);

    shell_seams.present(0, 0);
    EXPECT_TRUE(planet_meshes_made());
    ASSERT_NE(shaders.LitEffect(), nullptr);
    EXPECT_NE(shaders.LitEffect()->Effect(), nullptr) << "DLight.fx shipped beside the program";
    ASSERT_NE(shaders.planet_program, nullptr);
    EXPECT_GE(shaders.scene_texture, 0);

    // Later frames make nothing again.
    const kvMesh* finest = planet_meshes[0];
    const ShaderProgram* lit = shaders.LitEffect();
    shell_seams.present(0, 0);
    EXPECT_EQ(planet_meshes[0], finest);
    EXPECT_EQ(shaders.LitEffect(), lit);
}
