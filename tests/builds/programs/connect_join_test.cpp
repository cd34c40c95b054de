// Joining a server by its address as the README tells a new player: a
// `brellis -console` server on the demo tree, and a `brellis -c +connect`
// client whose "game_config.ini" names the multiplayer pilot. The
// client opens the new pilot's page with that name already in its field,
// YES joins, and the server greets the pilot by its name and squad while the
// client flies. The server's battle goes on while the player flies: nothing
// of it waits for a craft of the server's own, and Blue sends raiders round
// Earth minute after minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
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

// The port the server says it hosts on ("Server (address : port) ... Init Succeeded").
std::string hosted_port(const std::string& log) {
    std::smatch m;
    return std::regex_search(log, m, std::regex(" : ([0-9]+)\\) [^\n]*Init Succeeded")) ? m[1].str() : "";
}

// A rectangle of the HUD layout's 640 x 480 units on the screen.
screen_rect hud_rect(const screen_rect& area, int x, int y, int w, int h) {
    return {area.x + x * area.width / 640, area.y + y * area.height / 480, w * area.width / 640,
            h * area.height / 480};
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// How many times the text occurs in the file.
int occurrences(const test_support::ScratchDir& dir, const std::string& file, const std::string& text) {
    const std::string log = dir.read(file);
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
    return n;
}

// A demo server hosting on a free port, and a client on a display of its own
// that joins it by address as a new player does: the new pilot's page with
// the configured name, then YES, until the server greets the pilot and the
// client flies.
struct joined_session {
    test_support::ScratchDir server_dir;
    std::unique_ptr<test_support::RunningProgram> server;
    test_support::x_display display;
    test_support::ScratchDir dir;
    std::unique_ptr<test_support::RunningProgram> client;
    screen_rect area;
    std::string port;

    std::string client_output() const { return dir.read("program_output.txt"); }

    // extra_args: more of the client's command line; config: its "game_config.ini".
    void join(const std::vector<std::string>& extra_args, const std::string& config) {
        test_support::write_demo_data(server_dir.path());
        test_support::write_server_setup(server_dir.path(), 0);
        server = std::make_unique<test_support::RunningProgram>(
            BRELLIS_PATH, std::vector<std::string>{"-console", "-nms", "-l3"}, server_dir.path(), "server_out.txt");
        ASSERT_TRUE(server->wait_for_text("server_debug.log", "Init Succeeded")) << server_dir.read("server_out.txt");
        port = hosted_port(server_dir.read("server_debug.log"));
        ASSERT_FALSE(port.empty()) << server_dir.read("server_debug.log");
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        ASSERT_NO_FATAL_FAILURE(join_client(extra_args, config));
    }

    // The client started again, as a player joins once more (a pilot shot
    // down is sent to the front end and leaves the session).
    void join_again(const std::vector<std::string>& extra_args, const std::string& config) {
        EXPECT_EQ(client->stop(SIGTERM), 0) << client_output();
        ASSERT_NO_FATAL_FAILURE(join_client(extra_args, config, true));
    }

    void join_client(const std::vector<std::string>& extra_args, const std::string& config, bool again = false) {
        test_support::write_demo_data(dir.path());
        dir.write("game_config.ini", config);
        std::vector<std::string> args = {"-c", "+connect", "127.0.0.1:" + port, "-w"};
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        client = std::make_unique<test_support::RunningProgram>(BRELLIS_PATH, args, dir.path());
        const std::string window = display.wait_for_window("brellis");
        ASSERT_FALSE(window.empty()) << client_output();
        display.focus(window);
        area = display.window_rect(window);

        // The new pilot's page: its labels, and the configured name in its field.
        const auto page = [&](const screen_image& s) { return test_support::shows_new_pilot_page(s, area); };
        const screen_image shown = display.grab_until(page, 60000);
        test_support::keep_screen(shown, "connect_join_1_pilot.png");
        ASSERT_TRUE(page(shown)) << "no pilot's page with the name\n" << client_output();

        // YES (repeated should a busy machine miss the click: the page stays until it takes one).
        const std::string joined = std::string("Joiner (MIRREL) connected as player no ") + (again ? "" : "1");
        const int joins = occurrences(server_dir, "server_debug.log", joined);
        const auto has_joined = [&](int limit_ms) {
            for (int waited = 0; occurrences(server_dir, "server_debug.log", joined) == joins; waited += 200) {
                if (waited >= limit_ms) return false;
                pause_ms(200);
            }
            return true;
        };
        const auto [yes_x, yes_y] = test_support::new_pilot_page_yes(area);
        for (int i = 0; i < 3 && !has_joined(i == 0 ? 0 : 20000); ++i) display.short_click(yes_x, yes_y);
        ASSERT_TRUE(has_joined(60000)) << server_dir.read("server_debug.log").substr(0, 4000) << "\n"
                                       << client_output();

        // The client flies: the HUD's speed read-out left of the sight.
        const auto flying = [&](const screen_image& s) { return flies(s); };
        const screen_image flight = display.grab_until(flying, 120000);
        test_support::keep_screen(flight, "connect_join_2_flight.png");
        ASSERT_TRUE(flying(flight)) << "no flight\n" << client_output();
    }
    bool flies(const screen_image& s) const { return test_support::hud_pixels(s, hud_rect(area, 176, 211, 48, 16)) > 10; }
};

TEST(ConnectJoin, TheConfiguredPilotsPageOpensAndYesJoinsUnderItsName) {
    joined_session session;
    // A pilot kept from an earlier game ([player]) does not skip the page.
    ASSERT_NO_FATAL_FAILURE(session.join(
        {}, "[player]\r\nName=Keeper\r\nRace=TERRAN\r\nCaste=INSURGENT\r\nCareer=ELITE FORCE PILOT\r\n"
            "AssetModel=FIGHTER.3D\r\nStartRegion=EARTHZ\r\n[multiplayer]\r\nMPName=Joiner\r\n"));
    EXPECT_EQ(session.client->stop(SIGTERM), 0) << session.client_output();
    EXPECT_EQ(session.server->stop(SIGTERM), 0) << session.server_dir.read("server_out.txt");
}

// The chat log's box on the screen: its rows' box below the header starts
// at 40 pixels (layout row 15, then the 16-pixel header) and runs from x 4;
// its bottom edge is the first of its green outline's rows down its left
// edge, left of the rows' text (from x 14).
struct chat_box {
    int bottom = -1;        // the bottom edge's row, -1 when none shows
    int crossings = 0;      // the rows' text's pixels on that edge
};

chat_box find_chat_box(const screen_image& s, const screen_rect& area) {
    const auto green = [](uint32_t c) {
        const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
        return g > 100 && g > r + 40 && g > b + 40;
    };
    chat_box box;
    const int top = area.y + 40 * area.height / 768;
    for (int y = top + 2; y < top + 120 && box.bottom < 0; ++y)
        if (green(s.at(area.x + 8, y))) box.bottom = y;
    if (box.bottom < 0) return box;
    // Ink of the white and grey text where the edge runs under the rows.
    box.crossings = test_support::count_pixels(s, {area.x + 14, box.bottom, 400, 1}, [](int r, int g, int b) {
        return std::min({r, g, b}) > 110;
    });
    return box;
}

// The README's join with the chat logged ("/logchat"): the server's greeting
// names the pilot in the client's chat log and shows on its screen when the
// player switches the log on (Esc for a line, Esc again for the log). The
// server placed its whole battle, and its world goes on with the player in
// it: Blue's automatic wings come round Earth one after another, and the
// server still ends when told.
TEST(ConnectJoin, TheJoinedPlayersServerGreetsItByNameAndItsBattleGoesOn) {
    joined_session session;
    ASSERT_NO_FATAL_FAILURE(session.join({"/logchat"}, "[multiplayer]\r\nMPName=Joiner\r\n"));
    const std::string& server_log = "server_debug.log";
    EXPECT_EQ(session.server_dir.read(server_log).find("not placed"), std::string::npos)
        << session.server_dir.read(server_log).substr(0, 6000);

    // The greeting in the chat log file, and on the screen with the log switched on.
    EXPECT_TRUE(session.client->wait_for_text("mpchatclient.log", "Joiner (MIRREL) connected as player no 1", 30000))
        << session.dir.read("mpchatclient.log");
    EXPECT_TRUE(session.client->wait_for_text("mpchatclient.log", "Welcome to the demo server", 30000));
    const screen_rect sender = hud_rect(session.area, 94, 12, 84, 40);  // the sender's column ("SERVER")
    const screen_rect text = hud_rect(session.area, 178, 12, 75, 40);
    const auto log_shown = [&](const screen_image& s) {
        return s.green_text_pixels(sender) > 40 && s.green_text_pixels(text) > 40;
    };
    EXPECT_FALSE(log_shown(session.display.grab())) << "a chat log before the player asked for it";
    // Each Escape once the screen has answered the one before (struck again
    // while it has not): one that comes before the panel stands is lost.
    const auto entry_open = [&](const screen_image& s) { return test_support::shows_chat_entry(s, session.area); };
    const auto escape_until = [&](const auto& shown) {
        return shown(session.display.act_until([&] { session.display.key("Escape"); }, shown, 10000));
    };
    ASSERT_TRUE(escape_until(entry_open)) << "Esc opened no entry panel";
    ASSERT_TRUE(escape_until([&](const screen_image& s) { return !entry_open(s); })) << "Esc left the entry panel open";
    const screen_image chat = session.display.grab_until(log_shown, 20000);
    test_support::keep_screen(chat, "connect_join_3_chat.png");
    EXPECT_TRUE(log_shown(chat)) << "no chat log on the screen";
    // The box holds its rows whole: the last row's descenders (the greeting's
    // parentheses, a "y" or a "p") stop above its bottom edge.
    const chat_box box = find_chat_box(chat, session.area);
    ASSERT_GE(box.bottom, 0) << "no bottom edge under the chat log's rows";
    EXPECT_EQ(box.crossings, 0) << "the last row's text crosses the box's bottom edge at y " << box.bottom;

    // Blue's wings come one after another while the client flies on. A
    // wing comes only where a player flies, and a pilot who sits idle may be
    // shot down by a raider of the last one (the README's demo battle): the
    // player then joins again, and the next wing comes with the new craft.
    const std::string wing = "wing generated in EARTHZ";
    const std::string shot_down = "TER/MIL Fighter destroyed";
    const auto count = [&](const std::string& text) { return occurrences(session.server_dir, server_log, text); };
    EXPECT_TRUE(session.server->wait_for_text(server_log, wing, 240000))
        << session.server_dir.read(server_log).substr(0, 6000);
    int first = count(wing), losses = 0;
    for (int life = 0; life < 3; ++life) {
        for (int i = 0; i < 1200 && count(wing) == first && count(shot_down) == losses; ++i) pause_ms(200);
        if (count(wing) > first || count(shot_down) == losses) break;
        ASSERT_NO_FATAL_FAILURE(session.join_again({"/logchat"}, "[multiplayer]\r\nMPName=Joiner\r\n"));
        first = count(wing);
        losses = count(shot_down);
    }
    EXPECT_GT(count(wing), first) << "the server's world stood still";
    EXPECT_TRUE(session.flies(session.display.grab())) << session.client_output();
    EXPECT_EQ(session.server->stop(SIGTERM), 0) << session.server_dir.read("server_out.txt");
    EXPECT_EQ(session.client->stop(SIGTERM), 0) << session.client_output();
}

// The range labels the HUD boxes over craft within 150 km in the view (the
// label's blue fill), above the lower displays and left of the region bars.
int range_label_pixels(const screen_image& s, const screen_rect& area) {
    return test_support::count_pixels(s, {area.x, area.y, area.width * 920 / 1024, area.height * 500 / 768},
                                      [](int red, int green, int blue) {
                                          return blue > 200 && red < 110 && green < 110 && std::abs(red - green) < 8;
                                      });
}

// The radar scope's contact dots inside the scope round (510, 655) of the
// 1024 x 768 window.
int radar_dots(const screen_image& s, const screen_rect& area) {
    int dots = 0;
    for (int dy = -97; dy <= 97; ++dy)
        for (int dx = -97; dx <= 97; ++dx)
            if (dx * dx + dy * dy <= 97 * 97 && s.radar_dot_at(area.x + 510 + dx, area.y + 655 + dy)) ++dots;
    return dots;
}

// The README's join on a fresh demo tree: the pilot launches beside the
// server's tender, facing Earth's gate, where Red's base and Blue's raiders
// fight some ten to twenty kilometres off. The first view after the launch
// shows them: their range labels over them in the view, and their dots on
// the radar scope.
TEST(ConnectJoin, AJoiningPilotLaunchesWithinSightOfTheBattle) {
    joined_session session;
    ASSERT_NO_FATAL_FAILURE(session.join({}, "[multiplayer]\r\nMPName=Joiner\r\n"));
    const auto battle_seen = [&](const screen_image& s) {
        return range_label_pixels(s, session.area) > 150 && radar_dots(s, session.area) > 0;
    };
    const screen_image first = session.display.grab_until(battle_seen, 20000);
    test_support::keep_screen(first, "connect_join_4_battle.png");
    EXPECT_GT(range_label_pixels(first, session.area), 150) << "no craft labelled in the view";
    EXPECT_GT(radar_dots(first, session.area), 0) << "no contact on the radar";
    EXPECT_EQ(session.client->stop(SIGTERM), 0) << session.client_output();
    EXPECT_EQ(session.server->stop(SIGTERM), 0) << session.server_dir.read("server_out.txt");
}

}  // namespace
