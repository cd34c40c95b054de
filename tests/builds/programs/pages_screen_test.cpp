// The display pages in the real game: `brellis -w` on the demo tree resumes
// its saved game in the carrier's cockpit, whose left screen shows the
// navigation display. The N key gives that display the key focus, then steps
// its page: from the map (MAP) to the waypoint list, which without waypoints
// reads "NO WAYPOINTS" in red across its middle, then to the location
// read-out's green rows. The screen, read back from the X server, shows each
// page at the left display's place. Once the player picks a target, the map
// lays its dim blue grid across the line to it; once the player designates
// it, the scope outlines its dot. On Terra the map outlines the landing zone.
// In the alternate layout the right display's second page lists the target's
// cargo below its label; a new pilot, whose craft has no cockpit, flies in
// that layout, and sees the right display scan the practice drone first.
// Blue's sentries, of a class the scope shows by rules of its own, blink on
// it while they fire at the player and flash as each picks its target.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/new_commander.h"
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

// The left display once the player has resumed the demo slot ("r"): its
// screen, and its page label, green at its bottom left.
struct left_display {
    screen_rect screen, label;
    bool labelled(const screen_image& s) const { return count_in(s, label, green_text) > 10; }
};

// Resumes the demo slot and waits for the left display's page label: the
// screen then, empty when it never showed.
screen_image resume_to_left_display(const test_support::demo_game_window& run, int wait_ms, left_display* out) {
    out->screen = left_screen_of(run.area);
    out->label = {out->screen.x, out->screen.y + out->screen.height * 3 / 4, out->screen.width / 5,
                  out->screen.height / 4};
    run.display.key("r");
    const left_display d = *out;
    const screen_image shown = run.display.grab_until([&](const screen_image& s) { return d.labelled(s); }, wait_ms);
    return d.labelled(shown) ? shown : screen_image{};
}

// K picks the nearest enemy: its range shows on the display in red or
// yellow, not "R 0". The screen once it shows, empty when it never did.
screen_image target_the_nearest_enemy(const test_support::demo_game_window& run, const left_display& d) {
    run.display.key("k");
    const auto targeted = [&](const screen_image& s) { return d.labelled(s) && count_in(s, d.screen, red_text) > 20; };
    const screen_image shown = run.display.grab_until(targeted, 30000);
    return targeted(shown) ? shown : screen_image{};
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
    left_display d;  // its label the scope's "SPC" until N
    ASSERT_FALSE(resume_to_left_display(run, 60000, &d).empty()) << "no display page: " << run.output();
    const screen_rect left_screen = d.screen;
    const auto labelled = [&](const screen_image& s) { return d.labelled(s); };
    const screen_image before = target_the_nearest_enemy(run, d);
    ASSERT_FALSE(before.empty()) << "no target picked";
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

// The scope's rings and cross in their lavender blue (86, 86, 183), which
// none of the navigation display's pages draws.
bool scope_line(uint32_t c) {
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return r > 50 && b > 140 && b > r + 60 && b > g + 60;
}

// The quit question (Alt+Q) answered with N held past the keyboard's repeat
// delay, as a player who holds the key a moment too long: the question is
// gone and the flight goes on, and the N's repeats leave the left display
// alone. In flight N turns the display from the scope the resumed game
// shows to the navigation map, and steps its pages after; a fresh N after
// the question does so as ever.
TEST(PagesScreen, TheNThatAnswersTheQuitQuestionHeldOnLeavesTheLeftDisplayAlone) {
    test_support::demo_game_window run(test_support::x_display::kDesktopRepeatDelayMs);
    ASSERT_TRUE(run.start(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;
    left_display d;
    ASSERT_FALSE(resume_to_left_display(run, 60000, &d).empty()) << "no display page: " << run.output();
    int fewest_scope_lines = 1 << 30;
    const auto scope_shown = [&](const screen_image& s) {
        fewest_scope_lines = std::min(fewest_scope_lines, count_in(s, d.screen, scope_line));
        return fewest_scope_lines > 400;
    };
    const auto question_shown = [&](const screen_image& s) {
        return test_support::top_line_ink_columns(s, area) > 60;
    };
    // The crew's opening lines go first: the question then shows at once.
    display.grab_until([&](const screen_image& s) { return test_support::top_line_ink_columns(s, area) == 0; }, 30000);
    display.press("alt+q", 100);
    const screen_image asked = display.grab_until(question_shown, 20000);
    test_support::keep_screen(asked, "quit_question.png");
    ASSERT_TRUE(question_shown(asked)) << "the quit question never showed\n" << run.output();
    ASSERT_TRUE(scope_shown(asked)) << "the left display shows no scope";

    // N held 2.5 s: the display's repeats begin after 660 ms, 25 a second.
    display.key_down("n");
    display.grab_until([&](const screen_image& s) { return !scope_shown(s); }, 2500);
    display.key_up("n");
    const screen_image after = display.grab_until([&](const screen_image& s) { return !scope_shown(s); }, 3000);
    test_support::keep_screen(after, "quit_question_answered.png");
    EXPECT_TRUE(scope_shown(after)) << "the held N turned the left display away from the scope ("
                                    << fewest_scope_lines << " scope pixels at the fewest)";
    EXPECT_FALSE(question_shown(display.grab_until([&](const screen_image& s) { return !question_shown(s); }, 10000)))
        << "N left the question waiting";

    display.press("n", 100);
    const auto map_shown = [&](const screen_image& s) { return count_in(s, d.screen, scope_line) == 0; };
    const screen_image map = display.grab_until(map_shown, 20000);
    test_support::keep_screen(map, "quit_question_fresh_n.png");
    EXPECT_TRUE(map_shown(map)) << "a fresh N did not turn the left display to the map";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "the game ended: " << run.output();
}

// Palette colour 14's pale yellow (252, 252, 84), apart from the read-outs'
// yellow (252, 252, 0) and the display's blues.
bool pale_yellow(uint32_t c) {
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return r > 180 && g > 180 && b >= 45 && b <= 140 && std::abs(r - g) < 40;
}

// Alt+D designates the target: the scope outlines its dot in pale yellow.
TEST(PagesScreen, AltDOutlinesTheDesignatedTargetOnTheScope) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    left_display d;
    ASSERT_FALSE(resume_to_left_display(run, 60000, &d).empty()) << "no display page: " << run.output();
    const screen_rect left_screen = d.screen;
    const screen_image before = target_the_nearest_enemy(run, d);
    ASSERT_FALSE(before.empty()) << "no target picked";
    const auto targeted = [&](const screen_image& s) { return d.labelled(s) && count_in(s, left_screen, red_text) > 20; };
    const int yellow_before = count_in(before, left_screen, pale_yellow);

    display.key("alt+d");
    // The outline shows while the target's blinking square is off.
    const auto outlined = [&](const screen_image& s) {
        return targeted(s) && count_in(s, left_screen, pale_yellow) >= yellow_before + 8;
    };
    const screen_image after = display.grab_until(outlined, 30000);
    test_support::keep_screen(after, "scope_designated.png");
    EXPECT_TRUE(outlined(after)) << count_in(after, left_screen, pale_yellow) << " pale yellow pixels, "
                                 << yellow_before << " before";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

// A palette colour as the cockpit's displays show it in space: through the
// HDR pass's tone map, c / (1 + c) * 1.6, at exposure 1.
uint32_t as_shown_in_space(int r, int g, int b) {
    const auto channel = [](int v) {
        const float c = float(v) / 255.0f;
        return uint32_t(std::lround(c / (1.0f + c) * 1.6f * 255.0f));
    };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// The zones' pale yellow, palette colour 14 (252, 252, 84), whatever its
// brightness: paler than the heading line's yellow, yellower than the map.
bool zone_hue(uint32_t c) {
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return r >= 150 && g >= 150 && std::abs(r - g) < 16 && b >= 45 && r - b >= 50;
}

// Red or green brighter than the same colour in space (about (203, 203,
// 101)): the day's brighter exposure reaching the displays (the map's tan
// blends bluer). A few levels above are allowed: a display divides by the
// adaptation of the frame before.
bool zone_brighter_than_in_space(uint32_t c) {
    static const uint32_t want = as_shown_in_space(252, 252, 84);
    for (int shift = 8; shift <= 16; shift += 8)
        if (int(c >> shift & 0xff) - int(want >> shift & 0xff) > 4) return true;
    return false;
}

// On Terra the N key turns the left screen to the map, which shows the
// ground's map with the landing zone's outline in pale yellow, by day as
// the displays read in space.
TEST(PagesScreen, OnTerraTheMapOutlinesTheLandingZone) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH, [](player_state& p) {
        std::strcpy(p.StartRegion, test_support::kDemoPlanetRegion);
        std::strcpy(p.PrimaryLaunchZone, "Landing");
    })) << run.failure;
    const test_support::x_display& display = run.display;
    left_display d;
    const screen_image scope = resume_to_left_display(run, 90000, &d);
    ASSERT_FALSE(scope.empty()) << "no display page: " << run.output();
    const screen_rect left_screen = d.screen;
    const auto labelled = [&](const screen_image& s) { return d.labelled(s); };
    const int yellow_before = count_in(scope, left_screen, zone_hue);

    display.key("n");  // the map
    // The zone round the landing place: its sides near the map's edges, two
    // of them (about 450 pixels) inside the screen's rectangle. A line one
    // texel wide may fall between the screen's pixels (the cockpit at rest
    // puts it there), which then blend it with the map: none of them is
    // brighter than the colour in space, where the day's exposure shows.
    const auto zone_drawn = [&](const screen_image& s) {
        return labelled(s) && count_in(s, left_screen, zone_hue) >= yellow_before + 250;
    };
    const screen_image map = display.grab_until(zone_drawn, 30000);
    test_support::keep_screen(map, "terra_map_zones.png");
    EXPECT_TRUE(zone_drawn(map)) << count_in(map, left_screen, zone_hue) << " pale yellow pixels, " << yellow_before
                                 << " on the scope";
    const auto brighter = [](uint32_t c) { return zone_hue(c) && zone_brighter_than_in_space(c); };
    EXPECT_LE(count_in(map, left_screen, brighter), 10) << "the day's exposure on the display";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

// The right display of the alternate layout (the cheat keys' F1 in the
// forward view), inside its frame: x 442-637, y 344-477 of 640 x 480.
screen_rect alternate_right_display(const screen_rect& area) {
    const int x0 = area.x + 442 * area.width / 640 + 3, x1 = area.x + 637 * area.width / 640 - 3;
    const int y0 = area.y + 344 * area.height / 480 + 3, y1 = area.y + 477 * area.height / 480 - 3;
    return {x0, y0, x1 - x0, y1 - y0};
}

bool label_red(uint32_t c) {
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return r > 150 && g < 80 && b < 80;
}
bool text_white(uint32_t c) { return (c & 0xE0E0E0) == 0xE0E0E0; }

// The rows the target's red label covers at the display's top: {first, last}.
std::pair<int, int> label_rows(const screen_image& s, const screen_rect& d) {
    int first = -1, last = -1;
    for (int y = d.y; y < d.y + 40; ++y) {
        int red = 0;
        for (int x = d.x; x < d.x + d.width; ++x) red += label_red(s.at(x, y));
        if (red < 3) continue;
        if (first < 0) first = y;
        last = y;
    }
    return {first, last};
}

// I, with a target's label at the right display's top in `before`: the
// manifest's header, white, shows below the label (where its left part
// stands, clear of the model at the middle), and none before the key.
void press_i_for_the_manifest(test_support::demo_game_window& run, const screen_image& before,
                              const screen_rect& right, const char* shot, screen_image& page) {
    const int label_bottom = label_rows(before, right).second;
    const screen_rect header{right.x + right.width * 16 / 100, label_bottom + 2, right.width * 18 / 100, 70};
    const auto manifest = [&](const screen_image& s) { return count_in(s, header, text_white) > 40; };
    ASSERT_FALSE(manifest(before)) << "white text below the label before the manifest page";
    run.display.key("i");  // a second I would step back to the target's page
    page = run.display.grab_until(manifest, 20000);
    test_support::keep_screen(page, shot);
    ASSERT_TRUE(manifest(page)) << "no manifest on the right display";
}

// The debug options as a tester starts the single-player program: the cheat
// keys give F1 the alternate layout, the debug log completes every scan.
TEST(PagesScreen, TheManifestPageListsBelowTheTargetsLabel) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(TALVOR_PATH, {}, {"-w", "-nms", "-use_cheats", "-d3"})) << run.failure;
    left_display d;
    ASSERT_FALSE(resume_to_left_display(run, 60000, &d).empty()) << "no display page: " << run.output();
    const screen_rect right = alternate_right_display(run.area);
    const screen_rect bottom_left{run.area.x, run.area.y + run.area.height * 3 / 4, run.area.width / 4,
                                  run.area.height / 4};
    // F1: the alternate layout, whose lower left is the flat map, not the cockpit's dashboard.
    const screen_image before = run.display.grab();
    const auto alternate = [&](const screen_image& s) { return s.differing_pixels(before, bottom_left) > 5000; };
    ASSERT_TRUE(alternate(run.display.act_until([&] { run.display.key("F1"); }, alternate, 20000)))
        << "no alternate layout";
    // K: the nearest enemy, a mission's raider; its label at the display's top.
    const auto labelled = [&](const screen_image& s) { return label_rows(s, right).first >= 0; };
    const screen_image target = run.display.act_until([&] { run.display.key("k"); }, labelled, 30000);
    test_support::keep_screen(target, "manifest_1_target.png");
    ASSERT_TRUE(labelled(target)) << "no target's label on the right display";
    const auto [label_top, label_bottom] = label_rows(target, right);
    screen_image page;
    ASSERT_NO_FATAL_FAILURE(press_i_for_the_manifest(run, target, right, "manifest_2_page.png", page));
    // Nothing white over the label's rows: the header starts below them.
    EXPECT_GE(label_rows(page, right).first, 0) << "the label went";
    const screen_rect label_band{right.x, label_top, right.width, label_bottom - label_top + 1};
    EXPECT_LT(count_in(page, label_band, text_white), 10) << "the manifest prints over the target's label";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

// The same layout's right display, its last page button (the fifth of a
// craft's, x 423-442, y 422-434): the radar filter list, a filter that is on
// in steel blue (palette 111), one that is off in dark red (68). The restart
// turns the last, MISC, off.
TEST(PagesScreen, TheRadarFilterListShowsTheFiltersOnInSteelBlueAndTheOneOffInDarkRed) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(TALVOR_PATH, {}, {"-w", "-nms", "-use_cheats"})) << run.failure;
    left_display d;
    ASSERT_FALSE(resume_to_left_display(run, 60000, &d).empty()) << "no display page: " << run.output();
    const screen_rect& area = run.area;
    const screen_rect right = alternate_right_display(area);
    const screen_rect bottom_left{area.x, area.y + area.height * 3 / 4, area.width / 4, area.height / 4};
    const screen_image before = run.display.grab();
    const auto alternate = [&](const screen_image& s) { return s.differing_pixels(before, bottom_left) > 5000; };
    ASSERT_TRUE(alternate(run.display.act_until([&] { run.display.key("F1"); }, alternate, 20000)))
        << "no alternate layout";
    // Nine rows of 12 (of 480) from the list's top, centred in the display:
    // the eight filters that are on, then MISC.
    const int row = 12 * area.height / 480, list_top = (right.y + right.y + right.height - 10 * row) / 2;
    const screen_rect on_rows{right.x, list_top, right.width, 8 * row}, off_row{right.x, list_top + 8 * row,
                                                                                 right.width, row};
    constexpr uint32_t kSteelBlue = 0x405890, kDarkRed = 0x600000;  // 111 and 68 as the palette gives them
    const auto listed = [&](const screen_image& s) { return s.pixels_near(on_rows, kSteelBlue, 10) > 400; };
    const screen_image list = run.display.act_until(
        [&] { run.display.short_click(area.x + 432 * area.width / 640, area.y + 428 * area.height / 480); }, listed,
        20000);
    test_support::keep_screen(list, "radar_filter_list.png");
    EXPECT_TRUE(listed(list)) << list.pixels_near(on_rows, kSteelBlue, 10) << " steel blue pixels on the rows that are on";
    EXPECT_LT(list.pixels_near(on_rows, kDarkRed, 10), 20) << "a filter that is on reads dark red";
    EXPECT_GT(list.pixels_near(off_row, kDarkRed, 10), 40) << "MISC, which is off, is not dark red";
    EXPECT_LT(list.pixels_near(off_row, kSteelBlue, 10), 20) << "MISC, which is off, reads steel blue";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

// The scan bar's steel-blue outline (palette 111, (64, 88, 144)) as the
// display shows it, apart from its navy fill and the display's deep blue.
bool scan_bar_blue(uint32_t c) {
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return b >= 110 && g >= 75 && r >= 55 && b > g + 20 && g > r + 10;
}

// A new pilot's first flight, in the alternate layout (the pilot's craft has
// no cockpit): K picks the practice drone, which nothing has hit. The right
// display scans it (a steel-blue bar filling as the sensors learn it), then
// shows it under its label; I then lists its cargo below the label.
TEST(PagesScreen, ANewPilotsRightDisplayScansTheDroneThenIListsItsCargo) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start_new_pilot(BRELLIS_PATH)) << run.failure;
    const screen_rect right = alternate_right_display(run.area);
    const auto no_target = [&](const screen_image& s) { return count_in(s, right, red_text) > 100; };
    const screen_image flight = run.display.act_until([&] { run.display.key("r"); }, no_target, 90000);
    test_support::keep_screen(flight, "scan_0_no_target.png");
    ASSERT_TRUE(no_target(flight)) << "no flight with NO TARGET on the right display: "
                                   << count_in(flight, right, red_text) << " red pixels\n" << run.output();
    const auto scanning = [&](const screen_image& s) { return count_in(s, right, scan_bar_blue) > 40; };
    const screen_image scan = run.display.act_until([&] { run.display.key("k"); }, scanning, 30000);
    test_support::keep_screen(scan, "scan_1_scanning.png");
    ASSERT_TRUE(scanning(scan)) << "no scan bar on the right display: " << count_in(scan, right, scan_bar_blue)
                                << " bar pixels, " << count_in(scan, right, red_text) << " red";
    // Known: the bar gone, the drone's label at the display's top.
    const auto known = [&](const screen_image& s) {
        return count_in(s, right, scan_bar_blue) < 10 && label_rows(s, right).first >= 0;
    };
    const screen_image shown = run.display.grab_until(known, 180000);
    test_support::keep_screen(shown, "scan_2_known.png");
    // A target lost on the way shows NO TARGET again: red, but no label.
    ASSERT_TRUE(known(shown)) << "the scan never ended: " << count_in(shown, right, scan_bar_blue)
                              << " bar pixels, the label's first row " << label_rows(shown, right).first << ", "
                              << count_in(shown, right, red_text) << " red pixels";
    screen_image page;
    ASSERT_NO_FATAL_FAILURE(press_i_for_the_manifest(run, shown, right, "scan_3_manifest.png", page));
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

// A new commander on the carrier's bridge: K picks the nearest enemy, a Blue
// raider of the far battle, and the target display (the bridge panel's
// lower right) scans it: the steel-blue bar fills, and within a minute the
// scan is done and the bar gone.
TEST(PagesScreen, ACommandersCarrierScansTheNearestRaiderWithinAMinute) {
    test_support::new_commander_window run;
    ASSERT_TRUE(run.start(TALVOR_PATH)) << run.failure;
    const screen_rect& a = run.area;
    const screen_rect target_display{a.x + a.width * 675 / 1024, a.y + a.height * 533 / 768, a.width * 258 / 1024,
                                     a.height * 190 / 768};
    const auto scanning = [&](const screen_image& s) { return count_in(s, target_display, scan_bar_blue) > 40; };
    const screen_image scan = run.display.act_until([&] { run.display.press("k", 60); }, scanning, 6000, 10);
    test_support::keep_screen(scan, "carrier_scan_1_scanning.png");
    ASSERT_TRUE(scanning(scan)) << "no scan bar on the target display: "
                                << count_in(scan, target_display, scan_bar_blue) << " bar pixels\n" << run.output();
    const auto started = std::chrono::steady_clock::now();
    const auto done = [&](const screen_image& s) { return count_in(s, target_display, scan_bar_blue) < 10; };
    const screen_image known = run.display.grab_until(done, 60000);
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    test_support::keep_screen(known, "carrier_scan_2_known.png");
    EXPECT_TRUE(done(known)) << "the scan still runs after " << took.count() << " s: "
                             << count_in(known, target_display, scan_bar_blue) << " bar pixels";
    std::printf("carrier scan done after %d s\n", int(took.count()));
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

// The scope's colours in the cockpit as read back in space (through the tone
// map): a contact the sensors have not learnt in light blue (palette 9,
// about (101, 101, 203)), or that colour lifted toward white (up to about
// (203, 203, 203)): its red tells how far; the scope's rings and axes at
// range setting 2 in dark blue (palette 1, about (0, 0, 162)).
bool contact_hue(uint32_t c) {
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return r >= 80 && std::abs(r - g) < 20 && b >= 170;
}
bool scope_dark_blue(uint32_t c) {
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return r < 30 && g < 30 && b >= 120;
}
constexpr int kPlainContactRed = 110;    // at most, the light blue not lifted
constexpr int kFlashedContactRed = 150;  // at least, lifted most of the way

// The display in a frame, inset a little: the rows and columns mostly of its
// deep blue ground (about (18, 18, 67); the sky is about (15, 24, 65)),
// apart from the few pixels of that blue elsewhere on the panel. The cockpit
// sways on the screen, the display with it; empty when it is not in the
// rectangle.
screen_rect display_in(const screen_image& s, const screen_rect& r) {
    std::vector<int> rows(size_t(std::max(r.height, 0)), 0), columns(size_t(std::max(r.width, 0)), 0);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const uint32_t c = s.at(r.x + x, r.y + y);
            if (std::abs(int(c >> 16 & 0xff) - 18) <= 3 && std::abs(int(c >> 8 & 0xff) - 18) <= 3 &&
                std::abs(int(c & 0xff) - 67) <= 3)
                ++rows[size_t(y)], ++columns[size_t(x)];
        }
    // The first and last of the lines holding at least 40 % of the fullest one.
    const auto span = [](const std::vector<int>& v, int* first, int* last) {
        const int most = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
        *first = -1, *last = -1;
        for (int i = 0; i < int(v.size()); ++i)
            if (most >= 50 && v[size_t(i)] * 5 >= most * 2) *last = i, *first = *first < 0 ? i : *first;
    };
    int x0, x1, y0, y1;
    span(columns, &x0, &x1);
    span(rows, &y0, &y1);
    if (x0 < 0 || y0 < 0 || x1 - x0 < 40 || y1 - y0 < 40) return {};
    return {r.x + x0 + 4, r.y + y0 + 4, x1 - x0 - 8, y1 - y0 - 8};
}

// A contact's dot on the scope: its centre from the scope's centre (the
// display's), and its brightest red.
struct scope_dot {
    int x = 0, y = 0, red = 0;
};

// The dots inside the scope's inner ring (the half of the sky ahead of the
// craft) in a frame; empty when the display is not in the rectangle.
std::vector<scope_dot> dots_ahead(const screen_image& s, const screen_rect& swaying) {
    std::vector<scope_dot> dots;
    const screen_rect r = display_in(s, swaying);
    if (r.width <= 0 || r.height <= 0) return dots;
    const int cx = r.width / 2, cy = r.height / 2, ring = r.height / 4;
    std::vector<bool> seen(size_t(r.width) * size_t(r.height), false);
    const auto take = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= r.width || y >= r.height) return false;
        const size_t i = size_t(y) * size_t(r.width) + size_t(x);
        if (seen[i] || !contact_hue(s.at(r.x + x, r.y + y))) return false;
        seen[i] = true;
        return true;
    };
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            if (!take(x, y)) continue;
            int n = 0, sx = 0, sy = 0, red = 0;
            std::vector<std::pair<int, int>> todo = {{x, y}};
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                ++n, sx += px, sy += py;
                red = std::max(red, int(s.at(r.x + px, r.y + py) >> 16 & 0xff));
                for (const auto& [nx, ny] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}})
                    if (take(nx, ny)) todo.push_back({nx, ny});
            }
            const scope_dot d{sx / n - cx, sy / n - cy, red};
            if (n >= 3 && d.x * d.x + d.y * d.y <= ring * ring) dots.push_back(d);
        }
    return dots;
}

bool same_place(const scope_dot& a, const scope_dot& b) { return std::abs(a.x - b.x) <= 4 && std::abs(a.y - b.y) <= 4; }

// Records frames until a dot ahead has shown and gone at its place at least
// `turns` times (a dot that holds its place shows in every frame), or the
// grabs run out: the number of such places.
int record_blinking_dots(const test_support::x_display& display, const screen_rect& swaying, int turns, int grabs) {
    struct place {
        scope_dot at;
        std::vector<bool> shown;
    };
    std::vector<place> places;
    size_t read = 0;
    const auto blinking = [&] {
        return std::count_if(places.begin(), places.end(), [&](const place& p) {
            int changes = 0;
            for (size_t i = 1; i < p.shown.size(); ++i) changes += p.shown[i] != p.shown[i - 1] ? 1 : 0;
            return changes >= turns;
        });
    };
    for (int i = 0; i < grabs && blinking() == 0; ++i) {
        const screen_image s = display.grab();
        if (i < 4) test_support::keep_screen(s, ("sentry_blink_" + std::to_string(i) + ".png").c_str());
        const std::vector<scope_dot> dots = dots_ahead(s, swaying);
        if (display_in(s, swaying).width <= 0) continue;
        for (place& p : places) p.shown.push_back(false);
        for (const scope_dot& d : dots) {
            auto at = std::find_if(places.begin(), places.end(), [&](const place& p) { return same_place(p.at, d); });
            if (at == places.end()) at = places.insert(places.end(), place{d, std::vector<bool>(read + 1, false)});
            at->shown.back() = true;
        }
        ++read;
    }
    return int(blinking());
}

// What the frames showed of a dot ahead lifted toward white: that one
// flashed, and that at its place a later frame showed it less lifted but
// not yet plain (it fades rather than going out).
struct flash_seen {
    bool flashed = false, faded = false;
};

flash_seen watch_for_a_flash(const test_support::x_display& display, const screen_rect& swaying, int limit_ms) {
    flash_seen seen;
    scope_dot flash;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!seen.faded && std::chrono::steady_clock::now() < end) {
        const screen_image s = display.grab();
        const std::vector<scope_dot> dots = dots_ahead(s, swaying);
        for (const scope_dot& d : dots) {
            if (!seen.flashed || !same_place(d, flash)) continue;
            if (d.red >= kFlashedContactRed) flash.red = std::max(flash.red, d.red);
            else if (d.red > kPlainContactRed && d.red <= flash.red - 15) seen.faded = true;
            if (seen.faded) test_support::keep_screen(s, "sentry_fading.png");
        }
        if (seen.faded) break;
        for (const scope_dot& d : dots)
            if (d.red >= kFlashedContactRed && (!seen.flashed || !same_place(d, flash))) {
                flash = d;
                seen.flashed = true;
                test_support::keep_screen(s, "sentry_flash.png");
            }
    }
    return seen;
}

// The patrol with Blue's sentries, which the sensors have not learnt: on the
// scope (the left screen, which shows it until N), at range setting 2 (R
// once from the 3 a flight starts with) the dot of a sentry that fires at
// the player blinks, while the other contacts hold. At setting 1 (R again) a
// sentry that has just picked its target flashes toward white and fades back.
TEST(PagesScreen, TheScopeBlinksASentryFiringAtThePlayerAndFlashesOneThatPicksItsTarget) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH, {}, {"-w", "-nms"}, [](test_support::ScratchDir& dir) {
        test_support::write_patrol_with_sentries(dir.path());
    })) << run.failure;
    const test_support::x_display& display = run.display;
    left_display d;
    ASSERT_FALSE(resume_to_left_display(run, 90000, &d).empty()) << "no display page: " << run.output();
    // Where the left screen may stand as the cockpit sways.
    const screen_rect swaying{d.screen.x - 60, d.screen.y - 40, d.screen.width + 120, d.screen.height + 80};
    const auto dark_blue = [&](const screen_image& s) { return count_in(s, display_in(s, swaying), scope_dark_blue); };

    display.key("r");  // range setting 2: the scope in dark blue
    const auto setting_2 = [&](const screen_image& s) { return dark_blue(s) > 300; };
    ASSERT_TRUE(setting_2(display.grab_until(setting_2, 30000))) << "R did not turn the scope dark blue";
    EXPECT_GE(record_blinking_dots(display, swaying, 4, 150), 1) << "no dot blinks on the scope";

    display.key("r");  // range setting 1: the scope in grey
    const auto setting_1 = [&](const screen_image& s) { return display_in(s, swaying).width > 0 && dark_blue(s) < 50; };
    ASSERT_TRUE(setting_1(display.grab_until(setting_1, 30000))) << "R did not turn the scope grey";
    const flash_seen seen = watch_for_a_flash(display, swaying, 240000);
    EXPECT_TRUE(seen.flashed) << "no new sentry's dot flashed on the scope";
    EXPECT_TRUE(seen.faded) << "a flash never faded back";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

}  // namespace
