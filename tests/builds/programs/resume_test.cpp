// The windowed game resumes a saved game from its start screen: the player's
// key on the start screen brings the slot's pilot back into flight.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_scenery.h"

namespace {

using test_support::screen_image;

TEST(Resume, TheStartScreensResumeKeyFliesTheSavedGame) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const test_support::screen_rect area = run.area;

    display.key("r");
    // In flight the frame draws the region's objects: the carrier that the
    // arrival camera watches fills the middle of the view, its untextured
    // hull grey under the ambient light, against the region's sky box (the
    // loading screen between is black, the start screen has no sky).
    const auto grey_centre = [&](const screen_image& s) {
        const uint32_t c = s.at(area.x + area.width / 2, area.y + area.height / 2);
        const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
        return r > 24 && std::abs(r - g) < 8 && std::abs(g - b) < 8;
    };
    const auto in_flight = [&](const screen_image& s) { return test_support::demo_sky_share(s, area) > 0.25; };
    const auto world_drawn = [&](const screen_image& s) { return in_flight(s) && grey_centre(s); };
    const screen_image flying = display.grab_until(world_drawn, 60000);
    EXPECT_TRUE(in_flight(flying));
    EXPECT_TRUE(grey_centre(flying)) << "no object of the region drawn";
    // The restart put the slot's pilot into the scenario: its first phase
    // gives its orders in the player's log.
    ASSERT_TRUE(run.game->wait_for_text("save/player.log", "HEADQUARTERS")) << run.output();
    const std::string log = run.dir.read("save/player.log");
    EXPECT_NE(log.find("Resume Profile... 0"), std::string::npos);
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
