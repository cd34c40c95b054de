// The windowed game's self-destruct as a new pilot meets it: Ctrl+Alt+E asks
// for confirmation, Y blows the fighter up, and after the loss camera's turn
// about the wreck COMMLINK shows its killed-in-action page, as it does for a
// pilot shot down.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_screens.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

TEST(SelfDestructScreen, AFighterPilotWhoSelfDestructsReachesTheKilledInActionPage) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start_new_pilot(BRELLIS_PATH)) << run.failure;
    ASSERT_TRUE(run.resume_into_forward_view()) << "no flight: " << run.output();
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;
    const screen_rect speed = test_support::hud_speed_read_out(area);
    const auto flying = [&](const screen_image& s) { return test_support::hud_pixels(s, speed) > 10; };

    const screen_image s = test_support::self_destruct(display, flying);
    test_support::keep_screen(s, "self_destruct_wreck.png");
    ASSERT_FALSE(flying(s)) << "Ctrl+Alt+E and Y left the fighter flying";

    const auto killed_page = [&](const screen_image& i) { return test_support::shows_killed_in_action_page(i, area); };
    const screen_image after = display.grab_until(killed_page, 60000);
    test_support::keep_screen(after, "self_destruct_after.png");
    EXPECT_TRUE(killed_page(after)) << "no killed-in-action page after the self-destruct: " << run.output();
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
