// The windowed game on the demo's planet surface: resuming a career whose
// craft starts in Terra's landing zone, the frame's world is the surface
// scene pass's (its air fog over the view), never the black of space, and
// the ground fills the view below the horizon, shaded and textured.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include <csignal>

#include "tests/support/demo_data.h"
#include "tests/support/demo_saved_slot.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;

TEST(TerrainScreen, ThePlanetSiteIsDrawnByTheSurfacePass) {
    test_support::x_display display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_demo_saved_slot([](player_state& p) {
        std::strcpy(p.StartRegion, test_support::kDemoPlanetRegion);
        std::strcpy(p.PrimaryLaunchZone, "Landing");
    });
    test_support::RunningProgram game(BRELLIS_PATH, {"-w", "-nms"}, dir.path());
    const std::string window = display.wait_for_window("brellis");
    ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
    display.focus(window);
    const test_support::screen_rect area = display.window_rect(window);
    const test_support::screen_rect version{area.x + area.width - 120, area.y + area.height - 30, 120, 30};
    const auto start_screen = [&](const screen_image& s) { return s.lit_pixels(version) > 0; };
    ASSERT_TRUE(start_screen(display.grab_until(start_screen))) << "the start screen never showed";

    display.key("r");
    // The air fog's blue grey (0xA0B4C8) is what the surface pass clears its
    // view to; the screen over the flight view dims it, so the test asks for a
    // blue grey, not the exact value (the start screen's middle is dark space).
    const auto fogged_view = [&](const screen_image& s) {
        for (int k = 1; k <= 4; ++k) {
            const uint32_t c = s.at(area.x + area.width * k / 5, area.y + area.height / 3);
            const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
            if (!(r > 64 && b > r + 16 && g > r && b > g)) return false;
        }
        return true;
    };
    const screen_image shot = display.grab_until(fogged_view, 60000);
    EXPECT_TRUE(fogged_view(shot)) << dir.read("program_output.txt");

    // A band below the horizon, clear of the instruments: the ground's many
    // shades, hardly a pixel of the air's blue grey.
    const test_support::screen_rect below{area.x + area.width * 3 / 20, area.y + area.height * 5 / 8,
                                          area.width * 7 / 10, area.height / 20};
    const auto ground_below = [&](const screen_image& s) {
        std::set<uint32_t> shades;
        int samples = 0, air = 0;
        for (int y = below.y; y < below.y + below.height; y += 3)
            for (int x = below.x; x < below.x + below.width; x += 5) {
                const uint32_t c = s.at(x, y);
                const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
                shades.insert(c);
                ++samples;
                air += r > 64 && b > r + 16 && g > r && b > g ? 1 : 0;
            }
        return shades.size() >= 30 && air * 10 < samples;
    };
    const screen_image ground = display.grab_until(ground_below, 60000);
    EXPECT_TRUE(ground_below(ground)) << dir.read("program_output.txt");
    EXPECT_EQ(game.stop(SIGTERM), 0) << "still running: " << dir.read("program_output.txt");
}

}  // namespace
