// The tactical operations map in the windowed game as a player sees it:
// resumed into flight on the demo tree, Alt+T opens the map over space, its
// grid grows out to the whole square and the command bar's MENU button stands
// at the bottom left; the mouse over the units at the centre lists them; the
// command bar adds a waypoint for the carrier and a click on the map places
// it, where the route's square and number then stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/demo_game_window.h"

namespace {

using test_support::hud_pixels;

using test_support::screen_image;
using test_support::screen_rect;

bool near(uint32_t c, int r, int g, int b, int tolerance) {
    return std::abs(int(c >> 16 & 0xff) - r) <= tolerance && std::abs(int(c >> 8 & 0xff) - g) <= tolerance &&
           std::abs(int(c & 0xff) - b) <= tolerance;
}

int count(const screen_image& s, const screen_rect& r, int red, int green, int blue, int tolerance) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) n += near(s.at(x, y), red, green, blue, tolerance);
    return n;
}

// The grid's dim violet (palette 106 under the map's exposure).
int violet(const screen_image& s, const screen_rect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const uint32_t c = s.at(x, y);
            const int red = int(c >> 16 & 0xff), green = int(c >> 8 & 0xff), blue = int(c & 0xff);
            n += blue >= 90 && green <= 30 && red >= 40 && red * 4 < blue * 3;
        }
    return n;
}

// Thin vertical lines across a row: pixels that stand out from both
// neighbours two pixels away the same way (the grid's columns, whatever tint
// a hit's flash gives the background).
int thin_columns(const screen_image& s, int left, int right, int y) {
    const auto level = [&](int x) {
        const uint32_t c = s.at(x, y);
        return int(c >> 16 & 0xff) + int(c >> 8 & 0xff) + int(c & 0xff);
    };
    int n = 0;
    for (int x = left + 2; x < right - 2; ++x) {
        const int a = level(x) - level(x - 2), b = level(x) - level(x + 2);
        n += (a > 30 && b > 30) || (a < -30 && b < -30);
    }
    return n;
}

class TacopsScreen : public ::testing::Test {
protected:
    // A rectangle of the 640 x 480 layout on the screen.
    screen_rect at(int x, int y, int w, int h) const {
        return {area.x + x * area.width / 640, area.y + y * area.height / 480, w * area.width / 640,
                h * area.height / 480};
    }
    // A person's click at (x, y) of the 640 x 480 layout.
    void click(int x, int y) const {
        display.short_click(area.x + x * area.width / 640, area.y + y * area.height / 480);
    }
    // The command bar's button at (x, 472) of the layout shows its label in
    // green (a gated one's is blue, a hidden one's absent).
    bool button_shown(const screen_image& s, int x) const { return s.green_text_pixels(at(x - 12, 469, 24, 6)) > 8; }
    // A click on the command bar, then the answer a person waits for: the
    // button to be pressed next shows. A click before it stood would reach
    // the bar's pass with this one and be judged where the pointer went last.
    bool bar_click(int x, int next_x) const {
        click(x, 472);
        const auto next_shown = [&](const screen_image& s) { return button_shown(s, next_x); };
        const screen_image answer = display.grab_until(next_shown, 30000);
        if (!next_shown(answer)) test_support::keep_screen(answer, "tacops_bar_unanswered.png");
        return next_shown(answer);
    }
    // Two new frames: the pass after a click that shows nothing has run.
    void two_frames_on() const {
        for (int frame = 0; frame < 2; ++frame) {
            const screen_image last = display.grab();
            display.grab_until([&](const screen_image& n) { return n.differing_pixels(last, area) > 0; }, 10000);
        }
    }

    test_support::demo_game_window run;
    const test_support::x_display& display = run.display;
    screen_rect area;
};

TEST_F(TacopsScreen, AltTOpensTheMapWhoseGridUnitsAndWaypointOrderShow) {
    // The new pilot's practice mission: no armed craft beside the player's,
    // which the demo battle's scout would destroy while the map is studied.
    ASSERT_TRUE(run.start(BRELLIS_PATH,
                          [](player_state& p) { std::strcpy(p.ScenarioFile, test_support::kDemoNewPilotScenario); }))
        << run.failure;
    area = run.area;

    display.key("r");
    const screen_rect speed = at(200 - 24, 219 - 8, 48, 16);
    const auto flying = [&](const screen_image& s) { return hud_pixels(s, speed) > 10; };
    ASSERT_TRUE(flying(display.grab_until(flying, 90000))) << "never in flight";

    // The map over space: the grid in palette 106 (a dim violet) over the
    // whole square once its growth has run, and the MENU button's green frame.
    const screen_rect square = at(100, 40, 440, 400);
    const auto grid = [&](const screen_image& s) { return violet(s, square); };
    // Rows a little off the centre, clear of the unit labels: most cross
    // some 65 columns (a row that runs along a grid line crosses none).
    const auto grid_rows = [&](const screen_image& s) {
        int rows = 0;
        for (int v : {60, 110, 170, 300, 350, 400})
            rows += thin_columns(s, square.x, square.x + square.width, area.y + v * area.height / 480) >= 50;
        return rows;
    };
    const screen_rect menu_button = at(0, 465, 63, 15);
    const auto map_shown = [&](const screen_image& s) {
        return (grid(s) > square.width * 20 || grid_rows(s) >= 4) && count(s, menu_button, 0, 255, 0, 40) > 60;
    };
    display.mouse_move(area.x + area.width - 5, area.y + 20);
    // The key again while the first press came before the flight keys took
    // keys; each press waits long enough for a busy machine's slow frames,
    // as a second press that came before the map showed would close it. The
    // chord lasts as a player's does: the key keeps the Alt it went down with,
    // however late the frame takes it.
    screen_image map;
    for (int attempt = 0; attempt < 4 && !map_shown(map); ++attempt) {
        display.press("alt+t", 100);
        map = display.grab_until(map_shown, 20000);
    }
    test_support::keep_screen(map, "tacops_map.png");
    ASSERT_TRUE(map_shown(map)) << "grid " << grid(map) << " in " << grid_rows(map) << " rows, MENU frame "
                                << count(map, menu_button, 0, 255, 0, 40);
    // Every line of the 65 each way reaches the square's edges once the
    // growth has run: rows cross columns out in its left and right quarters.
    const auto outer = [&](const screen_image& s) {
        int most = 0;
        for (int v : {60, 110, 170, 300, 350}) {
            const int y = area.y + v * area.height / 480;
            most = std::max(most, thin_columns(s, square.x, square.x + square.width / 4, y) +
                                      thin_columns(s, square.x + square.width * 3 / 4, square.x + square.width, y));
        }
        return most;
    };
    const screen_image grown = display.grab_until([&](const screen_image& s) { return outer(s) >= 25; }, 10000);
    EXPECT_GE(outer(grown), 25) << "the grid's outer lines";

    // The units stand at the centre (the region's craft lie within a few
    // pixels of its middle at this range): the mouse over them lists them.
    // The list's panel stands up and left of the pointer.
    const screen_rect list = at(130, 150, 190, 90);
    const int listed_before = test_support::screen_image(map).green_text_pixels(list);
    display.mouse_move(area.x + area.width / 2, area.y + area.height / 2);
    const auto listed = [&](const screen_image& s) { return s.green_text_pixels(list) > listed_before + 40; };
    const screen_image hover = display.grab_until(listed, 20000);
    test_support::keep_screen(hover, "tacops_hover.png");
    EXPECT_TRUE(listed(hover)) << "no hover list of the units at the centre";
    // The lowest line's right-hand columns: shields, hull and integrity.
    const screen_rect condition = at(215, 216, 100, 14);
    EXPECT_GT(hover.green_text_pixels(condition), 30) << "no condition columns in the hover list";

    // The command bar: MENU, WAYPOINT, ADD (a waypoint for the carrier, the
    // selected craft), SETPOS, then a click on the map places it there.
    const screen_image before_menu = display.grab();
    ASSERT_FALSE(button_shown(before_menu, 93) || button_shown(before_menu, 316) || button_shown(before_menu, 399))
        << "the bar's buttons stand before MENU";
    ASSERT_TRUE(bar_click(30, 93)) << "MENU showed no WAYPOINT";
    ASSERT_TRUE(bar_click(93, 316)) << "WAYPOINT showed no ADD";
    ASSERT_FALSE(button_shown(display.grab(), 399)) << "SETPOS open before a waypoint was added";
    ASSERT_TRUE(bar_click(316, 399)) << "ADD gave the carrier no waypoint to set";
    click(399, 472);  // SETPOS: the map's next click places the waypoint
    two_frames_on();
    const int px = 180, py = 150;
    click(px, py);
    display.mouse_move(area.x + area.width - 5, area.y + 20);
    const screen_rect mark = at(px - 8, py - 8, 16, 16);
    const auto placed = [&](const screen_image& s) { return count(s, mark, 252, 252, 252, 8) > 8; };
    const screen_image route = display.grab_until(placed, 20000);
    test_support::keep_screen(route, "tacops_waypoint.png");
    EXPECT_TRUE(placed(route)) << "no waypoint square where the map was clicked";
    // The craft page counts the fighter's pilot and co-pilot aboard.
    EXPECT_GT(route.green_text_pixels(at(166, 467, 36, 10)), 10) << "no crew count on the command bar";

    // The map options turn the target camera on: its window stands at the
    // bottom left, right of the open command bar, amber-framed.
    const screen_rect options_item = at(450, 389, 60, 10);
    const auto options_open = [&](const screen_image& s) { return s.green_text_pixels(options_item) > 20; };
    screen_image options;
    for (int attempt = 0; attempt < 3 && !options_open(options); ++attempt) {
        click(611, 262);
        options = display.grab_until(options_open, 10000);
    }
    ASSERT_TRUE(options_open(options)) << "no map options menu";
    two_frames_on();  // the menu stands where it was drawn before its line is clicked
    click(479, 394);
    const screen_rect window_top = at(70, 339, 180, 3);
    const auto framed = [&](const screen_image& s) { return count(s, window_top, 255, 192, 0, 40) > 60; };
    const screen_image target_window = display.grab_until(framed, 15000);
    test_support::keep_screen(target_window, "tacops_target_window.png");
    ASSERT_TRUE(framed(target_window)) << "no target view window";

    // The options stay up until a click elsewhere, which the map then ignores.
    ASSERT_TRUE(options_open(display.grab_until(options_open, 10000)));
    click(20, 200);
    const auto closed = [&](const screen_image& s) { return !options_open(s); };
    ASSERT_TRUE(closed(display.grab_until(closed, 10000))) << "the map options stay open";

    // Shift and a click on the units at the centre select the nearest
    // without moving the view: the window's "no target" text gives way.
    const screen_rect no_target = at(110, 395, 100, 12);
    const auto blue_text = [&](const screen_image& s) {
        int n = 0;
        for (int y = no_target.y; y < no_target.y + no_target.height; ++y)
            for (int x = no_target.x; x < no_target.x + no_target.width; ++x) {
                const uint32_t c = s.at(x, y);
                n += int(c & 0xff) > 130 && int(c >> 16 & 0xff) < 60 && int(c >> 8 & 0xff) < 60;
            }
        return n;
    };
    const int empty_window = blue_text(display.grab());
    ASSERT_GT(empty_window, 20) << "no \"no target\" text in the empty window";
    // Shift goes down first and is held until the window answers, as a
    // person holds it: the pass that takes the click reads it then.
    display.key_down("shift");
    two_frames_on();
    click(320, 240);
    const auto selected = [&](const screen_image& s) { return blue_text(s) < empty_window / 4; };
    const screen_image object = display.grab_until(selected, 20000);
    display.key_up("shift");
    test_support::keep_screen(object, "tacops_target_view.png");
    EXPECT_TRUE(selected(object)) << "the selection did not reach the target view";

    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
