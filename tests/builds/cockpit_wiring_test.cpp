// The cockpit as the programs wire it: a windowed local game on the demo
// tree flies the demo carrier; its bridge view selects the carrier's cockpit
// from the tree's definitions and model, renders the five display textures
// and draws the model on the device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/cockpit/cockpit_defs.h"
#include "display/cockpit/cockpit_model.h"
#include "display/view_keys.h"
#include "display/view_state.h"
#include "display/world/draw_all.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx_types.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/demo_cockpit.h"
#include "tests/support/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "world/player_ship.h"

namespace {

// Plain globals, because the seams are function pointers and the lambdas put in them cannot
// capture the fixture.
int frames_left = 0;
platform::ManualClock* frame_clock = nullptr;
void (*programs_upkeep)(int) = nullptr;

class CockpitWiring : public testing::Test {
protected:
    // Flies a short session so that the test body finds a live world and the player's craft. A
    // failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        test_support::write_demo_data(dir.path());
        test_support::write_server_setup(dir.path(), 0);
        // The resolution setting matches the 320 by 240 window made below.
        dir.write("game_configMP.ini", "[config]\nResolution=320x240\n");
        program_configure("-w");
        std::string reason;
        ASSERT_TRUE(platform::window_create("cockpit", 320, 240, false, true, &reason)) << reason;
        platform::window_client_size(&client_width, &client_height);
        message_pump_reset();
        window_ready = true;
        frame_clock = &clock;
        wiring.emplace();
        init();
        ASSERT_NE(g_player_state, nullptr);
        player_state& p = *g_player_state;
        career_setup(p, 0);
        // Written after career_setup, so these values replace whatever it put in the same fields.
        std::strcpy(p.ScenarioFile, test_support::kDemoScenario);
        std::strcpy(p.AssetClass, "CARRIER");
        std::strcpy(p.AssetModel, "CARRIER");
        std::strcpy(p.StartRegion, "EARTHZ");
        screen_id = kScreenInFlight;
        // The count drops before it is tested: 5 becomes 4, 3, 2, 1, and the fifth call of
        // key_commands reaches 0 and ends the session.
        frames_left = 5;
        // Saved before the seam is replaced, so the wrapper can still call the upkeep that was
        // installed.
        programs_upkeep = shell_seams.frame_upkeep;
        shell_seams.frame_upkeep = [](int frame_ms) {
            // Time moves by 50 ms for each upkeep call, whatever frame_ms is passed, so five calls
            // take the clock from 1000 to 1250.
            frame_clock->advance(50);
            if (programs_upkeep) programs_upkeep(frame_ms);
        };
        // Replaces the installed key commands without calling them; this hook just counts down to
        // the end of the flight.
        shell_seams.key_commands = [] {
            if (--frames_left <= 0) session_result = 1;
        };
        // The expected 1 is the session_result set by the hook above, so another way out of the
        // loop fails the setup.
        ASSERT_EQ(session_loop(), 1);
        ASSERT_NE(player_craft, nullptr);
    }
    void TearDown() override {
        // Called through the seam, so it has to come before the wiring is reset.
        shell_seams.world_reset();
        game_shutdown();
        window_cleanup();
        platform::window_destroy();
        game_shutdown_reset_for_tests();
        game_clocks_reset();
        cockpit_reset();
        wiring.reset();
        // The clock is a member and dies with the fixture, so the global must not keep its
        // address.
        frame_clock = nullptr;
    }
    test_support::ScratchDir dir;
    platform::ManualClock clock{1000};
    std::optional<test_support::installed_wiring> wiring;
};

TEST_F(CockpitWiring, TheBridgeViewDrawsTheCarriersCockpitWithItsDisplays) {
    // The cast gives null both for a missing device and for one of another type, and the assertion
    // stops the test before anything is drawn.
    auto* device = dynamic_cast<GfxD3D*>(g_gfx);
    ASSERT_NE(device, nullptr);
    // The demo pilot flies the carrier's first fighter from its forward view.
    ASSERT_EQ(views().view_slot, view_station_base(player_craft));
    // The session has ended, so the test draws one more frame itself, and the checks below read
    // the cockpit state after it.
    g_gfx->BeginScene();
    draw_all();
    g_gfx->EndScene();
    ASSERT_NE(cockpit.model, nullptr) << "the demo carrier's cockpit";
    EXPECT_EQ(cockpit.model_file, "carr_cockpit.3d");
    EXPECT_EQ(views().hud_style, kHudStandard);
    // Zero counts as a valid texture id; a negative one fails.
    for (int id : cockpit.display_textures) EXPECT_GE(id, 0);
}

}  // namespace
