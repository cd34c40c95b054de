// The multiplayer screen of the real client program: `brellis -w -c` lists a
// `brellis -console` server that registered with the lobby master both
// programs' setups name (run by the test on a loopback address of its own),
// the player picks its row (the page showing its JOIN, LEAVE and REFRESH),
// joins, confirms the pilot, and the player's craft appears on the server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "enginemp/lobby/lobby_master.h"
#include "tests/builds/programs/lobby_master_turn.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

constexpr const char* kClientConfig =
    "[player]\r\nName=Joiner\r\nRace=TERRAN\r\nCaste=INSURGENT\r\nCareer=ELITE FORCE PILOT\r\n"
    "AssetModel=FIGHTER.3D\r\nStartRegion=EARTHZ\r\nCurrentloc=EARTHZ\r\n"
    "[multiplayer]\r\nMPName=Joiner\r\nMPMultiPlayType=1\r\nMPConnectSpeed=5\r\n";

TEST(MultiplayerJoin, TheClientJoinsAConsoleServerFromItsServerList) {
    test_support::x_display display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    lobby_master master;
    const std::string master_address = start_master_in_turn(master);
    ASSERT_FALSE(master_address.empty()) << "the lobby master's port stayed taken";

    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    // An internet server: it registers with the master.
    setup_names_master(dir.path(), master_address, true);
    test_support::RunningProgram server(BRELLIS_PATH, {"-console", "-l5"}, dir.path(), "server_out.txt");
    ASSERT_TRUE(server.wait_for_text("server_debug.log", "Init Succeeded")) << dir.read("server_out.txt");
    for (int i = 0; i < 300 && master.server_count() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(master.server_count(), 1u) << "the server did not register";

    const std::filesystem::path client_dir = dir.path() / "client";
    test_support::write_demo_data(client_dir);
    setup_names_master(client_dir, master_address, false);  // the player's setup names the same master
    test_support::write_file(client_dir / "game_config.ini", kClientConfig);
    test_support::RunningProgram client(BRELLIS_PATH, {"-w", "-c"}, client_dir, "client_out.txt");
    const std::string window = display.wait_for_window("brellis");
    ASSERT_FALSE(window.empty()) << test_support::read_file(client_dir / "client_out.txt");
    const test_support::screen_rect area = display.window_rect(window);
    display.focus(window);
    auto click_at = [&](int x, int y) {
        display.short_click(area.x + x, area.y + y);
    };

    // The server's row: its name in green at (150, 112).
    const test_support::screen_rect row{area.x + 112, area.y + 148, 240, 18};
    const auto listed = [&](const test_support::screen_image& s) { return s.green_text_pixels(row) > 30; };
    ASSERT_TRUE(listed(display.grab_until(listed))) << "the server was never listed\n"
                                                    << test_support::read_file(client_dir / "client_out.txt");
    // The screen's own buttons show before the mouse comes near them.
    const test_support::screen_image list = display.grab();
    for (const test_support::DemoComputerTab& b : test_support::kDemoMultiplayerButtons) {
        const test_support::screen_rect r{area.x + b.x1, area.y + b.y1, b.x2 - b.x1, b.y2 - b.y1};
        EXPECT_GT(list.pixels_near(r, test_support::kDemoPageFrame, 40), r.width * r.height / 3) << b.label;
    }
    click_at(300, 156);
    const auto selected = [&](const test_support::screen_image& s) { return s.lit_pixels(row) > 2000; };
    ASSERT_TRUE(selected(display.grab_until(selected))) << "the row was not highlighted";
    click_at(769, 638);  // join: the pilot creation dialog, its name the configured one

    const test_support::screen_rect labels{area.x + 60, area.y + 150, 130, 220};
    const auto creation = [&](const test_support::screen_image& s) { return s.green_text_pixels(labels) > 200; };
    ASSERT_TRUE(creation(display.grab_until(creation))) << "no pilot creation dialog";
    click_at(414 + 40, 690 + 20);  // YES

    const auto leftovers = [&] {
        std::string text = test_support::read_file(client_dir / "client_out.txt");
        for (const char* file : {"game_config.ini", "FatalError.log", "client_debug.log"})
            if (std::filesystem::exists(client_dir / file))
                text += std::string("\n--- ") + file + "\n" + test_support::read_file(client_dir / file);
        const std::string log = dir.read("server_debug.log");
        return text + "\n--- server_debug.log\n" + log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    };
    ASSERT_TRUE(server.wait_for_text("server_debug.log", "Joiner (MIRREL) connected as player no 1", 60000)) << leftovers();
    ASSERT_TRUE(server.wait_for_text("server_out.txt", "<create_object ", 60000));
    std::smatch created;
    const std::string console = dir.read("server_out.txt");
    ASSERT_TRUE(std::regex_search(console, created, std::regex("<create_object ([0-9]+) from xpid[0-9]+")));
    EXPECT_GE(std::stoi(created[1]), 8448) << "an object of the first client's range";
    EXPECT_LT(std::stoi(created[1]), 8704);

    // The join kept the server's plain session address and the settings.
    const std::string config = test_support::read_file(client_dir / "game_config.ini");
    // The server registered where the master reaches it: on this machine's loopback.
    EXPECT_NE(config.find("MPLastServerAddress=SESSION://UDP@127.0.0.1:"), std::string::npos) << config;
    EXPECT_EQ(config.find('{'), std::string::npos) << config;
    EXPECT_NE(config.find("MPLastServerName=Demo Server"), std::string::npos) << config;
    EXPECT_NE(config.find("MPConnectSpeed=5"), std::string::npos);
    EXPECT_NE(config.find("MPMultiPlayType=1"), std::string::npos);
}

}  // namespace
