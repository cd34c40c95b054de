// The windowed game shows the demo carrier's cockpit: resumed into flight in
// the forward view of the carrier's fighter, the cockpit model covers the
// lower part of the view with its dashboard and the status lights its display
// textures carry. The G key opens the galaxy map over it, the arrows scroll
// it and G closes it. The
// fighter's system row, across the bottom of the view, leaves the lower
// displays clear: the dashboard shows between them and it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_documents.h"
#include "tests/support/demo/demo_screens.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

// Share of a band in the dashboard's reddish brown (the blue sky and its
// white stars have none).
double dashboard_share(const screen_image& s, const screen_rect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const uint32_t c = s.at(x, y);
            const int red = int(c >> 16 & 0xff), blue = int(c & 0xff);
            n += red > 40 && red > blue + 10;
        }
    return double(n) / (double(r.width) * r.height);
}

// The status lights under the scene's exposure: blue, bluest of all.
int lamp_pixels(const screen_image& s, const screen_rect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const uint32_t c = s.at(x, y);
            const int red = int(c >> 16 & 0xff), green = int(c >> 8 & 0xff), blue = int(c & 0xff);
            n += blue > 160 && red > 50 && blue > red + 80 && blue > green + 80;
        }
    return n;
}


// The hyperdrive's status screen under the two small ones: its label "HDR
// 100" in light green at the top left, the gauge's bar from red through
// yellow to green beside it.
struct HyperdriveLabel {
    int label_pixels = 0;
    int label_left = -1, label_right = -1, label_top = -1, label_bottom = -1;
    int gauge_left = -1;
    int screen_top = -1;  // the first row of the screen's black above the label
};

HyperdriveLabel find_hyperdrive_label(const screen_image& s, const screen_rect& area) {
    HyperdriveLabel h;
    const auto rgb = [&](int x, int y) {
        const uint32_t c = s.at(x, y);
        return std::array<int, 3>{int(c >> 16 & 0xff), int(c >> 8 & 0xff), int(c & 0xff)};
    };
    // The gauge's red end, searched round the screen's place (the cockpit
    // shakes as the flight starts): a red pixel that begins a long run of
    // the bar's colours, red through yellow to green with next to no blue.
    // Other red on the dashboard, the target display's "NO TARGET", is
    // lettering, whose strokes are short; the label's green has more blue.
    const screen_rect band{area.x + area.width * 30 / 100, area.y + area.height * 78 / 100, area.width * 40 / 100,
                           area.height * 15 / 100};
    const int bar_run = area.width / 10;  // the bar's full length is some 190 of 1024
    // The leftmost red pixel of row y in [from, to) that begins such a run.
    const auto bar_start = [&](int y, int from, int to) {
        int run = 0, start = -1;  // bar-coloured pixels from x on to the right
        for (int x = to + bar_run; x >= from; --x) {
            const auto [r, g, b] = rgb(x, y);
            run = std::max(r, g) >= 110 && b <= 80 ? run + 1 : 0;
            if (x < to && run >= bar_run && r >= 110 && r >= g + 60) start = x;
        }
        return start;
    };
    int gauge_top = -1;
    for (int y = band.y; y < band.y + band.height; ++y) {
        const int x = bar_start(y, band.x, band.x + band.width);
        if (x < 0) continue;
        if (h.gauge_left < 0 || x < h.gauge_left) h.gauge_left = x;
        if (gauge_top < 0) gauge_top = y;
    }
    if (h.gauge_left < 0) return h;
    // The bar's top may lie above the band.
    while (gauge_top > 0 && bar_start(gauge_top - 1, h.gauge_left - 4, h.gauge_left + 12) >= 0) --gauge_top;
    // The label: light green left of the gauge's red end, or over it.
    const screen_rect near_gauge{h.gauge_left - 120, gauge_top - 12, 160, 32};
    for (int y = near_gauge.y; y < near_gauge.y + near_gauge.height; ++y)
        for (int x = near_gauge.x; x < near_gauge.x + near_gauge.width; ++x) {
            const auto [r, g, b] = rgb(x, y);
            if (g < 110 || g < r + 40 || g < b + 40) continue;
            ++h.label_pixels;
            if (h.label_left < 0 || x < h.label_left) h.label_left = x;
            h.label_right = std::max(h.label_right, x);
            if (h.label_top < 0) h.label_top = y;
            h.label_bottom = y;
        }
    if (h.label_left < 0) return h;
    for (int y = near_gauge.y; y < near_gauge.y + near_gauge.height && h.screen_top < 0; ++y) {
        int dark = 0;
        for (int x = h.label_left; x <= h.label_right; ++x) {
            const auto [r, g, b] = rgb(x, y);
            dark += r < 40 && g < 40 && b < 40;
        }
        if (dark * 10 >= (h.label_right - h.label_left + 1) * 8) h.screen_top = y;
    }
    return h;
}

TEST(CockpitScreen, TheForwardViewShowsTheCarriersCockpitWithItsDisplays) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const test_support::screen_rect area = run.area;
    display.key("r");
    // The dashboard spans the view's lower part; the view above stays open.
    // (The band above its screens, which show empty pages until those are built.)
    const screen_rect dashboard{area.x, area.y + area.height * 665 / 1000, area.width, area.height * 15 / 1000};
    const screen_rect sky{area.x, area.y + area.height / 8, area.width, area.height / 8};
    const screen_rect lower{area.x, area.y + area.height * 3 / 4, area.width, area.height / 4};
    const auto cockpit_shown = [&](const screen_image& s) {
        return dashboard_share(s, dashboard) > 0.6 && lamp_pixels(s, lower) > 100;
    };
    const screen_image bridge = display.grab_until(cockpit_shown, 60000);
    EXPECT_GT(dashboard_share(bridge, dashboard), 0.6) << "no dashboard across the lower view";
    EXPECT_GT(lamp_pixels(bridge, lower), 100) << "no status light on the cockpit's displays";
    EXPECT_LT(dashboard_share(bridge, sky), 0.5) << "the cockpit covers the whole view";

    // The hyperdrive's label sits whole inside its screen, below the screen's
    // top edge, and ends before its gauge begins.
    const auto label_shown = [&](const screen_image& s) {
        const HyperdriveLabel h = find_hyperdrive_label(s, area);
        return h.label_pixels > 20 && h.screen_top >= 0;
    };
    const screen_image status = display.grab_until(label_shown, 20000);
    test_support::keep_screen(status, "cockpit_hyperdrive_label.png");
    const HyperdriveLabel hdr = find_hyperdrive_label(status, area);
    ASSERT_GT(hdr.label_pixels, 20) << "no hyperdrive label";
    ASSERT_GE(hdr.screen_top, 0) << "no screen's black above the label";
    EXPECT_GT(hdr.label_top, hdr.screen_top) << "the label cut at the screen's top";
    EXPECT_LT(hdr.label_right, hdr.gauge_left) << "the gauge runs through the label (from x " << hdr.label_left << ")";
    // In its own proportions: "HDR 100" in font 1 is some six times as wide
    // as its capitals are high. A screen that squeezed its square texture
    // into its strip showed it three times flatter, its thin top strokes
    // lost between the rows it kept.
    const int label_width = hdr.label_right - hdr.label_left + 1, label_height = hdr.label_bottom - hdr.label_top + 1;
    EXPECT_LT(label_width, 9 * label_height) << "a flattened label: " << label_width << " x " << label_height;

    // G opens the galaxy map over the whole window: the demo's picture marks
    // the chart's systems on its first screen. The help line stands over it;
    // the arrow keys scroll it (Right moves the marks left) and G closes it.
    const test_support::DemoGalaxyMapPlace earth = test_support::demo_galaxy_map_place(0);
    const auto mark_left = [&](const screen_image& s) {
        for (int x = earth.x - 60; x <= earth.x + 20; ++x) {
            const uint32_t c = s.at(area.x + x, area.y + earth.y);
            if (int(c >> 16 & 0xff) > 200 && int(c >> 8 & 0xff) > 150 && int(c & 0xff) < 110) return x;
        }
        return -1;
    };
    const auto map_shown = [&](const screen_image& s) {
        return mark_left(s) >= 0 && std::abs(mark_left(s) - (earth.x - 9)) <= 3 && !cockpit_shown(s);
    };
    display.key("g");
    const screen_image map = display.grab_until(map_shown, 20000);
    ASSERT_TRUE(map_shown(map)) << "no galaxy map, EARTH's mark at x " << mark_left(map);
    const screen_rect help{area.x + area.width / 4, area.y, area.width / 2, area.height * 30 / 480};
    int white = 0;
    for (int y = help.y; y < help.y + help.height; ++y)
        for (int x = help.x; x < help.x + help.width; ++x) white += (map.at(x, y) & 0xF0F0F0) == 0xF0F0F0;
    EXPECT_GT(white, 50) << "no help line over the map";
    const int before = mark_left(map);
    const auto scrolled = [&](const screen_image& s) { return mark_left(s) >= 0 && mark_left(s) < before - 4; };
    EXPECT_TRUE(scrolled(display.act_until([&] { display.key("Right"); }, scrolled, 10000, 3))) << "Right did not scroll";
    display.key("g");
    const screen_image back = display.grab_until(cockpit_shown, 20000);
    EXPECT_TRUE(cockpit_shown(back)) << "the flight view did not come back";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

TEST(CockpitScreen, TheFightersSystemRowLeavesTheLowerDisplaysClear) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;
    display.key("r");
    // The row's fourteen 32-pixel icons, 34 apart round the middle, their top
    // 32 pixels above the middle of its band (y 435 to 523 of 480).
    const int row_x = area.x + area.width / 2 - 7 * 34, row_top = area.y + (435 + 523) * area.height / 960 - 32;
    const screen_rect row{row_x, row_top + 8, 14 * 34, 16};
    const auto row_shown = [&](const screen_image& s) {
        return test_support::count_pixels(s, row, [](int red, int green, int blue) {
                   return red > 100 && green < 40 && blue < 40;
               }) > 14 * 16 * 16;
    };
    // Just above the row, across its width: the dashboard, none of the displays.
    const screen_rect above{row_x, row_top - 6, 14 * 34, 4};
    const auto clear = [&](const screen_image& s) { return row_shown(s) && dashboard_share(s, above) > 0.9; };
    const screen_image shot = display.grab_until(clear, 60000);
    test_support::keep_screen(shot, "cockpit_system_row.png");
    ASSERT_TRUE(row_shown(shot)) << "no system row";
    EXPECT_GT(dashboard_share(shot, above), 0.9) << "the system row covers the lower displays";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

}  // namespace
