// The display pages in the real game: `brellis -w` on the demo tree resumes
// its saved game in the carrier's cockpit, whose left screen shows the
// navigation display. The N key gives that display the key focus, then steps
// its page: from the map (MAP) to the waypoint list, which without waypoints
// reads "NO WAYPOINTS" in red across its middle, then to the location
// read-out's green rows. The screen, read back from the X server, shows each
// page at the left display's place. Once the player picks a target, the map
// lays its dim blue grid across the line to it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/writers/image_files.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

// The pages' red text (palette colour 4) and their green rows (colour 10),
// as the cockpit's display texture shows them.
bool red_text(uint32_t c) {
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return r > 110 && r > g + 60 && r > b + 60;
}
bool green_text(uint32_t c) {
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return g > 110 && g > r + 50 && g > b + 50;
}

// The map grid's dim steel blue (palette 106, (28, 48, 68)), apart from the
// display's deep blue ground and the brighter steel blue of "R 0" / "C 0".
bool grid_blue(uint32_t c) {
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return g >= 36 && g <= 70 && b >= 50 && b <= 95 && r < g && b > g;
}

// The left display's screen of the demo cockpit model, in its lower left.
screen_rect left_screen_of(const screen_rect& area) {
    return {area.x + area.width * 9 / 100, area.y + area.height * 71 / 100, area.width * 24 / 100,
            area.height * 27 / 100};
}

int count_in(const screen_image& s, const screen_rect& r, bool (*pred)(uint32_t)) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) n += pred(s.at(x, y)) ? 1 : 0;
    return n;
}

TEST(PagesScreen, TheNKeyStepsTheLeftDisplaysPageInTheCockpit) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const test_support::screen_rect area = run.area;
    display.key("r");

    const screen_rect left_screen = left_screen_of(area);
    const auto map_page = [&](const screen_image& s) { return count_in(s, left_screen, green_text) > 20; };
    const screen_image map = display.grab_until(map_page, 60000);
    test_support::keep_screen(map, "map.png");
    ASSERT_TRUE(map_page(map)) << "no map page: " << run.output();
    const int map_red = count_in(map, left_screen, red_text);

    display.key("n");  // the key focus
    display.key("n");  // the waypoint list
    const auto waypoint_page = [&](const screen_image& s) {
        return count_in(s, left_screen, red_text) > map_red + 100;
    };
    const screen_image list = display.grab_until(waypoint_page, 20000);
    test_support::keep_screen(list, "waypoints.png");
    EXPECT_TRUE(waypoint_page(list)) << "no \"NO WAYPOINTS\" on the left display";

    display.key("n");  // the location read-out
    const int list_green = count_in(list, left_screen, green_text);
    const auto location_page = [&](const screen_image& s) {
        return count_in(s, left_screen, red_text) <= map_red + 20 && count_in(s, left_screen, green_text) > list_green;
    };
    const screen_image location = display.grab_until(location_page, 20000);
    test_support::keep_screen(location, "location.png");
    EXPECT_TRUE(location_page(location)) << "no location rows on the left display";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

TEST(PagesScreen, ATargetLaysTheMapsGridAcrossTheLineToIt) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const screen_rect left_screen = left_screen_of(run.area);
    display.key("r");
    // The display's page label, green, at its bottom left: the scope's "SPC" until N.
    const screen_rect label{left_screen.x, left_screen.y + left_screen.height * 3 / 4, left_screen.width / 5,
                            left_screen.height / 4};
    const auto labelled = [&](const screen_image& s) { return count_in(s, label, green_text) > 10; };
    ASSERT_TRUE(labelled(display.grab_until(labelled, 60000))) << "no display page: " << run.output();

    display.key("k");  // the nearest enemy: its range shows in red or yellow, not "R 0"
    const auto targeted = [&](const screen_image& s) { return labelled(s) && count_in(s, left_screen, red_text) > 20; };
    const screen_image before = display.grab_until(targeted, 30000);
    ASSERT_TRUE(targeted(before)) << "no target picked";
    const int grid_before = count_in(before, left_screen, grid_blue);

    display.key("n");  // the key focus, on the map page
    const auto grid = [&](const screen_image& s) {
        return labelled(s) && count_in(s, left_screen, grid_blue) > grid_before + 300;
    };
    const screen_image after = display.grab_until(grid, 30000);
    test_support::keep_screen(after, "map_grid.png");
    EXPECT_TRUE(grid(after)) << "no grid on the map: " << count_in(after, left_screen, grid_blue) << " grid pixels, "
                             << grid_before << " before";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

}  // namespace
