// The options page's HDR LIGHTING as a player uses it: turned off with the
// row's arrow and APPLY on the start screen's options page, it holds in the
// flight that follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_saved_slot.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/options_page.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::hud_pixels;
using test_support::screen_image;
using test_support::screen_rect;

// The options page's HDR LIGHTING row.
constexpr int kHdrRow = 11;

class HdrOptionScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        test_support::write_demo_data(dir.path());
        test_support::write_demo_saved_slot();
    }

    void start() {
        game.emplace(BRELLIS_PATH, std::vector<std::string>{"-w", "-nms"}, dir.path());
        window = display.wait_for_window("brellis");
        ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
        ASSERT_TRUE(test_support::focus_until_start_screen(display, window)) << "the start screen never showed";
        area = display.window_rect(window);
    }

    std::string config() const { return dir.read("game_configMP.ini"); }

    // The player steps HDR LIGHTING on to its other value on the options
    // page and applies; false when the settings file never said it was off or
    // the start screen never came back.
    bool turn_hdr_off() {
        const auto off = [&] { return config().find("HDRLighting=FALSE") != std::string::npos; };
        return test_support::option_stepped_and_applied(display, area, kHdrRow, 1, off, failure);
    }

    // Resumes the saved career into flight and returns the sky's median blue
    // once it holds over some frames (the HDR chain adapts its exposure over
    // the first frames); -1 when it never flew or never settled.
    int flight_sky_blue() {
        const screen_rect speed = test_support::hud_speed_read_out(area);
        const auto flying = [&](const screen_image& s) { return hud_pixels(s, speed) > 10; };
        display.key("r");
        if (!flying(display.grab_until(flying, 90000))) return -1;
        const auto same_blue = [&](const screen_image& a, const screen_image& b) {
            return std::abs(sky_blue(a) - sky_blue(b)) <= 1;
        };
        bool settled = false;
        const screen_image s = display.grab_until_held(area, same_blue, 4, 60000, &settled);
        test_support::keep_screen(s, "hdr_option_flight.png");
        return settled ? sky_blue(s) : -1;
    }
    // The median blue of the forward view's part left of the sun, above the
    // cockpit's panels: stars and HUD marks are too few to move a median.
    int sky_blue(const screen_image& s) const {
        const screen_rect sky{area.x + area.width * 15 / 100, area.y + 20, area.width * 50 / 100, area.height * 36 / 100};
        std::vector<int> blue;
        for (int y = sky.y; y < sky.y + sky.height; ++y)
            for (int x = sky.x; x < sky.x + sky.width; ++x) blue.push_back(int(s.at(x, y) & 0xff));
        std::nth_element(blue.begin(), blue.begin() + long(blue.size() / 2), blue.end());
        return blue[blue.size() / 2];
    }

    test_support::x_display display;
    test_support::ScratchDir dir;
    std::optional<test_support::RunningProgram> game;
    std::string window;
    screen_rect area;
    std::string failure;
};

// The same career flown twice: first as the tree comes (HDR on: the frame
// goes through the HDR chain, whose exposure lifts the dark sky), then after
// the player turned HDR LIGHTING off on the options page (the world drawn
// straight into the back buffer: the sky box's own darker blue).
TEST_F(HdrOptionScreen, HdrLightingTurnedOffOnTheOptionsPageHoldsInFlight) {
    start();
    const int with_hdr = flight_sky_blue();
    ASSERT_GT(with_hdr, 0) << "never in the forward view, or its sky never settled";
    EXPECT_EQ(game->stop(SIGTERM), 0);

    start();
    ASSERT_TRUE(turn_hdr_off()) << failure << "\n" << config();
    const int without_hdr = flight_sky_blue();
    ASSERT_GT(without_hdr, 0) << "never in the forward view, or its sky never settled";
    EXPECT_LT(without_hdr, with_hdr - 8) << "the sky's blue: with HDR " << with_hdr << ", without " << without_hdr;
    EXPECT_EQ(game->stop(SIGTERM), 0);
}

}  // namespace
