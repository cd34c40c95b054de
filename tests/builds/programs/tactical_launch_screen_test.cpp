// A fighter of the demo carrier from its bay to space, as a player does it in
// the windowed game: the resumed career shows COMMLINK, whose menu bar opens
// TACTICAL; the loadout page loads one more weapon onto the first fighter;
// the menu bar's FLIGHT entry returns to the bridge, where the carrier HUD's
// fighter row opens the fighter's menu and its LAUNCH entry sends it out on
// a mission. The screen read back shows each step.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "player/player_state.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_career.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_saved_slot.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)) > tolerance) return false;
    return true;
}

class TacticalLaunchScreen : public ::testing::Test {
protected:
    screen_rect on_screen(screen_rect r) const { return {area.x + r.x, area.y + r.y, r.width, r.height}; }
    int coloured(const screen_image& s, screen_rect r, uint32_t colour) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) n += near(s.at(area.x + x, area.y + y), colour, 40);
        return n;
    }
    void click_at(int x, int y) {
        display.hold_click(area.x + x, area.y + y);
        display.mouse_move(area.x + 600, area.y + 600);
    }
    // A point of the 640 x 480 design on the window.
    void click_design(int x, int y) {
        display.mouse_move(area.x + x * area.width / 640, area.y + y * area.height / 480);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        display.mouse_down();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        display.mouse_up();
    }
    // A point of the window in screen pixels, pressed as a player's click lasts.
    void click_point(int x, int y) {
        display.mouse_move(area.x + x, area.y + y);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        display.hold_click(area.x + x, area.y + y);
    }
    // Pixels of the in-game menus' green outline in a rectangle of the window.
    int menu_green(const screen_image& s, screen_rect r) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                const uint32_t c = s.at(area.x + x, area.y + y);
                n += (c >> 8 & 0xff) > 150 && (c >> 16 & 0xff) < 60 && (c & 0xff) < 60;
            }
        return n;
    }
    // Pixels of red text (strong red, little green and blue).
    int red_text(const screen_image& s, screen_rect r) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                const uint32_t c = s.at(area.x + x, area.y + y);
                n += (c >> 16 & 0xff) > 150 && (c >> 8 & 0xff) < 80 && (c & 0xff) < 80;
            }
        return n;
    }
    std::string output() { return dir.read("program_output.txt"); }
    // The demo career on the capital ship's bridge, resumed from the start
    // screen; its first game tick shows COMMLINK.
    void resume_to_commlink() {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        test_support::write_demo_data(dir.path());
        test_support::write_demo_saved_slot([](player_state& p) {
            test_support::set_demo_bridge_career(p);
            p.status = 1;
        });
        game.emplace(BRELLIS_PATH, std::vector<std::string>{"-w", "-nms"}, dir.path());
        const std::string window = display.wait_for_window("brellis");
        ASSERT_FALSE(window.empty()) << output();
        ASSERT_TRUE(test_support::focus_until_start_screen(display, window)) << "the start screen never showed";
        area = display.window_rect(window);
        display.key("r");
        const screen_rect title{700, 440, 250, 30};
        const auto commlink_shown = [&](const screen_image& s) { return s.green_text_pixels(on_screen(title)) > 20; };
        ASSERT_TRUE(commlink_shown(display.grab_until(commlink_shown, 60000))) << output();
    }

    test_support::x_display display;
    test_support::ScratchDir dir;
    std::optional<test_support::RunningProgram> game;
    screen_rect area;
};

TEST_F(TacticalLaunchScreen, TacticalLoadsTheDemoCarriersFighterAndTheHudsFighterRowLaunchesIt) {
    ASSERT_NO_FATAL_FAILURE(resume_to_commlink());

    // TACTICAL's loadout page: the interceptors, the first fighter, and its weapons.
    test_support::open_menu_bar_entry(display, area, 2);
    const screen_rect tabs{52, 429, 223, 31};
    const auto tabs_shown = [&](const screen_image& s) {
        return coloured(s, tabs, test_support::kDemoPageFrame) > 223 * 31 / 3;
    };
    const screen_image tactical = display.grab_until(tabs_shown, 10000);
    ASSERT_TRUE(tabs_shown(tactical)) << output();
    click_at(192, 444);  // LOAD
    const int strip_y = 23 + test_support::kDemoStripHeight / 2;
    const screen_rect strip{78, 23, test_support::kDemoStripWidth, test_support::kDemoStripHeight};
    const auto strip_shown = [&](const screen_image& s) {
        return coloured(s, strip, test_support::kDemoStripColour) > test_support::kDemoStripWidth * 10;
    };
    ASSERT_TRUE(strip_shown(display.grab_until(strip_shown))) << "the selection strip";
    click_at(78 + 2 * test_support::kDemoStripWidth / 5 + test_support::kDemoStripWidth / 10, strip_y);  // FC
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const int row_start =
        78 + (test_support::kDemoStripWidth - 16 - 16 * test_support::kDemoCraftButtonWidth) / 2 + 16;
    click_at(row_start + test_support::kDemoCraftButtonWidth / 2, strip_y);
    const screen_rect stock{23, 100, 320, 300};
    const auto stock_shown = [&](const screen_image& s) { return coloured(s, stock, 0xaaaaaa) > 200; };
    const screen_image before = display.grab_until(stock_shown);
    ASSERT_TRUE(stock_shown(before)) << "the fighter's weapons";
    const int row_y = 100 + 15 * 3;
    click_at(343 + 8, row_y - 1 + 8);
    const screen_rect count{300, row_y - 2, 42, 16};
    const auto loaded = [&](const screen_image& s) { return s.differing_pixels(before, on_screen(count)) > 5; };
    const screen_image after_load = display.grab_until(loaded, 10000);
    test_support::keep_screen(after_load, "tactical_launch_1_loaded.png");
    EXPECT_TRUE(loaded(after_load)) << "the loaded count";

    // Back to the bridge.
    test_support::open_menu_bar_entry(display, area, 0);
    const screen_rect sky{area.x, area.y + area.height / 8, area.width, area.height / 8};
    const auto flying = [&](const screen_image& s) { return s.lit_share(sky) > 0.5; };
    const screen_image bridge = display.grab_until(flying, 60000);
    test_support::keep_screen(bridge, "tactical_launch_2_bridge.png");
    ASSERT_TRUE(flying(bridge)) << output();

    // The HUD's fighter control opens the fighter row; its first button the
    // fighter's menu beside it, with LAUNCH for the manned fighter in its bay.
    click_design(611, 298);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    click_design(576, 299);
    const screen_rect fighter_menu{795, 380, 112, 110};
    const auto menu_shown = [&](const screen_image& s) { return menu_green(s, fighter_menu) > 300; };
    const screen_image in_bay = display.grab_until(menu_shown, 5000);
    test_support::keep_screen(in_bay, "tactical_launch_4_fighter_menu.png");
    ASSERT_TRUE(menu_shown(in_bay)) << "the fighter's menu";
    // LAUNCH (its third line) opens the missions; INTERCEPT, the first, launches it.
    click_point(840, 456);
    const screen_rect missions{652, 265, 170, 222};
    const auto missions_shown = [&](const screen_image& s) { return menu_green(s, missions) > 600; };
    const screen_image mission_menu = display.grab_until(missions_shown, 5000);
    test_support::keep_screen(mission_menu, "tactical_launch_5_missions.png");
    ASSERT_TRUE(missions_shown(mission_menu)) << "the mission menu";
    click_point(700, 296);
    const auto menus_closed = [&](const screen_image& s) { return menu_green(s, missions) < 50; };
    ASSERT_TRUE(menus_closed(display.grab_until(menus_closed, 5000)));

    // The fighter's menu again: out of its bay it takes ORDERS and TARGET, a
    // line more than before, so the panel reaches one line higher.
    click_design(576, 299);
    const screen_rect top_line{795, 383, 112, 6};
    const auto flying_menu = [&](const screen_image& s) { return menu_green(s, top_line) > 100; };
    const screen_image out = display.grab_until(flying_menu, 5000);
    test_support::keep_screen(out, "tactical_launch_6_flying_menu.png");
    EXPECT_LT(menu_green(in_bay, top_line), 10) << "a line above the menu of the fighter in its bay";
    ASSERT_TRUE(flying_menu(out)) << "the launched fighter's menu";
    // TARGET (now the fourth line): the carrier's target display shows the
    // fighter where it said "NO TARGET" in red.
    const screen_rect target_display{676, 545, 256, 200};
    EXPECT_GT(red_text(out, target_display), 100) << "NO TARGET before";
    // (Clicked again while NO TARGET stays: a loaded machine's slow frame may miss a click.)
    const auto targeted = [&](const screen_image& s) { return red_text(s, target_display) < 20; };
    screen_image shown;
    for (int attempt = 0; attempt < 3; ++attempt) {
        click_point(840, 456);
        shown = display.grab_until(targeted, 10000);
        if (targeted(shown)) break;
    }
    test_support::keep_screen(shown, "tactical_launch_7_target.png");
    EXPECT_TRUE(targeted(shown)) << "the target display still says NO TARGET";
    EXPECT_GT(shown.differing_pixels(out, on_screen(target_display)), 500) << "the fighter on the target display";
    EXPECT_EQ(game->stop(SIGTERM), 0) << output();
}

// LOGISTIX's power page lists the demo carrier's channels, their consumers
// beside the bars.
TEST_F(TacticalLaunchScreen, TheDemoCarriersPowerPageListsItsChannels) {
    ASSERT_NO_FATAL_FAILURE(resume_to_commlink());
    test_support::open_menu_bar_entry(display, area, 1);  // LOGISTIX
    const screen_rect tabs{84, 686, 406, 46};
    const auto tabs_shown = [&](const screen_image& s) {
        return coloured(s, tabs, test_support::kDemoPageFrame) > 406 * 46 / 4;
    };
    ASSERT_TRUE(tabs_shown(display.grab_until(tabs_shown, 10000))) << output();
    click_at(420, 708);  // POWER
    // The consumers' grey names down the bars' column, one row per channel.
    const screen_rect consumers{320, 70, 170, 120};
    const auto power_shown = [&](const screen_image& s) { return coloured(s, consumers, 0xaaaaaa) > 200; };
    const screen_image shown = display.grab_until(power_shown, 10000);
    test_support::keep_screen(shown, "demo_carrier_power.png");
    EXPECT_TRUE(power_shown(shown)) << "the power page's channels";
    EXPECT_EQ(game->stop(SIGTERM), 0) << output();
}

}  // namespace
