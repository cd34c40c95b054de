// Two players on one server, as they meet it: a `brellis -console` server
// registered with a lobby master on a loopback address, and two `brellis -w -c`
// clients, each on its own X display, that pick the server from their list
// and join it with the mouse. Both launch beside a friendly tender, each at
// its own place a few kilometres from the other; in flight each targets the
// other's craft and sees it move on its target read-out, a chat line typed in
// one shows in the other's chat log stamped with its sender, a bolt from one
// strikes the other's craft and both screens show the damage, and when one
// leaves the other plays on. Nothing but the players' craft and the tender is
// in space.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <thread>

#include "enginemp/lobby/lobby_master.h"
#include "tests/builds/programs/lobby_master_turn.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/writers/mission_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::hud_pixels;

using test_support::screen_image;
using test_support::screen_rect;

// The players' fighters carry shields, so that the target read-out shows
// shields and armour, and a bolt takes a part of a fighter's hull, not a
// system at the first hit.
constexpr int32_t kFighterShields = 100;
constexpr int32_t kBoltDamage = 300;

// The demo tree with the shielded fighters, for the server and each player.
void write_data(const std::filesystem::path& dir, int32_t bolt_damage = kBoltDamage) {
    test_support::write_demo_data(dir);
    test_support::write_demo_classes(dir, kFighterShields, bolt_damage);
}

std::string client_config(const std::string& name) {
    return "[player]\r\nName=" + name +
           "\r\nRace=TERRAN\r\nCaste=INSURGENT\r\nCareer=ELITE FORCE PILOT\r\n"
           "AssetModel=FIGHTER.3D\r\nStartRegion=EARTHZ\r\nCurrentloc=EARTHZ\r\n"
           "[multiplayer]\r\nMPName=" +
           name + "\r\nMPMultiPlayType=1\r\nMPConnectSpeed=5\r\n";
}

// The server's scenario with nobody but the players and a friendly tender in
// space: the players launch beside the tender, each at its own place, a few
// kilometres apart; whatever else a player targets, hits or sees move is the
// other player's craft.
void write_tender_scenario(const std::filesystem::path& dir) {
    test_support::MissionSpec mission;
    test_support::MissionCraft tender;
    tender.own_id = 2400;
    tender.class_record = test_support::kDemoTenderClassRecord;
    tender.class_index = test_support::kDemoTenderClassIndex;
    tender.strings[2] = "Tender";
    tender.race = 1;   // the players' race and caste: a friend of both
    tender.caste = 2;
    test_support::ScriptAsm start;
    start.start_formation(30, 5000, 0);  // off Earth's gate, always at the same point
    tender.script = start.bytes();
    mission.craft[3] = {tender};
    test_support::write_earth_mission(dir, test_support::kDemoScenario, std::move(mission), {"", "Two players."});
}

// The first or the last position a player's craft reported to the server
// ("<object_position N at (x y z) from xpidK"); empty when it reported none.
std::optional<std::array<double, 3>> reported_position(const std::string& server_log, int xpid, bool first) {
    const std::regex report("<object_position [0-9]+ at \\((-?[0-9]+) (-?[0-9]+) (-?[0-9]+)\\) from xpid" +
                            std::to_string(xpid) + "\n");
    std::optional<std::array<double, 3>> found;
    for (auto m = std::sregex_iterator(server_log.begin(), server_log.end(), report); m != std::sregex_iterator(); ++m) {
        found = std::array<double, 3>{std::stod((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3])};
        if (first) break;
    }
    return found;
}
std::optional<std::array<double, 3>> last_reported_position(const std::string& server_log, int xpid) {
    return reported_position(server_log, xpid, false);
}

// How wide the green text in the rectangle is, from its first column to its
// last; 0 without text.
int text_span(const screen_image& s, const screen_rect& r) {
    int first = -1, last = -1;
    for (int x = r.x; x < r.x + r.width; ++x)
        if (s.green_text_pixels({x, r.y, 1, r.height}) > 0) {
            if (first < 0) first = x;
            last = x;
        }
    return first < 0 ? 0 : last - first + 1;
}

// Pixels of the rectangle that are green text in one image and not in the
// other: a figure that changed, whatever moves behind it.
int differing_text_pixels(const screen_image& a, const screen_image& b, const screen_rect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            n += (a.green_text_pixels({x, y, 1, 1}) > 0) != (b.green_text_pixels({x, y, 1, 1}) > 0);
    return n;
}

// How many times the text occurs in the log.
int occurrences(const std::string& log, const std::string& text) {
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
    return n;
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// One player: a display of its own, the program on it and its window.
struct player {
    explicit player(std::string n) : name(std::move(n)) {}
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
    // A rectangle of the HUD layout's 640 x 480 units on the screen.
    screen_rect at(int x, int y, int w, int h) const {
        return {area.x + x * area.width / 640, area.y + y * area.height / 480, w * area.width / 640,
                h * area.height / 480};
    }
    // The target read-out right of the centre: race and caste, name, class,
    // shields and armour (of a craft with both), range and closure,
    // right-aligned at 460.
    screen_rect readout() const { return at(330, 155, 130, 58); }
    // The armour figure at the end of the read-out's shields and armour line.
    screen_rect armour_figure() const { return at(440, 182, 21, 9); }
    // The hull figure under the status panel's icon left of the centre.
    screen_rect hull_figure() const { return at(2, 250, 32, 12); }
    // The read-out names another player (a long name) at a distance (a
    // range in figures left of a "R 0"), in the HUD's red or yellow.
    bool shows_other_player(const screen_image& s) const {
        const screen_rect range = at(428, 182, 12, 17);
        // The range line is drawn in the HUD's red or yellow.
        int warm = 0;
        for (int y = range.y; y < range.y + range.height; ++y)
            for (int x = range.x; x < range.x + range.width; ++x) {
                const uint32_t c = s.at(x, y);
                const int red = int(c >> 16 & 0xff), blue = int(c & 0xff);
                warm += red > 150 && blue < 90;
            }
        return s.green_text_pixels(at(336, 166, 38, 10)) > 30 && warm > 10;
    }
    // The read-out once two grabs a second apart agree; empty when it never settles.
    screen_image steady_readout() const {
        screen_image last = display->grab();
        for (int i = 0; i < 60; ++i) {
            pause_ms(1000);
            screen_image now = display->grab();
            if (now.differing_pixels(last, readout()) == 0) return now;
            last = now;
        }
        return {};
    }
    bool entry_open(const screen_image& s) const { return test_support::shows_chat_entry(s, area); }
    // The typed text on the entry panel's line, more than its cursor mark.
    int entry_text(const screen_image& s) const { return s.green_text_pixels(at(218, 241, 90, 10)); }
    // The send-to menu: its frames' green lines below the entry panel's place.
    bool send_to_open(const screen_image& s) const { return s.pixels_near(at(300, 262, 40, 26), 0x00ff00, 10) > 60; }
    screen_image shot(const std::string& name) const {
        const screen_image s = display->grab();
        test_support::keep_screen(s, name.c_str());
        return s;
    }
};

// Starts the player's client on a display of its own, on its server list.
void launch(player& p, const std::filesystem::path& root, const std::string& master_address, int32_t bolt_damage) {
    p.dir = root / p.name;
    write_data(p.dir, bolt_damage);
    setup_names_master(p.dir, master_address, false);
    write_tender_scenario(p.dir);
    test_support::write_file(p.dir / "game_config.ini", client_config(p.name));
    p.display = std::make_unique<test_support::x_display>();
    ASSERT_TRUE(p.display->ok()) << "Xvfb did not start";
    p.program = std::make_unique<test_support::RunningProgram>(BRELLIS_PATH, std::vector<std::string>{"-w", "-c"},
                                                               p.dir, "client_out.txt");
    p.window = p.display->wait_for_window("brellis");
    ASSERT_FALSE(p.window.empty()) << p.output();
    p.area = p.display->window_rect(p.window);
    p.display->focus(p.window);
}

// Joins the server the player's list shows: its row, JOIN, then YES on the
// pilot dialog.
void join(player& p) {
    const screen_rect row{p.area.x + 112, p.area.y + 148, 240, 18};
    const auto listed = [&](const screen_image& s) { return s.green_text_pixels(row) > 30; };
    ASSERT_TRUE(listed(p.display->grab_until(listed))) << "the server was never listed\n" << p.output();
    // Each click again while the screen has not answered it: a busy
    // machine's screen may miss one it was not yet ready for.
    const auto selected = [&](const screen_image& s) { return s.lit_pixels(row) > 2000; };
    ASSERT_TRUE(selected(p.display->act_until([&] { p.click_at(300, 156); }, selected, 10000)))
        << "the row was not highlighted";
    const screen_rect labels{p.area.x + 60, p.area.y + 150, 130, 220};
    const auto creation = [&](const screen_image& s) { return s.green_text_pixels(labels) > 200; };
    ASSERT_TRUE(creation(p.display->act_until([&] { p.click_at(769, 638); }, creation, 30000)))  // JOIN
        << "no pilot creation dialog";
    const auto answered = [&](const screen_image& s) { return !creation(s); };
    ASSERT_TRUE(answered(p.display->act_until([&] { p.click_at(414 + 40, 690 + 20); }, answered, 10000)))  // YES
        << "the pilot creation dialog stayed";
}

// The server on the tender scenario, registered with a lobby master of the
// test's own, and both players joined from their server lists and flying,
// their throttles stopped: what moves after this is the other one.
struct two_player_game {
    lobby_master master;
    std::string master_address;
    test_support::ScratchDir dir;
    std::optional<test_support::RunningProgram> server;
    player alpha{"Alpha"}, bravo{"Bravo"};
    int32_t bolt_damage = kBoltDamage;
    int respawn_seconds = 20;

    void start() {
        master_address = start_master_in_turn(master);
        ASSERT_FALSE(master_address.empty()) << "the lobby master's port stayed taken";
        write_data(dir.path(), bolt_damage);
        test_support::write_server_setup(dir.path(), 0, std::nullopt, respawn_seconds);
        setup_names_master(dir.path(), master_address, true);
        write_tender_scenario(dir.path());
        server.emplace(BRELLIS_PATH, std::vector<std::string>{"-console", "-l5"}, dir.path(), "server_out.txt");
        ASSERT_TRUE(server->wait_for_text("server_debug.log", "Init Succeeded")) << dir.read("server_out.txt");
        for (int i = 0; i < 300 && master.server_count() == 0; ++i) pause_ms(100);
        ASSERT_EQ(master.server_count(), 1u) << "the server did not register";

        // Both clients start at once; they join one after the other, so
        // that Alpha is the server's player 1.
        ASSERT_NO_FATAL_FAILURE(launch(alpha, dir.path(), master_address, bolt_damage));
        ASSERT_NO_FATAL_FAILURE(launch(bravo, dir.path(), master_address, bolt_damage));
        ASSERT_NO_FATAL_FAILURE(join(alpha));
        ASSERT_TRUE(server->wait_for_text("server_debug.log", "Alpha (MIRREL) connected as player no 1", 60000))
            << stuck(alpha);
        ASSERT_NO_FATAL_FAILURE(join(bravo));
        ASSERT_TRUE(server->wait_for_text("server_debug.log", "Bravo (MIRREL) connected as player no 2", 60000))
            << stuck(bravo);
        for (player* p : {&alpha, &bravo}) {
            ASSERT_TRUE(flies(*p, p->display->grab_until([&](const screen_image& s) { return flies(*p, s); }, 120000)))
                << p->name << " never flew\n" << p->output();
            p->display->key("0");
        }
    }
    // True once neither player's craft has moved for two seconds (a stopped
    // throttle leaves a craft drifting for a while); false after two minutes.
    bool at_rest() const {
        const auto positions = [&] {
            const std::string log = dir.read("server_out.txt");
            return std::pair{last_reported_position(log, 1), last_reported_position(log, 2)};
        };
        const auto moved = [](const auto& a, const auto& b) {
            return !a || !b || std::hypot((*a)[0] - (*b)[0], (*a)[1] - (*b)[1], (*a)[2] - (*b)[2]) > 2.0;
        };
        auto last = positions();
        for (int i = 0; i < 60; ++i) {
            pause_ms(2000);
            const auto now = positions();
            if (!moved(last.first, now.first) && !moved(last.second, now.second)) return true;
            last = now;
        }
        return false;
    }
    // The HUD's speed read-out shows on the player's screen.
    static bool flies(const player& p, const screen_image& s) { return hud_pixels(s, p.at(176, 211, 48, 16)) > 10; }
    // What a player that never got in saw, and what the server last did.
    std::string stuck(const player& p) const {
        p.shot(p.name + "_joining.png");
        const std::string log = dir.read("server_debug.log");
        return p.output() + "\n--- server_debug.log\n" + log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
};

TEST(TwoPlayers, TwoClientsJoinOneServerSeeEachOtherChatAndOneLeaves) {
    two_player_game game;
    ASSERT_NO_FATAL_FAILURE(game.start());
    test_support::ScratchDir& dir = game.dir;
    test_support::RunningProgram& server = *game.server;
    player& alpha = game.alpha;
    player& bravo = game.bravo;

    // Both launched beside the tender, each at its own place: the second
    // player 750 m higher and 3000 m further out than the first. The gap
    // between the first positions they reported, from their launch places:
    // both fly on from there until their throttles stop, the first one the
    // longer the slower the second one's join, so the last positions tell
    // a busy machine's timing rather than the launch.
    const auto gap_between = [&](bool first) {
        const std::string log = dir.read("server_out.txt");
        const auto a = reported_position(log, 1, first), b = reported_position(log, 2, first);
        return a && b ? std::hypot((*a)[0] - (*b)[0], (*a)[1] - (*b)[1], (*a)[2] - (*b)[2]) : -1.0;
    };
    for (int i = 0; i < 50 && gap_between(true) < 0.0; ++i) pause_ms(200);
    const double gap = gap_between(true);
    EXPECT_GT(gap, 2500.0);
    EXPECT_LT(gap, 4000.0);

    // Each steps its target through the radar contacts until the read-out
    // shows the other player's craft: a player's long name, and a range
    // (its own craft reads "R 0", the tender has a short name).
    for (player* p : {&alpha, &bravo}) {
        const auto other_player = [&](const screen_image& s) { return p->shows_other_player(s); };
        bool found = false;
        for (int i = 0; i < 4 && !found; ++i) {
            p->display->key("period");
            found = other_player(p->display->grab_until(other_player, 5000));
        }
        p->shot(p->name + "_target.png");
        ASSERT_TRUE(found) << p->name << " never had the other player as its target";
    }

    // Each sees the other's craft move: the read-out stands still while both
    // wait, and runs when the other opens its throttle a little (10 %). The
    // craft drifts on after its throttle is stopped, the further the faster
    // it went and the longer a busy machine takes to see it move: at full
    // throttle the two drifts could leave the craft some 20 km apart, too
    // far for Bravo's bolts below.
    // Plain pointers, not a structured binding: clang 14 lets no lambda capture one.
    for (const auto& turn : {std::pair{&alpha, &bravo}, std::pair{&bravo, &alpha}}) {
        auto* const watcher = turn.first;
        auto* const mover = turn.second;
        const screen_image still = watcher->steady_readout();
        ASSERT_FALSE(still.empty()) << watcher->name << "'s target read-out never stood still";
        mover->display->key("3");
        const auto moved = [&](const screen_image& s) {
            return s.differing_pixels(still, watcher->readout()) > 30;
        };
        EXPECT_TRUE(moved(watcher->display->grab_until(moved, 20000)))
            << watcher->name << " never saw " << mover->name << " move";
        watcher->shot(watcher->name + "_sees_move.png");
        mover->display->key("0");
    }

    // A chat line typed by Alpha (ESC, the text, Enter) goes to all players
    // (A in the send-to menu), through the server to Bravo. Each key waits
    // for the screen to answer the one before: a key that lands before its
    // panel shows goes to the wrong place. A lost ESC, Enter or A is struck
    // again; the text is typed once.
    const auto chat_step = [](const player& p, const char* key, const auto& shown) {
        return shown(p.display->act_until([&] { p.display->key(key); }, shown, 10000));
    };
    const auto entry_open = [&](const screen_image& s) { return alpha.entry_open(s); };
    ASSERT_TRUE(chat_step(alpha, "Escape", entry_open)) << "ESC opened no entry panel";
    alpha.display->type("hello bravo");
    const auto typed = [&](const screen_image& s) { return alpha.entry_text(s) > 50; };
    const screen_image line = alpha.display->grab_until(typed, 20000);
    alpha.shot("Alpha_chat_line.png");
    ASSERT_TRUE(typed(line)) << "the typed line never showed: " << alpha.entry_text(line);
    const auto send_to = [&](const screen_image& s) { return alpha.send_to_open(s); };
    ASSERT_TRUE(chat_step(alpha, "Return", send_to)) << "Enter opened no send-to menu";
    ASSERT_TRUE(chat_step(alpha, "a", [&](const screen_image& s) { return !send_to(s); }))
        << "A left the send-to menu open";
    ASSERT_TRUE(server.wait_for_text("server_out.txt", ">chat 'hello bravo' to xpid2", 30000))
        << alpha.output();
    // Bravo shows its chat log (ESC starts a line, Escape in it switches the
    // log on): the line is there in the colour of a friend, stamped with its
    // sender's race, caste and name before the text.
    const screen_rect sender = bravo.at(94, 12, 84, 40);  // race/caste and name columns
    const screen_rect text = bravo.at(178, 12, 75, 40);
    const screen_image no_log = bravo.display->grab();
    EXPECT_EQ(no_log.green_text_pixels(sender) + no_log.green_text_pixels(text), 0);
    const auto bravo_entry = [&](const screen_image& s) { return bravo.entry_open(s); };
    ASSERT_TRUE(chat_step(bravo, "Escape", bravo_entry)) << "ESC opened no entry panel";
    ASSERT_TRUE(chat_step(bravo, "Escape", [&](const screen_image& s) { return !bravo_entry(s); }))
        << "ESC left the entry panel open";
    const auto line_shown = [&](const screen_image& s) {
        return s.green_text_pixels(sender) > 40 && s.green_text_pixels(text) > 40;
    };
    const screen_image log = bravo.display->grab_until(line_shown, 20000);
    bravo.shot("Bravo_chat_log.png");
    EXPECT_TRUE(line_shown(log)) << "no stamped line: " << log.green_text_pixels(sender) << ", "
                                 << log.green_text_pixels(text);

    // Bravo shoots at Alpha: it pursues its target on the autopilot (Ctrl+F,
    // Alt+A), which turns its nose onto Alpha, and fires its gun (Return) a
    // bolt at a time until one strikes. Alpha's machine drives Alpha's craft:
    // the copy of the bolt there hits it, Alpha's status panel shows less
    // hull (a figure of fewer digits than the full 100), and the hull Alpha's
    // craft reports goes through the server to Bravo, whose target read-out
    // shows less armour. First both craft come to rest (a stopped throttle
    // leaves a craft drifting for a while): a drifting target draws the
    // bolts past it.
    ASSERT_TRUE(game.at_rest()) << "the players' craft never came to rest";
    const screen_image whole = alpha.display->grab();
    alpha.shot("Alpha_before_hit.png");
    const int full_hull = text_span(whole, alpha.hull_figure());
    const int two_digits = 12 * alpha.area.width / 640;  // wider than two digits, narrower than three
    ASSERT_GT(full_hull, two_digits) << "Alpha's status panel shows no full hull";
    bravo.display->press("ctrl+f", 300);
    bravo.display->press("alt+a", 300);
    const auto shows_armour = [&](const screen_image& s) { return s.green_text_pixels(bravo.armour_figure()) > 30; };
    const screen_image unhurt = bravo.display->grab_until(shows_armour, 5000);
    bravo.shot("Bravo_pursues.png");
    ASSERT_TRUE(shows_armour(unhurt)) << "Bravo's read-out shows no armour";
    const auto hurt = [&](const screen_image& s) {
        const int span = text_span(s, alpha.hull_figure());
        return span > 0 && span <= two_digits;
    };
    bool struck = false;
    int presses = 0;
    for (; presses < 30 && !struck; ++presses) {
        bravo.display->press("Return", 300);
        struck = hurt(alpha.display->grab_until(hurt, 3000));
    }
    const std::string server_log = dir.read("server_out.txt");
    ASSERT_TRUE(struck) << "Bravo's bolts never hit Alpha: " << presses << " presses, "
                        << occurrences(server_log, "<create_laser from xpid2") << " bolts at the server, "
                        << occurrences(server_log, ">create_laser to xpid1") << " passed to Alpha, "
                        << gap_between(false) << " m apart\n"
                        << alpha.output() << "\n" << bravo.output();
    alpha.shot("Alpha_hit.png");
    const auto armour_down = [&](const screen_image& s) {
        return shows_armour(s) && differing_text_pixels(s, unhurt, bravo.armour_figure()) > 20;
    };
    EXPECT_TRUE(armour_down(bravo.display->grab_until(armour_down, 20000))) << "Bravo's read-out kept Alpha's armour";
    bravo.shot("Bravo_sees_hit.png");
    bravo.display->press("alt+a", 300);  // the autopilot off: Bravo holds its course

    // Alpha leaves (its program ends as a closed window ends it); Bravo plays
    // on: the server drops Alpha only, Bravo's log says so, its target is
    // gone, and Bravo's craft still reports to the server.
    EXPECT_EQ(alpha.program->stop(SIGTERM), 0) << alpha.output();
    ASSERT_TRUE(server.wait_for_text("server_out.txt", "remove: Remove xps1", 60000));
    const size_t removed_at = dir.read("server_out.txt").size();
    const screen_rect no_target = bravo.at(500, 403, 80, 13);  // "NO TARGET" in red
    const auto alone = [&](const screen_image& s) { return s.pixels_near(no_target, 0xaa0000, 60) > 40; };
    const screen_image after = bravo.display->grab_until(alone, 30000);
    bravo.shot("Bravo_alone.png");
    EXPECT_TRUE(alone(after)) << "Bravo still has a target";
    bravo.display->key("9");
    const auto reports = [&] {
        const std::string tail = dir.read("server_out.txt").substr(removed_at);
        const std::regex position("<object_position [0-9]+ at [^\n]* from xpid2");
        return std::distance(std::sregex_iterator(tail.begin(), tail.end(), position), std::sregex_iterator());
    };
    for (int i = 0; i < 100 && reports() < 20; ++i) pause_ms(200);
    EXPECT_GE(reports(), 20) << "Bravo's craft went quiet";
    EXPECT_EQ(dir.read("server_out.txt").find("remove: Remove xps2"), std::string::npos);

    // The server goes: Bravo is told in a box over the flight (its green
    // frame and OK in the middle of the screen), and OK takes it away.
    const screen_rect centre = bravo.at(220, 180, 200, 120);
    const int flight_green = bravo.display->grab().green_text_pixels(centre);
    EXPECT_EQ(server.stop(SIGTERM), 0);
    const auto boxed = [&](const screen_image& s) { return s.green_text_pixels(centre) > flight_green + 200; };
    const screen_image told = bravo.display->grab_until(boxed, 60000);
    bravo.shot("Bravo_server_lost.png");
    ASSERT_TRUE(boxed(told)) << "no box for the lost server: " << told.green_text_pixels(centre) << " green against "
                             << flight_green;
    bravo.click_at(bravo.area.width / 2, 246 * bravo.area.height / 480);  // OK, the box's second line
    const screen_image answered = bravo.display->grab_until([&](const screen_image& s) { return !boxed(s); }, 20000);
    EXPECT_FALSE(boxed(answered)) << "OK left the box open";
    EXPECT_EQ(bravo.program->stop(SIGTERM), 0) << bravo.output();
}

// A player shot down reads its pages a while, as players do: COMMLINK's
// killed-in-action page, then the new pilot's page. The client's session
// goes on behind them, so the server keeps the player (it gives up on one
// silent for half a minute); after YES the respawn countdown shows in its
// box, and the player launches again into the same game.
TEST(TwoPlayers, AShotDownPlayerWhoLingersOnItsPagesFliesAgainAfterTheCountdown) {
    two_player_game game;
    game.bolt_damage = 20000;  // one bolt that strikes is the end of a fighter
    game.respawn_seconds = 8;  // the operator's shorter wait, still several grabs long
    ASSERT_NO_FATAL_FAILURE(game.start());
    player& alpha = game.alpha;
    player& bravo = game.bravo;
    const auto server_log = [&] { return game.dir.read("server_debug.log"); };

    // Bravo takes Alpha as its target, pursues it on the autopilot and fires
    // until Alpha's screen shows COMMLINK's page with its LOG tab.
    const auto other_player = [&](const screen_image& s) { return bravo.shows_other_player(s); };
    // The period key steps to the next target: it is pressed only while the
    // read-out shows another craft.
    const auto take_alpha_as_target = [&](int tries) {
        bool found = other_player(bravo.display->grab_until(other_player, 2000));
        for (int i = 0; i < tries && !found; ++i) {
            bravo.display->key("period");
            found = other_player(bravo.display->grab_until(other_player, 5000));
        }
        return found;
    };
    ASSERT_TRUE(take_alpha_as_target(4)) << "Bravo never had Alpha as its target";
    ASSERT_TRUE(game.at_rest()) << "the players' craft never came to rest";  // a drifting target draws the bolts past it
    bravo.display->press("ctrl+f", 300);
    bravo.display->press("alt+a", 300);
    const auto killed_page = [&](const screen_image& s) {
        return test_support::shows_killed_in_action_page(s, alpha.area);
    };
    // A hit's red flash left over the page: red well above green and blue
    // over a share of the page's empty left side.
    const screen_rect page_side = alpha.at(20, 130, 160, 100);
    const auto red_share = [&](const screen_image& s) {
        int red = 0;
        for (int y = page_side.y; y < page_side.y + page_side.height; ++y)
            for (int x = page_side.x; x < page_side.x + page_side.width; ++x) {
                const uint32_t c = s.at(x, y);
                const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
                red += r > g + 40 && r > b + 20;
            }
        return 100 * red / (page_side.width * page_side.height);
    };
    // Bolts that miss fly on and may end something else of the battle, so
    // the server's line alone does not say Alpha is down: its screen does.
    const std::regex shot_down("destroyed by [A-Z]{3}/[A-Z]{3} Bravo \\(MIRREL\\)");
    const std::regex kill_line("[^\n]*destroyed by[^\n]*");
    const auto kills = [&] {
        const std::string log = server_log();
        std::string lines;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), kill_line);
             it != std::sregex_iterator(); ++it)
            lines += it->str() + "\n";
        return lines;
    };
    // A player whose bolts keep missing (another craft of the battle flew
    // into them, or took the target) leaves the autopilot, takes Alpha as
    // the target again and pursues it anew.
    const auto aim_again = [&] {
        bravo.display->press("alt+a", 300);
        take_alpha_as_target(12);
        bravo.display->press("ctrl+f", 300);
        bravo.display->press("alt+a", 300);
    };
    int presses = 0;
    bool killed = false;
    for (; presses < 120 && !killed; ++presses) {
        if (presses > 0 && presses % 30 == 0) aim_again();
        bravo.display->press("Return", 300);
        killed = killed_page(alpha.display->grab_until(killed_page, 700));  // the bolt's flight and the owner's report
    }
    if (!killed) killed = killed_page(alpha.display->grab_until(killed_page, 60000));
    const screen_image killed_screen = alpha.shot("Alpha_killed.png");
    ASSERT_TRUE(killed) << "no killed-in-action page on Alpha's screen after " << presses << " presses, "
                        << occurrences(game.dir.read("server_out.txt"), "<create_laser from xpid2")
                        << " bolts at the server, " << red_share(killed_screen)
                        << "% of the page's side red; the server's kills:\n" << kills() << alpha.output();
    EXPECT_LT(red_share(killed_screen), 5) << "the page stands under a hit's red flash";
    EXPECT_TRUE(std::regex_search(server_log(), shot_down)) << "the server logged no kill by Bravo:\n" << kills();
    bravo.display->press("alt+a", 300);

    // Alpha reads COMMLINK's page for longer than the server waits on a
    // silent player.
    pause_ms(35000);

    // The tab goes on to the new pilot's page, YES from there to the countdown.
    const test_support::DemoComputerTab& log_tab = test_support::kDemoCommlinkTabs[0];
    const auto pilot_page = [&](const screen_image& s) { return test_support::shows_new_pilot_page(s, alpha.area); };
    ASSERT_TRUE(pilot_page(alpha.display->act_until([&] { alpha.click_at(log_tab.x1 + 60, log_tab.y1 + 20); },
                                                    pilot_page, 20000)))
        << "the LOG tab led to no new pilot's page";
    alpha.shot("Alpha_new_pilot.png");
    // The countdown's box in the middle of a black screen: its light text.
    const screen_rect middle = alpha.at(200, 225, 240, 30);
    const auto counting = [&](const screen_image& s) {
        return s.pixels_near(middle, 0xf0f0f0, 30) > 60 &&
               s.pixels_near(alpha.at(0, 0, 640, 120), 0x000000, 8) > alpha.at(0, 0, 640, 120).width * 100;
    };
    const auto [yes_x, yes_y] = test_support::new_pilot_page_yes(alpha.area);
    const screen_image countdown = alpha.display->act_until(
        [&] {
            alpha.display->mouse_move(yes_x, yes_y);
            alpha.display->mouse_down();
            pause_ms(100);
            alpha.display->mouse_up();
        },
        counting, 15000);
    alpha.shot("Alpha_countdown.png");
    EXPECT_TRUE(counting(countdown)) << "no countdown box on a black screen";

    // Alpha launches again: the server sees the second launch, and never
    // dropped the player.
    const auto again = [&](const screen_image& s) { return two_player_game::flies(alpha, s); };
    EXPECT_TRUE(again(alpha.display->grab_until(again, 120000))) << "Alpha never flew again\n" << alpha.output();
    alpha.shot("Alpha_again.png");
    for (int i = 0; i < 300 && occurrences(server_log(), "Alpha (MIRREL) has deployed") < 2; ++i) pause_ms(100);
    EXPECT_EQ(occurrences(server_log(), "Alpha (MIRREL) has deployed"), 2);
    EXPECT_EQ(server_log().find("Alpha (MIRREL) disconnected"), std::string::npos);
}

}  // namespace
