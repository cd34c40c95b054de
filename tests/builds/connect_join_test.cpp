// Joining a server by its address as the README tells a new player: a
// `brellis -console` server on the demo tree, and a `brellis -c +connect`
// client whose "game_config.ini" names the multiplayer pilot. The
// client opens the new pilot's page with that name already in its field,
// YES joins, and the server greets the pilot by its name and squad while the
// client flies.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/demo_data.h"
#include "tests/support/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

// The port the server says it hosts on ("Server (address : port) ... Init Succeeded").
std::string hosted_port(const std::string& log) {
    std::smatch m;
    return std::regex_search(log, m, std::regex(" : ([0-9]+)\\) [^\n]*Init Succeeded")) ? m[1].str() : "";
}

TEST(ConnectJoin, TheConfiguredPilotsPageOpensAndYesJoinsUnderItsName) {
    test_support::ScratchDir server_dir;
    test_support::write_demo_data(server_dir.path());
    test_support::write_server_setup(server_dir.path(), 0);
    test_support::RunningProgram server(BRELLIS_PATH, {"-console", "-nms", "-l3"}, server_dir.path(), "server_out.txt");
    ASSERT_TRUE(server.wait_for_text("server_debug.log", "Init Succeeded")) << server_dir.read("server_out.txt");
    const std::string port = hosted_port(server_dir.read("server_debug.log"));
    ASSERT_FALSE(port.empty()) << server_dir.read("server_debug.log");

    test_support::x_display display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    // A pilot kept from an earlier game ([player]) does not skip the page.
    dir.write("game_config.ini",
              "[player]\r\nName=Keeper\r\nRace=TERRAN\r\nCaste=INSURGENT\r\nCareer=ELITE FORCE PILOT\r\n"
              "AssetModel=FIGHTER.3D\r\nStartRegion=EARTHZ\r\n[multiplayer]\r\nMPName=Joiner\r\n");
    test_support::RunningProgram client(BRELLIS_PATH, {"-c", "+connect", "127.0.0.1:" + port, "-w"}, dir.path());
    const std::string window = display.wait_for_window("brellis");
    ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
    display.focus(window);
    const screen_rect area = display.window_rect(window);

    // The new pilot's page: its labels, and the configured name in its field.
    const auto page = [&](const screen_image& s) { return test_support::shows_new_pilot_page(s, area); };
    const screen_image shown = display.grab_until(page, 60000);
    test_support::keep_screen(shown, "connect_join_1_pilot.png");
    ASSERT_TRUE(page(shown)) << "no pilot's page with the name\n" << dir.read("program_output.txt");

    // YES (repeated should a busy machine miss the click: the page stays until it takes one).
    const std::string joined = "Joiner (MIRREL) connected as player no 1";
    const auto [yes_x, yes_y] = test_support::new_pilot_page_yes(area);
    for (int i = 0; i < 3 && !server.wait_for_text("server_debug.log", joined, i == 0 ? 1 : 20000); ++i)
        display.hold_click(yes_x, yes_y);
    ASSERT_TRUE(server.wait_for_text("server_debug.log", joined, 60000))
        << server_dir.read("server_debug.log").substr(0, 4000) << "\n" << dir.read("program_output.txt");

    // The client flies: the HUD's speed read-out left of the sight.
    const screen_rect speed{area.x + 176 * area.width / 640, area.y + 211 * area.height / 480, 48 * area.width / 640,
                            16 * area.height / 480};
    const auto flying = [&](const screen_image& s) { return test_support::hud_pixels(s, speed) > 10; };
    const screen_image flight = display.grab_until(flying, 120000);
    test_support::keep_screen(flight, "connect_join_2_flight.png");
    EXPECT_TRUE(flying(flight)) << "no flight\n" << dir.read("program_output.txt");
    EXPECT_EQ(client.stop(SIGTERM), 0) << dir.read("program_output.txt");
    EXPECT_EQ(server.stop(SIGTERM), 0) << server_dir.read("server_out.txt");
}

}  // namespace
