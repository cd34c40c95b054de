// The windowed game shows the demo carrier's cockpit: resumed into flight in
// the forward view of the carrier's fighter, the cockpit model covers the
// lower part of the view with its dashboard and the status lights its display
// textures carry. The G key opens the galaxy map over it and closes it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "tests/support/demo_game_window.h"
#include "tests/support/demo_screens.h"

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

    // G opens the galaxy map over the whole window (the demo's picture is a
    // dark brown), the arrow keys scroll it, and G closes it again.
    display.key("g");
    const auto map_shown = [&](const screen_image& s) {
        const uint32_t c = s.at(area.x + area.width / 2, area.y + area.height / 2);
        const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
        return r > 40 && r > g + 16 && g > b && s.lit_share(sky) > 0.9;
    };
    const screen_image map = display.grab_until(map_shown, 20000);
    EXPECT_TRUE(map_shown(map)) << "no galaxy map";
    const screen_rect help{area.x + area.width / 4, area.y, area.width / 2, area.height * 30 / 480};
    int white = 0;
    for (int y = help.y; y < help.y + help.height; ++y)
        for (int x = help.x; x < help.x + help.width; ++x) white += (map.at(x, y) & 0xF0F0F0) == 0xF0F0F0;
    EXPECT_GT(white, 50) << "no help line over the map";
    display.key("Right");
    display.key("g");
    const screen_image back = display.grab_until(cockpit_shown, 20000);
    EXPECT_TRUE(cockpit_shown(back)) << "the flight view did not come back";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
