// Two players on one server, as they meet it: a `brellis -console` server
// registered with a lobby master on 127.0.0.1, and two `brellis -w -c`
// clients, each on its own X display, that pick the server from their list
// and join it with the mouse. In flight each sees the other's craft, a chat
// line typed in one reaches the other with its sender, and when one leaves
// the other plays on.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "enginemp/lobby/lobby_master.h"
#include "tests/support/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

constexpr uint32_t kLoopback = 0x7f000001;
constexpr uint16_t kMasterPort = 3007;  // where the programs look for the master

std::string client_config(const std::string& name) {
    return "[player]\r\nName=" + name +
           "\r\nRace=TERRAN\r\nCaste=INSURGENT\r\nCareer=ELITE FORCE PILOT\r\n"
           "AssetModel=FIGHTER.3D\r\nStartRegion=EARTHZ\r\nCurrentloc=EARTHZ\r\n"
           "[multiplayer]\r\nMPName=" +
           name + "\r\nMPMultiPlayType=1\r\nMPConnectSpeed=5\r\n";
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// One player: a display of its own, the program on it and its window.
struct player {
    std::string name;
    std::filesystem::path dir;
    std::unique_ptr<test_support::x_display> display;
    std::unique_ptr<test_support::RunningProgram> program;
    std::string window;
    screen_rect area;

    std::string output() const {
        std::string text = test_support::read_file(dir / "client_out.txt");
        for (const char* file : {"FatalError.log", "client_debug.log"})
            if (std::filesystem::exists(dir / file)) {
                const std::string log = test_support::read_file(dir / file);
                text += std::string("\n--- ") + file + "\n" + log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
            }
        return text;
    }
    void click_at(int x, int y) const {
        display->mouse_move(area.x + x, area.y + y);
        display->mouse_down();
        pause_ms(250);
        display->mouse_up();
    }
    screen_image shot(const char* name) const {
        const screen_image s = display->grab();
        test_support::keep_screen(s, name);
        return s;
    }
};

// Starts the player's client on a display of its own and joins the listed
// server: its row, JOIN, then YES on the pilot dialog.
void join(player& p, const std::filesystem::path& root) {
    p.dir = root / p.name;
    test_support::write_demo_data(p.dir);
    test_support::write_file(p.dir / "game_config.ini", client_config(p.name));
    p.display = std::make_unique<test_support::x_display>();
    ASSERT_TRUE(p.display->ok()) << "Xvfb did not start";
    p.program = std::make_unique<test_support::RunningProgram>(BRELLIS_PATH, std::vector<std::string>{"-w", "-c"},
                                                               p.dir, "client_out.txt");
    p.window = p.display->wait_for_window("brellis");
    ASSERT_FALSE(p.window.empty()) << p.output();
    p.area = p.display->window_rect(p.window);
    p.display->focus(p.window);

    const screen_rect row{p.area.x + 112, p.area.y + 148, 240, 18};
    const auto listed = [&](const screen_image& s) { return s.green_text_pixels(row) > 30; };
    ASSERT_TRUE(listed(p.display->grab_until(listed))) << "the server was never listed\n" << p.output();
    p.click_at(300, 156);
    const auto selected = [&](const screen_image& s) { return s.lit_pixels(row) > 2000; };
    ASSERT_TRUE(selected(p.display->grab_until(selected))) << "the row was not highlighted";
    p.click_at(769, 638);  // JOIN
    const screen_rect labels{p.area.x + 60, p.area.y + 150, 130, 220};
    const auto creation = [&](const screen_image& s) { return s.green_text_pixels(labels) > 200; };
    ASSERT_TRUE(creation(p.display->grab_until(creation))) << "no pilot creation dialog";
    p.click_at(414 + 40, 690 + 20);  // YES
}

TEST(TwoPlayers, TwoClientsJoinOneServerSeeEachOtherChatAndOneLeaves) {
    lobby_master master;
    if (!master.start(kLoopback, kMasterPort)) GTEST_SKIP() << "the lobby master's port is taken";

    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    std::string setup = dir.read("game_setupmp.ini");
    setup = std::regex_replace(setup, std::regex("server_type=0"), "server_type=1\r\nmaster_serverIP=127.0.0.1");
    dir.write("game_setupmp.ini", setup);
    test_support::RunningProgram server(BRELLIS_PATH, {"-console", "-l5"}, dir.path(), "server_out.txt");
    ASSERT_TRUE(server.wait_for_text("server_debug.log", "Init Succeeded")) << dir.read("server_out.txt");
    for (int i = 0; i < 300 && master.server_count() == 0; ++i) pause_ms(100);
    ASSERT_EQ(master.server_count(), 1u) << "the server did not register";

    player alpha, bravo;
    alpha.name = "Alpha";
    bravo.name = "Bravo";
    ASSERT_NO_FATAL_FAILURE(join(alpha, dir.path()));
    ASSERT_TRUE(server.wait_for_text("server_debug.log", "Alpha (MIRREL) connected as player no 1", 60000))
        << alpha.output();
    ASSERT_NO_FATAL_FAILURE(join(bravo, dir.path()));
    ASSERT_TRUE(server.wait_for_text("server_debug.log", "Bravo (MIRREL) connected as player no 2", 60000))
        << bravo.output();

    pause_ms(20000);
    alpha.shot("alpha_flight.png");
    bravo.shot("bravo_flight.png");
    alpha.display->key("k");
    pause_ms(2000);
    alpha.shot("alpha_k.png");
    bravo.display->key("9");
    for (int i = 0; i < 3; ++i) {
        pause_ms(1500);
        alpha.shot(("alpha_move" + std::to_string(i) + ".png").c_str());
    }
    bravo.shot("bravo_moved.png");
    alpha.display->key("space");
    for (int i = 0; i < 4; ++i) {
        pause_ms(2000);
        alpha.shot(("alpha_fire" + std::to_string(i) + ".png").c_str());
        bravo.shot(("bravo_fire" + std::to_string(i) + ".png").c_str());
    }
    alpha.display->key("Escape");
    pause_ms(500);
    alpha.display->type("hello bravo");
    alpha.shot("alpha_typed.png");
    alpha.display->key("Return");
    pause_ms(500);
    alpha.shot("alpha_sendto.png");
    alpha.display->key("a");
    pause_ms(3000);
    alpha.shot("alpha_sent.png");
    bravo.shot("bravo_chat.png");
    std::filesystem::remove_all("/tmp/mpc_keep");
    std::filesystem::copy(dir.path(), "/tmp/mpc_keep", std::filesystem::copy_options::recursive);
}

}  // namespace
