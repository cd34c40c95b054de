// A new multiplayer pilot who starts on a planet, as a player meets it: a
// `brellis -console` server on the demo tree, and a `brellis -w` client that
// joins it by address, picks TERRA as its start region on the new pilot's
// page and says YES. The craft starts in the zone that TERRA's base names,
// in the middle of the landing zone, and flies there; what the server's
// mission does on the planet shows on the client's screen.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <functional>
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
#include "tests/support/writers/mission_writer.h"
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

// A console server on a fresh demo tree, hosting on a free port.
struct terra_server {
    test_support::ScratchDir dir;
    std::optional<test_support::RunningProgram> program;
    std::string port;
};

void start_server(terra_server& server, const std::function<void(const std::filesystem::path&)>& scenario = {}) {
    test_support::write_demo_data(server.dir.path());
    test_support::write_server_setup(server.dir.path(), 0);
    if (scenario) scenario(server.dir.path());
    server.program.emplace(BRELLIS_PATH, std::vector<std::string>{"-console", "-nms", "-l5"}, server.dir.path(),
                           "server_out.txt");
    ASSERT_TRUE(server.program->wait_for_text("server_debug.log", "Init Succeeded"))
        << server.dir.read("server_out.txt");
    server.port = hosted_port(server.dir.read("server_debug.log"));
    ASSERT_FALSE(server.port.empty()) << server.dir.read("server_debug.log");
}

// A `brellis -w` client on its own fresh demo tree that joins the server as
// a new pilot, picks TERRA on the pilot page with the mouse and says YES:
// its flight view on the planet in `flight`.
struct terra_client {
    test_support::x_display display;
    test_support::ScratchDir dir;
    std::optional<test_support::RunningProgram> program;
    screen_rect area{};
};

void join_as_terra_pilot(terra_client& client, terra_server& server, const std::function<std::string()>& output,
                         screen_image& flight) {
    auto& display = client.display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    test_support::write_demo_data(client.dir.path());
    client.dir.write("game_config.ini", "[multiplayer]\r\nMPName=Lander\r\n");
    client.program.emplace(BRELLIS_PATH, std::vector<std::string>{"-c", "+connect", "127.0.0.1:" + server.port, "-w"},
                           client.dir.path());
    const std::string window = display.wait_for_window("brellis");
    ASSERT_FALSE(window.empty()) << output();
    display.focus(window);
    const screen_rect area = client.area = display.window_rect(window);

    const auto page = [&](const screen_image& s) { return test_support::shows_new_pilot_page(s, area); };
    const screen_image pilot_page = display.grab_until(page, 60000);
    test_support::keep_screen(pilot_page, "surface_start_1_pilot.png");
    ASSERT_TRUE(page(pilot_page)) << "no pilot's page\n" << output();
    // The start region's list (its arrow), then TERRA in it, lit under the
    // mouse before the click: the page then shows the planet's region.
    const screen_rect popup{area.x + 392, area.y + 255, 86, 68};
    const auto listed = [&](const screen_image& s) { return s.differing_pixels(pilot_page, popup) > 300; };
    const screen_image list =
        display.act_until([&] { display.short_click(area.x + 400, area.y + 262, 100); }, listed, 30000);
    ASSERT_TRUE(listed(list)) << "no list of start regions\n" << output();
    const screen_rect terra_row{area.x + 400, area.y + 289, 75, 13};
    display.mouse_move(area.x + 434, area.y + 295);
    const auto lit = [&](const screen_image& s) { return s.differing_pixels(list, terra_row) > 20; };
    ASSERT_TRUE(lit(display.grab_until(lit, 30000))) << "TERRA never lit under the mouse";
    display.hold_click(area.x + 434, area.y + 295, 100);
    const screen_rect region_value{area.x + 190, area.y + 255, 190, 14};
    const auto chosen = [&](const screen_image& s) {
        return !listed(s) && s.differing_pixels(pilot_page, region_value) > 20;
    };
    const screen_image terra = display.grab_until(chosen, 60000);
    test_support::keep_screen(terra, "surface_start_2_terra.png");
    ASSERT_TRUE(chosen(terra)) << "TERRA was not chosen\n" << output();

    const std::string joined = "Lander (MIRREL) connected as player no 1";
    const auto [yes_x, yes_y] = test_support::new_pilot_page_yes(area);
    for (int i = 0; i < 3 && !server.program->wait_for_text("server_debug.log", joined, i == 0 ? 1 : 20000); ++i)
        display.hold_click(yes_x, yes_y);
    ASSERT_TRUE(server.program->wait_for_text("server_debug.log", joined, 60000)) << output();
    const auto flying = [&](const screen_image& s) {
        return test_support::hud_pixels(s, hud_rect(area, 176, 211, 48, 16)) > 10;
    };
    flight = display.grab_until(flying, 120000);
    test_support::keep_screen(flight, "surface_start_3_flight.png");
    ASSERT_TRUE(flying(flight)) << "no flight\n" << output();
}

std::function<std::string()> logs_of(terra_client& client, terra_server& server) {
    return [&] {
        const std::string log = server.dir.read("server_debug.log");
        return client.dir.read("program_output.txt") + "\n--- server_debug.log\n" +
               log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    };
}

TEST(SurfaceStartMultiplayer, ANewPilotWhoPicksTerraStartsInItsLandingZone) {
    terra_server server;
    ASSERT_NO_FATAL_FAILURE(start_server(server));
    terra_client client;
    const auto output = logs_of(client, server);
    screen_image flight;
    ASSERT_NO_FATAL_FAILURE(join_as_terra_pilot(client, server, output, flight));

    // The craft reports its place to the server: in the landing zone, near
    // its middle (a craft launched without a zone lands far off the zone).
    std::optional<std::pair<double, double>> place;
    for (int i = 0; i < 300 && !(place = last_reported_place(server.dir.read("server_out.txt"))); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(place) << "the craft never reported its place\n" << output();
    EXPECT_LT(std::fabs(place->first - kZoneMiddleX), kZoneHalf / 4) << place->first << " " << place->second;
    EXPECT_LT(std::fabs(place->second - kZoneMiddleY), kZoneHalf / 4) << place->first << " " << place->second;
    EXPECT_EQ(client.program->stop(SIGTERM), 0) << output();
    EXPECT_EQ(server.program->stop(SIGTERM), 0);
}

// The server's scenario: a Red fighter in Terra's landing zone whose script
// answers a timer (signal 7, every game minute) with "create hostile": one
// Blue raider near the players' craft nearest it. Nothing is made while no
// player's craft is on Terra.
void write_timed_hostile_scenario(const std::filesystem::path& dir) {
    using test_support::ScriptAsm;
    test_support::MissionSpec mission;
    test_support::MissionCraft lander = test_support::demo_red_lander();
    ScriptAsm script;
    test_support::start_on_terras_landing(script);
    script.u8(6);  // no navigation orders
    const size_t block = script.block(0);
    const size_t timer = script.trigger(21, {7});
    // create hostile: race 1, caste 6 (Blue's raiders), class position 20
    // (RAIDER), one craft, near the player's craft (-1).
    script.u8(114).i16(1).i16(6).i16(20).i16(1).i16(-1);
    script.end_trigger(timer);
    script.end_block(block);
    lander.script = script.bytes();
    mission.craft[4] = {lander};
    mission.signals = {{7, {{0, 1}}}};
    test_support::write_earth_mission(dir, test_support::kDemoScenario, std::move(mission),
                                      {"", "Hold Terra's landing zone.", "Landing"});
}

// A client on the planet sees what the server's mission does there: the
// server's timer makes a hostile raider beside the client's craft, and the
// client's K (target the nearest enemy), which found nobody before, names it
// on the HUD.
TEST(SurfaceStartMultiplayer, AServersTimedHostileShowsOnTheClientsHudOnThePlanet) {
    terra_server server;
    ASSERT_NO_FATAL_FAILURE(start_server(server, write_timed_hostile_scenario));
    terra_client client;
    const auto output = logs_of(client, server);
    screen_image flight;
    ASSERT_NO_FATAL_FAILURE(join_as_terra_pilot(client, server, output, flight));
    auto& display = client.display;
    // The target display's red "NO TARGET" (rain falls over it in grey).
    const screen_rect no_target = hud_rect(client.area, 500, 400, 80, 20);
    const auto red = [&](const screen_image& s) {
        return test_support::count_pixels(s, no_target, [](int r, int g, int b) { return r > 150 && g < 80 && b < 80; });
    };
    // The first flight frames may come before the lower displays are lit (the
    // planet's exposure is still adapting): wait for NO TARGET as a player would.
    const screen_image untargeted = display.grab_until([&](const screen_image& s) { return red(s) > 100; }, 90000);
    const int red_before = red(untargeted);
    test_support::keep_screen(untargeted, "surface_mission_3_no_target.png");
    ASSERT_GT(red_before, 100) << "no NO TARGET on the target display\n" << output();
    // The timer fires once a game minute, and a starved server lets its game
    // clock fall behind the wall clock: wait on the server's own word that the
    // raider was made, then on the client's HUD.
    ASSERT_TRUE(server.program->wait_for_text("server_debug.log", "Red Lander:create_hostile", 200000))
        << "the server's timer made no raider\n" << output();
    const auto named = [&](const screen_image& s) { return red(s) * 3 < red_before; };
    // K at a person's pace, every few seconds, until the display names a
    // target: the raider comes down from high above, within the sensors' reach
    // only after a while of the server's game time, which a starved server
    // draws out; up to four minutes.
    screen_image seen = untargeted;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    while (!named(seen) && std::chrono::steady_clock::now() < until) {
        display.press("k", 120);
        seen = display.grab_until(named, 3000);
    }
    test_support::keep_screen(seen, "surface_mission_4_target.png");
    ASSERT_TRUE(named(seen)) << "no target named on the client's HUD\n" << output();
    EXPECT_EQ(client.program->stop(SIGTERM), 0) << output();
    EXPECT_EQ(server.program->stop(SIGTERM), 0);
}

}  // namespace
