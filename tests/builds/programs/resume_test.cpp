// The windowed game resumes a saved game from its start screen: the player's
// key on the start screen brings the slot's pilot back into flight. The slot
// is one the program saved as a new pilot left the first flight.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_scenery.h"
#include "tests/support/new_pilot.h"

namespace {

using test_support::screen_image;

TEST(Resume, TheStartScreensResumeKeyFliesTheSavedGame) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start_new_pilot(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const test_support::screen_rect area = run.area;
    const std::string log_before = run.dir.read("save/player.log");
    ASSERT_EQ(log_before.find("Resume Profile"), std::string::npos);

    display.key("r");
    // In flight again: the region's sky box behind the HUD's read-outs (the
    // loading screen between is black, the start screen has no sky).
    const auto flying = [&](const screen_image& s) {
        return test_support::demo_sky_share(s, area) > 0.25 && test_support::new_pilot_flying(s, area);
    };
    const screen_image resumed = display.grab_until(flying, 90000);
    test_support::keep_screen(resumed, "resume_flight.png");
    EXPECT_TRUE(flying(resumed)) << "not in flight: " << run.output();
    ASSERT_TRUE(run.game->wait_for_text("save/player.log", "Resume Profile... 0")) << run.output();
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
