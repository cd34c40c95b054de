// A new multiplayer pilot who starts on a planet, as a player meets it: a
// `brellis -console` server on the demo tree, and a `brellis -w` client that
// joins it by address, picks TERRA as its start region on the new pilot's
// page and says YES. The craft starts in the zone that TERRA's base names,
// in the middle of the landing zone, and flies there.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

// Terra's landing zone, cell (4, 4) of its eight: x from -204800 to 0, y
// from 0 to 204800; its middle at (-102400, 102400).
constexpr double kZoneMiddleX = -102400.0, kZoneMiddleY = 102400.0, kZoneHalf = 102400.0;

// The port the server says it hosts on ("Server (address : port) ... Init Succeeded").
std::string hosted_port(const std::string& log) {
    std::smatch m;
    return std::regex_search(log, m, std::regex(" : ([0-9]+)\\) [^\n]*Init Succeeded")) ? m[1].str() : "";
}

screen_rect hud_rect(const screen_rect& area, int x, int y, int w, int h) {
    return {area.x + x * area.width / 640, area.y + y * area.height / 480, w * area.width / 640,
            h * area.height / 480};
}

// The last place the client's craft reported ("<object_position N at (x y z)
// from xpid1"); none before its first report.
std::optional<std::pair<double, double>> last_reported_place(const std::string& log) {
    const std::regex report("<object_position [0-9]+ at \\((-?[0-9]+) (-?[0-9]+) (-?[0-9]+)\\) from xpid1\n");
    std::optional<std::pair<double, double>> last;
    for (auto m = std::sregex_iterator(log.begin(), log.end(), report); m != std::sregex_iterator(); ++m)
        last = std::pair{std::stod((*m)[1]), std::stod((*m)[2])};
    return last;
}

TEST(SurfaceStartMultiplayer, ANewPilotWhoPicksTerraStartsInItsLandingZone) {
    test_support::ScratchDir server_dir;
    test_support::write_demo_data(server_dir.path());
    test_support::write_server_setup(server_dir.path(), 0);
    test_support::RunningProgram server(BRELLIS_PATH, {"-console", "-nms", "-l5"}, server_dir.path(),
                                        "server_out.txt");
    ASSERT_TRUE(server.wait_for_text("server_debug.log", "Init Succeeded")) << server_dir.read("server_out.txt");
    const std::string port = hosted_port(server_dir.read("server_debug.log"));
    ASSERT_FALSE(port.empty()) << server_dir.read("server_debug.log");

    test_support::x_display display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    dir.write("game_config.ini", "[multiplayer]\r\nMPName=Lander\r\n");
    test_support::RunningProgram client(BRELLIS_PATH, {"-c", "+connect", "127.0.0.1:" + port, "-w"}, dir.path());
    const auto output = [&] {
        const std::string log = server_dir.read("server_debug.log");
        return dir.read("program_output.txt") + "\n--- server_debug.log\n" +
               log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    };
    const std::string window = display.wait_for_window("brellis");
    ASSERT_FALSE(window.empty()) << output();
    display.focus(window);
    const screen_rect area = display.window_rect(window);

    const auto page = [&](const screen_image& s) { return test_support::shows_new_pilot_page(s, area); };
    const screen_image pilot_page = display.grab_until(page, 60000);
    test_support::keep_screen(pilot_page, "surface_start_1_pilot.png");
    ASSERT_TRUE(page(pilot_page)) << "no pilot's page\n" << output();
    // The start region's list (its arrow), then TERRA in it, lit under the
    // mouse before the click: the page then shows the planet's region.
    const screen_rect popup{area.x + 392, area.y + 255, 86, 68};
    const auto listed = [&](const screen_image& s) { return s.differing_pixels(pilot_page, popup) > 300; };
    const screen_image list =
        display.act_until([&] { display.short_click(area.x + 400, area.y + 262, 100); }, listed, 10000);
    ASSERT_TRUE(listed(list)) << "no list of start regions\n" << output();
    const screen_rect terra_row{area.x + 400, area.y + 289, 75, 13};
    display.mouse_move(area.x + 434, area.y + 295);
    const auto lit = [&](const screen_image& s) { return s.differing_pixels(list, terra_row) > 20; };
    ASSERT_TRUE(lit(display.grab_until(lit, 10000))) << "TERRA never lit under the mouse";
    display.hold_click(area.x + 434, area.y + 295, 100);
    const screen_rect region_value{area.x + 190, area.y + 255, 190, 14};
    const auto chosen = [&](const screen_image& s) {
        return !listed(s) && s.differing_pixels(pilot_page, region_value) > 20;
    };
    const screen_image terra = display.grab_until(chosen, 20000);
    test_support::keep_screen(terra, "surface_start_2_terra.png");
    ASSERT_TRUE(chosen(terra)) << "TERRA was not chosen\n" << output();

    const std::string joined = "Lander (MIRREL) connected as player no 1";
    const auto [yes_x, yes_y] = test_support::new_pilot_page_yes(area);
    for (int i = 0; i < 3 && !server.wait_for_text("server_debug.log", joined, i == 0 ? 1 : 20000); ++i)
        display.hold_click(yes_x, yes_y);
    ASSERT_TRUE(server.wait_for_text("server_debug.log", joined, 60000)) << output();
    const auto flying = [&](const screen_image& s) {
        return test_support::hud_pixels(s, hud_rect(area, 176, 211, 48, 16)) > 10;
    };
    const screen_image flight = display.grab_until(flying, 120000);
    test_support::keep_screen(flight, "surface_start_3_flight.png");
    ASSERT_TRUE(flying(flight)) << "no flight\n" << output();

    // The craft reports its place to the server: in the landing zone, near
    // its middle (a craft launched without a zone lands far off the zone).
    std::optional<std::pair<double, double>> place;
    for (int i = 0; i < 300 && !(place = last_reported_place(server_dir.read("server_out.txt"))); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(place) << "the craft never reported its place\n" << output();
    EXPECT_LT(std::fabs(place->first - kZoneMiddleX), kZoneHalf / 4) << place->first << " " << place->second;
    EXPECT_LT(std::fabs(place->second - kZoneMiddleY), kZoneHalf / 4) << place->first << " " << place->second;
    EXPECT_EQ(client.stop(SIGTERM), 0) << output();
    EXPECT_EQ(server.stop(SIGTERM), 0);
}

}  // namespace
