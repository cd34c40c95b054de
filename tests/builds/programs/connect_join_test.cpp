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

#include "tests/builds/programs/joined_session.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using mp_join::hud_rect;
using mp_join::joined_session;
using mp_join::occurrences;
using mp_join::pause_ms;
using test_support::screen_image;
using test_support::screen_rect;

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
