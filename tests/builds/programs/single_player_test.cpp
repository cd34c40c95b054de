// The single-player program: its own command line, the start screen's start
// of the multiplayer program installed beside it,
// the status panel's clock text, the gear page's lines and NAVITRON's state;
// and what the three programs carry (nm): talvor no multiplayer, pellowar no
// game controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "builds/talvor/hud_clock_text.h"
#include "builds/talvor/pilot_gear_page.h"
#include "builds/talvor/start_brellis.h"
#include "builds/talvor/talvor_command_line.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"
#include "world/tables/fp_gear_table.h"

namespace {

using test_support::run_program;
using test_support::ScratchDir;

TEST(SinglePlayerCommandLine, TokensAndTheDebugLevel) {
    struct option_case {
        const char* line;
        int window_mode, debug_level;
    };
    const option_case cases[] = {
        {"-w", 2, 0},          {"/W", 2, 0},          {"-W -no_intro", 2, 0},
        {"-d3", 1, 3},         {"-d-2", 1, 2},        {"x-d4", 1, 4},
        {"/d7", 1, 7},         {"-d3 -d5", 1, 3},     // the first level stays
        {"-d0 -d5", 1, 5},     // a level of 0 opens nothing; the next one counts
        {"  -w    -d2  ", 2, 2}, {"\"-w\"", 1, 0},  // no quoting: a quoted token is another token
    };
    for (const option_case& c : cases) {
        const talvor_options o = talvor_read_options(c.line);
        EXPECT_EQ(o.window_mode, c.window_mode) << c.line;
        EXPECT_EQ(o.debug_level, c.debug_level) << c.line;
    }
    const talvor_options all = talvor_read_options("/use_cheats -USE_GODMODE -use_sw_audio -no_intro -ad_enable");
    EXPECT_TRUE(all.cheats && all.god_mode && all.software_audio && all.no_intro);
    EXPECT_FALSE(all.double_pump);
    // A token past 255 characters is ignored whole, even when it holds an option.
    EXPECT_EQ(talvor_read_options((std::string(300, 'x') + "-d3").c_str()).debug_level, 0);
    EXPECT_EQ(talvor_tokens("a  b").size(), 2u);
}

TEST(SinglePlayerScreens, ClockTextGearLinesNavitronAndTheStartedProgram) {
    char text[32];
    hud_clock_text(text, sizeof text, 1500, "S");
    EXPECT_STREQ(text, "001:01:00 S");
    hud_clock_text(text, sizeof text, 59, "E");
    EXPECT_STREQ(text, "000:00:59 E");

    fp_gear_set set;
    set.lists[1] = {{"RIFLE", 0, 1, 0, 300}, {"PISTOL", 0, 2, 0, 301}};  // primary
    set.lists[4] = {{"CLIP", 0, 6, 0, 310}};                            // ammunition, shown last
    set.lists[5] = {{"VEST", 0, 1, 0, 320}};                            // armour, before it
    const std::vector<gear_page_line> lines = pilot_gear_lines(set);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].y, 130);
    EXPECT_EQ(lines[0].heading, "ROSTER_GEAR2");  // the empty STANDARD list takes no line
    EXPECT_EQ(lines[1].heading, "");
    EXPECT_EQ(lines[1].count, 2);
    EXPECT_EQ(lines[2].heading, "ROSTER_GEAR5");
    EXPECT_EQ(lines[2].item, "VEST");
    EXPECT_EQ(lines[3].y, 190);
    EXPECT_EQ(lines[3].heading, "ROSTER_GEAR6");

    EXPECT_EQ(brellis_arguments("/games/q/", true),
              (std::vector<std::string>{"/games/q/brellis", "/w", "/c", "/logchat"}));
    EXPECT_EQ(brellis_arguments("/games/q/", false), (std::vector<std::string>{"/games/q/brellis", "/c", "/logchat"}));
}

TEST(SinglePlayerProgram, TheCommandLineOpensItsOwnDebugLogAndConfiguration) {
    struct log_case {
        std::vector<std::string> args;
        bool log;
    };
    const log_case cases[] = {{{"-d3"}, true}, {{"x-d4"}, true}, {{"-d0"}, false}, {{"-l3", "-s"}, false}};
    for (const log_case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        ScratchDir dir;
        EXPECT_EQ(run_program(TALVOR_PATH, c.args, dir.path()), 255);  // no language table
        EXPECT_EQ(dir.exists("game_debug.log"), c.log);
        EXPECT_FALSE(dir.exists("server_debug.log"));
        EXPECT_TRUE(dir.exists("game_config.ini"));
        EXPECT_FALSE(dir.exists("game_configMP.ini"));
    }
}

// The symbols a program carries, demangled.
std::string symbols(const char* program) {
    std::string out;
    const std::string command = std::string("nm -C ") + program;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    while (fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    return out;
}

TEST(Programs, EachProgramCarriesOnlyItsOwnParts) {
    const std::string brellis = symbols(BRELLIS_PATH), pellowar = symbols(PELLOWAR_PATH), talvor = symbols(TALVOR_PATH);
    ASSERT_FALSE(talvor.empty());
    // The multiplayer: sessions, lobby, statistics store, networking kit, ODBC.
    for (const char* mp : {"mp_client_main", "mp_server_main", "MyAdvertise", "NetSession", "enet_host", "SQLAllocHandle",
                           "browser_query_master", "mp_front_end", "chat_send"}) {
        EXPECT_EQ(talvor.find(mp), std::string::npos) << mp << " in talvor";
        EXPECT_NE(brellis.find(mp), std::string::npos) << mp << " not in brellis";
    }
    // The game controller.
    EXPECT_EQ(pellowar.find("SDL_GameController"), std::string::npos);
    EXPECT_EQ(pellowar.find("pad_rumble"), std::string::npos);
    EXPECT_NE(brellis.find("SDL_GameController"), std::string::npos);
    EXPECT_NE(talvor.find("SDL_GameController"), std::string::npos);
    EXPECT_NE(pellowar.find("mp_client_main"), std::string::npos);
}

// The brellis processes running in dir: their ids, found by program and
// working directory (the started program outlives talvor in a process group
// of its own, so it is not the test's child).
std::vector<int> brellis_running_in(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::canonical(BRELLIS_PATH, ec), where = fs::canonical(dir, ec);
    std::vector<int> ids;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code gone;
        if (fs::read_symlink(entry.path() / "exe", gone) == program && fs::read_symlink(entry.path() / "cwd", gone) == where)
            ids.push_back(std::stoi(name));
    }
    return ids;
}

// The windowed single-player program on a fresh demo tree, run where the
// build puts it beside brellis, as an installation has them: the start
// screen's MULTIPLAYER starts that brellis with "/w /c /logchat" in the
// player's tree, whose window opens, and talvor ends.
TEST(SinglePlayerProgram, MultiplayerStartsTheMultiplayerProgramBesideItAndEnds) {
    test_support::x_display display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    ScratchDir dir;
    test_support::write_demo_data(dir.path());

    test_support::RunningProgram game(TALVOR_PATH, {"-w"}, dir.path());
    const std::string window = display.wait_for_window("talvor");
    ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
    const test_support::screen_rect area = display.window_rect(window);
    display.focus(window);
    const test_support::screen_rect version{area.x + area.width - 120, area.y + area.height - 30, 120, 30};
    const auto start_screen = [&](const test_support::screen_image& s) { return s.lit_pixels(version) > 0; };
    ASSERT_TRUE(start_screen(display.grab_until(start_screen))) << "the start screen never showed";
    const test_support::DemoMenuEntry& multiplayer = test_support::kDemoMenuEntries[3];
    ASSERT_EQ(multiplayer.id, 50);
    display.short_click(area.x + (multiplayer.x1 + multiplayer.x2) / 2, area.y + (multiplayer.y1 + multiplayer.y2) / 2);

    EXPECT_EQ(game.wait(60000), 0) << dir.read("program_output.txt");
    EXPECT_EQ(dir.read("program_output.txt").find("Cannot start"), std::string::npos) << dir.read("program_output.txt");
    const std::string started = display.wait_for_window("brellis");
    std::vector<int> ids = brellis_running_in(dir.path());
    for (int i = 0; i < 100 && ids.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ids = brellis_running_in(dir.path());
    }
    EXPECT_FALSE(started.empty()) << "no brellis window";
    EXPECT_EQ(ids.size(), 1u) << "no brellis running in the player's tree";
    for (int id : ids) {
        std::ifstream command_line("/proc/" + std::to_string(id) + "/cmdline");
        std::string args((std::istreambuf_iterator<char>(command_line)), std::istreambuf_iterator<char>());
        std::replace(args.begin(), args.end(), '\0', ' ');
        EXPECT_EQ(args, std::filesystem::canonical(BRELLIS_PATH).string() + " /w /c /logchat ");
        kill(id, SIGKILL);
    }
    for (int i = 0; i < 100 && !brellis_running_in(dir.path()).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace
