// A player's first session in the windowed game, as the player meets it: the
// start screen, a new pilot and career made on the creation screen, flight in
// the career's scenario (the target key and the target on the HUD, the gun
// destroying the practice drone in the sights, throttle and steering), the
// quit question answered, the program left from the start screen with exit
// code 0, the kill on the slot's record, and a second start that resumes the
// profile's slot with the same pilot, career and craft, flying from its
// cockpit. The single-player program's journey takes a commander from the
// same start to the carrier's bridge, TACTICAL and a launched fighter,
// recalled to its bay, a quick save, and back to the helm with the career's
// record kept.
// Real key and mouse events; the screen read back at each step (kept with
// GAME_TEST_SHOTS).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <new>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "computers/navitron/navitron.h"
#include "player/player_state.h"
#include "player/save/player_record_save.h"
#include "player/save/save_slot.h"
#include "shell/byte_reader.h"
#include "shell/files/file_signature.h"
#include "tests/support/build_tree.h"
#include "tests/support/new_commander.h"
#include "tests/support/new_pilot.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_documents.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/demo/demo_star_chart.h"
#include "tests/support/key_repeater.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

// The sights of the flight view (a little above the window's middle) and the
// space round them where an explosion's flares fly.
constexpr screen_rect kSights{448, 286, 128, 128};
constexpr screen_rect kAroundSights{341, 196, 342, 307};
// The HUD's block naming the target, up and right of the sights.
constexpr screen_rect kTargetBlock{660, 255, 100, 40};

// The carrier's target display on the bridge, and the colour of the bridge's panel.
constexpr screen_rect kTargetDisplay{676, 545, 256, 200};
constexpr uint32_t kBridgePanel = 0x524937;

// The pilot's record as a save slot keeps it, read with the game's own
// reader: the signature checked, the stamp, the label, the player record.
struct slot_record {
    int32_t career_points = 0;
    int64_t credits = 0;
    int16_t rank = 0, kills = 0;
    bool operator==(const slot_record&) const = default;
};
std::optional<slot_record> read_slot_record(const std::string& file) {
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    const long content = verify_data_buffer(data, file.size());
    if (content < 0) return std::nullopt;
    ByteReader in(data + content, file.size() - size_t(content));
    if (in.u32() != kSaveDataSize) return std::nullopt;
    in.skip(kSlotLabelBytes);
    auto* ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
    std::memset(static_cast<void*>(ps), 0, sizeof *ps);
    std::optional<slot_record> r;
    if (player_state_load_record(*ps, in, nullptr) == 0) r = slot_record{ps->career_points, ps->credits, ps->rank, ps->combat_kills};
    player_state_free(ps);
    ::operator delete(ps);
    return r;
}
// The navigation target a save keeps ("" when the save does not read back).
std::string read_slot_nav_target(const std::string& file) {
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    const long content = verify_data_buffer(data, file.size());
    if (content < 0) return "";
    ByteReader in(data + content, file.size() - size_t(content));
    if (in.u32() != kSaveDataSize) return "";
    in.skip(kSlotLabelBytes);
    auto* ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
    std::memset(static_cast<void*>(ps), 0, sizeof *ps);
    std::string target;
    if (player_state_load_record(*ps, in, nullptr) == 0) target.assign(ps->Setnavpoint, strnlen(ps->Setnavpoint, sizeof ps->Setnavpoint));
    player_state_free(ps);
    ::operator delete(ps);
    return target;
}
// The career code a save keeps (-1 when the save does not read back).
int read_slot_career(const std::string& file) {
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    const long content = verify_data_buffer(data, file.size());
    if (content < 0) return -1;
    ByteReader in(data + content, file.size() - size_t(content));
    if (in.u32() != kSaveDataSize) return -1;
    in.skip(kSlotLabelBytes);
    auto* ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
    std::memset(static_cast<void*>(ps), 0, sizeof *ps);
    const int career = player_state_load_record(*ps, in, nullptr) == 0 ? ps->career : -1;
    player_state_free(ps);
    ::operator delete(ps);
    return career;
}
std::ostream& operator<<(std::ostream& out, const slot_record& r) {
    return out << r.career_points << " points, " << r.credits << " credits, rank " << r.rank << ", " << r.kills << " kills";
}

class FirstSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        test_support::write_demo_data(dir.path());  // a fresh tree: no save folder yet
    }
    // Starts the program and waits for its start screen.
    void start(const std::string& program = BRELLIS_PATH, const std::vector<std::string>& args = {"-w", "-nms"}) {
        game.emplace(program, args, dir.path());
        const std::string window = display.wait_for_window(std::filesystem::path(program).filename().string());
        ASSERT_FALSE(window.empty()) << leftovers();
        ASSERT_TRUE(test_support::focus_until_start_screen(display, window)) << "the start screen never showed";
        area = display.window_rect(window);
    }
    screen_rect on_screen(screen_rect r) const { return {area.x + r.x, area.y + r.y, r.width, r.height}; }
    void click_at(int x, int y) { display.short_click(area.x + x, area.y + y); }
    void click_entry(int index) {
        const test_support::DemoMenuEntry& e = test_support::kDemoMenuEntries[index];
        click_at((e.x1 + e.x2) / 2, (e.y1 + e.y2) / 2);
    }
    // The question and its answer act on the key seen down in a frame.
    void press(const std::string& key) { display.press(key); }
    screen_image leave_flight() { return test_support::leave_flight(display, area); }
    // Flight: the view's upper part drawn, no front-end page over the window.
    bool in_flight(const screen_image& s) const {
        const screen_rect sky{area.x, area.y + area.height / 8, area.width, area.height / 8};
        return s.lit_share(sky) > 0.5 && !test_support::shows_page_background(s, area);
    }
    // A point of the 640 x 480 design on the window.
    void click_design(int x, int y) { click_point(x * area.width / 640, y * area.height / 480); }
    // A point of the window in flight, clicked as a person clicks: the HUD
    // and its menus take a click pressed and let go between two slow frames.
    void click_point(int x, int y) { display.short_click(area.x + x, area.y + y); }
    // Pixels of a front-end colour in a rectangle of a ship computer's page.
    int coloured(const screen_image& s, screen_rect r, uint32_t colour) const {
        return test_support::page_colour_pixels(s, on_screen(r), colour);
    }
    // Pixels of the in-game menus' green outline in a rectangle of the window.
    int menu_green(const screen_image& s, screen_rect r) const {
        return test_support::count_pixels(s, on_screen(r), [](int red, int green, int blue) {
            return green > 150 && red < 60 && blue < 60;
        });
    }
    // A target named in the HUD's target block beside the sights (the
    // target display below may say "SCANNING" in red meanwhile).
    bool target_named(const screen_image& s) const { return s.green_text_pixels(on_screen(kTargetBlock)) > 40; }
    // Pixels of red text (strong red, little green and blue) in a rectangle of the window.
    int red_pixels(const screen_image& s, screen_rect r) const {
        return test_support::count_pixels(s, on_screen(r), [](int red, int green, int blue) {
            return red > 150 && green < 80 && blue < 80;
        });
    }
    screen_image act_until(const std::function<void()>& act, const std::function<bool(const screen_image&)>& shown,
                           int wait_ms, int tries = 3) {
        return display.act_until(act, shown, wait_ms, tries);
    }
    // NEW GAME's creation panel with a name typed at a person's pace into its
    // field: the panel as it first showed in `panel`, the typed one returned.
    screen_image new_pilot_typed(const std::string& name, screen_image& panel) {
        return test_support::new_pilot_typed(display, area, name, panel);
    }
    // The HUD's speed read-out left of the sights (the arrival after a launch
    // shows none, and takes no keys).
    static constexpr screen_rect kSpeedReadOut{280, 335, 80, 30};
    // NEW GAME to the new pilot's first flight: a name typed at a person's
    // pace, YES, the HUD's speed read-out; that view in `flight`.
    void new_pilot_in_flight(screen_image& flight) {
        screen_image panel;
        const screen_image typed = new_pilot_typed("Kira Voss", panel);
        ASSERT_GT(typed.differing_pixels(panel, on_screen({190, 150, 200, 20})), 50) << "no name typed\n" << leftovers();
        click_at(414 + 40, 690 + 20);  // YES
        const auto flying = [&](const screen_image& s) {
            return in_flight(s) && test_support::hud_pixels(s, on_screen(kSpeedReadOut)) > 10;
        };
        flight = display.grab_until(flying, 90000);
        ASSERT_TRUE(flying(flight)) << "no flight view\n" << leftovers();
    }
    // The white of a message over the top of the view ("We cannot dock with
    // that.", "We cannot jump now.").
    int message_pixels(const screen_image& s) const {
        return test_support::count_pixels(s, on_screen({430, 0, 160, 20}),
                                          [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    }
    // The carrier's bridge in flight: the cockpit's panel below the view.
    bool on_bridge(const screen_image& s) const {
        return in_flight(s) && s.pixels_near(on_screen({0, 520, 70, 140}), kBridgePanel, 12) > 70 * 140 / 2;
    }
    // The single-player program from its start screen to a new commander on
    // the carrier's bridge, as a player makes one (test_support's steps);
    // the bridge's screen in `flight`.
    void new_commander_on_bridge(const std::string& name, screen_image& flight) {
        ASSERT_TRUE(test_support::shows_start_screen(display.grab(), area));
        std::string step;
        flight = test_support::new_commander_on_bridge(display, area, name, step);
        ASSERT_FALSE(flight.empty()) << step << "\n" << leftovers();
    }
    // A new pilot started from a fresh tree, launched and docked at its
    // tender: the screen once docked, the refusals seen on the way.
    void new_pilot_docked_at_tender(screen_image& last, int& refusals, int& first_refusal) {
        ASSERT_NO_FATAL_FAILURE(start());
        screen_image moving;
        ASSERT_NO_FATAL_FAILURE(new_pilot_in_flight(moving));
        ASSERT_NO_FATAL_FAILURE(dock_at_tender(moving, last, refusals, first_refusal));
    }
    // A new pilot's craft at rest and docked at its tender with "." and
    // Ctrl+D, as a player asks: the screen once aboard (LOGISTIX) or the
    // last one looked at, the refusals on the way and the first one's white.
    void dock_at_tender(const screen_image& moving, screen_image& last, int& refusals, int& first_refusal) {
        const screen_rect speed = kSpeedReadOut;
        // The throttle at 0 (the speed read-out changes): the craft stays within
        // the tender's dock range, 10 km.
        const auto stopped = [&](const screen_image& s) { return s.differing_pixels(moving, on_screen(speed)) > 20; };
        ASSERT_TRUE(stopped(act_until([&] { press("0"); }, stopped, 5000))) << "the throttle key";
        // The craft at rest: its speed read-out holds still from one look to the next.
        screen_image rest = display.grab();
        for (int i = 0; i < 60; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            const screen_image next = display.grab();
            if (next.differing_pixels(rest, on_screen(speed)) == 0) break;
            rest = next;
        }
        // "." steps through the craft about in the region's order (the battle
        // by the station launches and loses fighters, so the tender's place in
        // it moves and a step may pass it by); Ctrl+D on the beacon, a raider,
        // a fighter or Red's station is refused ("We cannot dock with that." over
        // the view); on the tender the HUD gives way to the camera on the dock's
        // approach, and once aboard LOGISTIX shows. A person reads the target's
        // name before asking; the test asks at each step instead and does not
        // wait out the refusals' lines, which queue for seconds each: the first
        // one is seen against a clear view, and an accepted dock clears them.
        // The approach: the HUD gone, its speed read-out and the pilot's status
        // block at the top right alike (a target's marker may hide the read-out
        // alone).
        const screen_rect status_block{940, 165, 84, 70};
        const auto approaching = [&](const screen_image& s) {
            return in_flight(s) && test_support::hud_pixels(s, on_screen(speed)) == 0 &&
                   test_support::hud_pixels(s, on_screen(status_block)) == 0;
        };
        const auto hud_shown = [&](const screen_image& s) {
            return in_flight(s) && test_support::hud_pixels(s, on_screen(status_block)) > 10;
        };
        const auto targeted = [&](const screen_image& s) { return target_named(s); };
        display.grab_until([&](const screen_image& s) { return message_pixels(s) < 10; }, 15000);
        last = screen_image{};
        refusals = 0;
        first_refusal = -1;
        for (int i = 0; i < 24 && !docked(last); ++i) {
            const screen_image asked = act_until([&] { press("period"); }, targeted, 5000);
            press("ctrl+d");
            last = display.grab_until([&](const screen_image& s) { return docked(s) || approaching(s); }, 5000);
            // Aboard once the approach has run, however slow the machine; the
            // HUD back in flight instead was no approach.
            if (approaching(last))
                last = display.grab_until([&](const screen_image& s) { return docked(s) || hud_shown(s); }, 120000);
            if (docked(last)) break;
            ++refusals;
            if (first_refusal < 0) first_refusal = message_pixels(last) - message_pixels(asked);
        }
    }
    // LOGISTIX aboard: its page title.
    bool docked(const screen_image& s) const { return s.green_text_pixels(on_screen({700, 440, 250, 30})) > 20; }
    std::string leftovers() const {
        std::string text = dir.read("program_output.txt");
        for (const char* file : {"FatalError.log", "save/player.log"})
            if (dir.exists(file)) text += std::string("\n--- ") + file + "\n" + dir.read(file);
        return text;
    }

    test_support::x_display display;
    test_support::ScratchDir dir;
    std::optional<test_support::RunningProgram> game;
    screen_rect area;
};

TEST_F(FirstSession, ANewPilotFliesQuitsAndResumesTheProfilesSlot) {
    // The start screen: its menu bars.
    ASSERT_NO_FATAL_FAILURE(start());
    const screen_image start_screen = display.grab();
    test_support::keep_screen(start_screen, "first_session_1_start.png");
    ASSERT_TRUE(test_support::shows_start_screen(start_screen, area));

    // NEW GAME: the creation panel, a name typed, the pilot confirmed.
    screen_image panel;
    const screen_image typed = new_pilot_typed("Kira Voss", panel);
    const auto named = [&](const screen_image& s) {
        return s.differing_pixels(panel, on_screen({190, 150, 200, 20})) > 50;
    };
    test_support::keep_screen(typed, "first_session_2_new_pilot.png");
    ASSERT_TRUE(named(typed)) << "the name did not show";
    click_at(414 + 40, 690 + 20);  // YES

    // The career's scenario in flight, from the cockpit: the HUD's speed
    // read-out left of the sight (the arrival after the launch shows none,
    // and takes no keys).
    const screen_rect speed{280, 335, 80, 30};
    const auto flying = [&](const screen_image& s) {
        return in_flight(s) && test_support::hud_pixels(s, on_screen(speed)) > 10;
    };
    const screen_image flight = display.grab_until(flying, 90000);
    test_support::keep_screen(flight, "first_session_3_flight.png");
    ASSERT_TRUE(flying(flight)) << "no flight view\n" << leftovers();

    // K targets the nearest enemy, the practice drone holding station ahead:
    // the HUD's target block beside the sights names it, where there was none.
    const screen_rect target_display{705, 560, 310, 195};
    EXPECT_GT(red_pixels(flight, target_display), 100) << "NO TARGET before the target key";
    const auto targeted = [&](const screen_image& s) { return target_named(s); };
    EXPECT_FALSE(targeted(flight)) << "a target before the target key";
    // (Keys pressed while the launch's arrival still holds the controls go unseen.)
    const screen_image target = act_until([&] { press("k"); }, targeted, 5000);
    test_support::keep_screen(target, "first_session_3b_target.png");
    EXPECT_TRUE(targeted(target)) << "no target beside the sights";

    // The drone's grey hull in the sights (it grows as the craft closes in);
    // Return (the gun, held as a person holds it: a short press between two
    // slow frames may go unseen) fires until the drone is destroyed: its
    // explosion flares round the sights, or, where a busy machine drew the
    // flares between two read-backs, the target block empties as its target
    // is gone (the record below tells whose kill it was).
    const auto drone_in_sights = [&](const screen_image& s) {
        return test_support::grey_pixels(s, on_screen(kSights)) > kSights.width * kSights.height / 20;
    };
    const screen_image sighted = display.grab_until(drone_in_sights, 60000);
    test_support::keep_screen(sighted, "first_session_3c_drone.png");
    ASSERT_TRUE(drone_in_sights(sighted)) << "no drone in the sights\n" << leftovers();
    const int orange_before = test_support::orange_pixels(sighted, on_screen(kAroundSights));
    const auto destroyed = [&](const screen_image& s) {
        return test_support::orange_pixels(s, on_screen(kAroundSights)) > orange_before + 40 || !targeted(s);
    };
    test_support::key_repeater gun(display, "Return", 1000, 100);
    const screen_image blast = display.grab_until(destroyed, 40000);
    const int shots = gun.stop();
    test_support::keep_screen(blast, "first_session_3c_explosion.png");
    EXPECT_TRUE(destroyed(blast)) << "the drone stands after " << shots << " shots (" << orange_before
                                  << " orange before)";

    // The player flies on: the throttle's number keys change the speed's
    // read-out, the arrow keys turn the view.
    // Preset 1 holds a slow speed, preset 9 a fast one: the read-out grows by a digit.
    const auto digits = [&](const screen_image& s) { return s.green_text_pixels(on_screen(speed)); };
    // Slow once the read-out holds over some frames: the craft has come
    // down to preset 1's speed.
    press("1");
    const auto same_speed = [&](const screen_image& a, const screen_image& b) {
        return b.differing_pixels(a, on_screen(speed)) == 0;
    };
    bool settled = false;
    const int slow = digits(display.grab_until_held(area, same_speed, 5, 60000, &settled));
    ASSERT_TRUE(settled) << "the speed read-out never settled after preset 1";
    press("9");
    const auto throttled = [&](const screen_image& s) { return digits(s) * 4 > slow * 5; };
    const screen_image after_throttle = display.grab_until(throttled, 15000);
    EXPECT_TRUE(throttled(after_throttle)) << "the speed read-out did not grow: " << slow << " then "
                                           << digits(after_throttle);
    // Left held until the heading read-out over the sights has changed,
    // however slow the frames: the view itself changes without a turn as
    // the craft flies on.
    const screen_rect heading{470, 192, 84, 22};
    const auto turned_away = [&](const screen_image& s) {
        return s.differing_pixels(after_throttle, on_screen(heading)) > 20;
    };
    display.key_down("Left");
    const screen_image turned = display.grab_until(turned_away, 60000);
    display.key_up("Left");
    EXPECT_TRUE(turned_away(turned)) << "the heading did not change: "
                                     << turned.differing_pixels(after_throttle, on_screen(heading)) << " pixels";

    // Alt+Q asks; Y answers: back to the start screen, whose QUIT ends the program.
    const auto at_start = [&](const screen_image& s) { return test_support::shows_start_screen(s, area); };
    const screen_image back = leave_flight();
    test_support::keep_screen(back, "first_session_4_left_flight.png");
    ASSERT_TRUE(at_start(back)) << "not back at the start screen\n" << leftovers();
    click_entry(5);  // QUIT
    EXPECT_EQ(game->wait(60000), 0) << leftovers();
    const std::string config = dir.read("game_configMP.ini");
    // (A key typed under a heavy load may come late: the name is checked by its start.)
    for (const char* line : {"Name=Kira", "Career=ELITE FORCE PILOT", "AssetModel=zidozedur.3d"})
        EXPECT_NE(config.find(std::string("\n") + line), std::string::npos) << line << " in\n" << config;
    ASSERT_TRUE(dir.exists("save/player0.sgd")) << "no slot saved";
    // The kill is the pilot's: on the career's record in the slot.
    const std::optional<slot_record> record = read_slot_record(dir.read("save/player0.sgd"));
    ASSERT_TRUE(record) << "the slot does not read back";
    EXPECT_EQ(record->kills, 1) << *record;
    EXPECT_GT(record->career_points, 0) << *record;

    // A second start resumes the profile's slot: the same pilot flies again.
    ASSERT_NO_FATAL_FAILURE(start());
    display.key("r");
    // Flight from the cockpit it was saved in: the HUD's date and rank lines.
    const auto cockpit = [&](const screen_image& s) {
        return in_flight(s) && s.green_text_pixels(on_screen({850, 160, 174, 70})) > 100;
    };
    const screen_image resumed = display.grab_until(cockpit, 90000);
    test_support::keep_screen(resumed, "first_session_5_resumed.png");
    EXPECT_TRUE(cockpit(resumed)) << "the slot did not fly from the cockpit\n" << leftovers();
    EXPECT_NE(dir.read("save/player.log").find("Resume Profile... 0"), std::string::npos) << leftovers();
    const std::string config_after = dir.read("game_configMP.ini");
    for (const char* line : {"Name=Kira", "Career=ELITE FORCE PILOT", "AssetModel=zidozedur.3d"})
        EXPECT_NE(config_after.find(std::string("\n") + line), std::string::npos) << line << " in\n" << config_after;
    ASSERT_TRUE(at_start(leave_flight())) << leftovers();
    click_entry(5);
    EXPECT_EQ(game->wait(60000), 0) << leftovers();
}

}  // namespace

namespace {

// RTB, the last but one line of a launched fighter's orders.
constexpr int kRtbX = 700, kRtbY = 476;

}  // namespace

// The single-player program's whole journey with a commander: a new pilot
// made on the profile screen's first profile with the career chosen from the
// creation panel's list, the carrier's bridge, TACTICAL loading a fighter and
// the HUD's fighter row launching it, its orders recalling it to its bay,
// flight, a saved game, the program left and started again on the same
// slot, where the carrier answers the helm and the career's record is the
// saved one.
TEST_F(FirstSession, ANewCommanderLaunchesAFighterSavesQuitsAndResumes) {
    ASSERT_NO_FATAL_FAILURE(start(TALVOR_PATH));
    screen_image flight;
    ASSERT_NO_FATAL_FAILURE(new_commander_on_bridge("Ada Rhee", flight));
    const auto bridge = [&](const screen_image& s) { return on_bridge(s); };
    // Its target display says "NO TARGET" in red.
    const auto no_target = [&](const screen_image& s) { return red_pixels(s, kTargetDisplay) > 100; };
    EXPECT_TRUE(no_target(display.grab_until(no_target, 10000))) << "NO TARGET";

    // TACTICAL's loadout page: the interceptors, the first fighter, one more of its weapons.
    // Alt+C opens COMMLINK, whose menu bar leads on to TACTICAL.
    press("alt+c");
    const auto commlink = [&](const screen_image& s) { return s.green_text_pixels(on_screen({700, 440, 250, 30})) > 20; };
    const screen_image commlink_page = display.grab_until(commlink, 30000);
    test_support::keep_screen(commlink_page, "commander_4_commlink.png");
    ASSERT_TRUE(commlink(commlink_page)) << "COMMLINK\n" << leftovers();
    // The log's first row (the day's header) stands on the page, not on a black box.
    EXPECT_FALSE(test_support::on_a_box(commlink_page, on_screen({80, 152, 60, 9}))) << "the log's row stands on a black box";
    const auto tabs_shown = [&](const screen_image& s) {
        return coloured(s, {52, 429, 223, 31}, test_support::kDemoPageFrame) > 223 * 31 / 3;
    };
    const screen_image tactical =
        act_until([&] { test_support::open_menu_bar_entry(display, area, 2); }, tabs_shown, 10000);
    test_support::keep_screen(tactical, "commander_4_tactical.png");
    ASSERT_TRUE(tabs_shown(tactical)) << "TACTICAL\n" << leftovers();
    const int strip_y = 23 + test_support::kDemoStripHeight / 2;
    const auto strip_shown = [&](const screen_image& s) {
        return coloured(s, {78, 23, test_support::kDemoStripWidth, test_support::kDemoStripHeight},
                        test_support::kDemoStripColour) > test_support::kDemoStripWidth * 10;
    };
    ASSERT_TRUE(strip_shown(act_until([&] { click_at(192, 444); }, strip_shown, 15000)))  // LOAD
        << "the selection strip";
    click_at(78 + 2 * test_support::kDemoStripWidth / 5 + test_support::kDemoStripWidth / 10, strip_y);  // FC
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const int row_start = 78 + (test_support::kDemoStripWidth - 16 - 16 * test_support::kDemoCraftButtonWidth) / 2 + 16;
    click_at(row_start + test_support::kDemoCraftButtonWidth / 2, strip_y);
    const auto stock_shown = [&](const screen_image& s) { return coloured(s, {23, 100, 320, 300}, 0xaaaaaa) > 200; };
    const screen_image stock = display.grab_until(stock_shown);
    ASSERT_TRUE(stock_shown(stock)) << "the fighter's weapons";
    const int weapon_row_y = 100 + 15 * 3;
    click_at(343 + 8, weapon_row_y - 1 + 8);
    const screen_rect count{300, weapon_row_y - 2, 42, 16};
    const auto loaded = [&](const screen_image& s) { return s.differing_pixels(stock, on_screen(count)) > 5; };
    const screen_image after_load = display.grab_until(loaded, 10000);
    test_support::keep_screen(after_load, "commander_4a_loaded.png");
    EXPECT_TRUE(loaded(after_load)) << "the loaded count";

    // Back on the bridge, the HUD's fighter row opens the fighter's menu,
    // whose LAUNCH sends it out on INTERCEPT.
    ASSERT_TRUE(bridge(act_until([&] { test_support::open_menu_bar_entry(display, area, 0); }, bridge, 30000)))
        << leftovers();
    const screen_rect fighter_menu{795, 380, 112, 110};
    const auto menu_shown = [&](const screen_image& s) { return menu_green(s, fighter_menu) > 300; };
    // The fighter's square on the fighter row, the row opened (its line
    // clicked) when the square did not answer: the row may be closed, or
    // the bridge's first frames may not have taken the click.
    const auto open_fighter_menu = [&] {
        screen_image shown;
        for (int tries = 0; tries < 3; ++tries) {
            click_design(576, 299);
            shown = display.grab_until(menu_shown, 2500);
            if (menu_shown(shown)) break;
            click_design(611, 298);
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            click_design(576, 299);
            shown = display.grab_until(menu_shown, 5000);
            if (menu_shown(shown)) break;
        }
        return shown;
    };
    const screen_image in_bay = open_fighter_menu();
    test_support::keep_screen(in_bay, "commander_4b_fighter_menu.png");
    ASSERT_TRUE(menu_shown(in_bay)) << "the fighter's menu";
    click_point(840, 456);  // LAUNCH
    // Each menu answers its click within a frame or two, which a busy
    // machine may stretch to many seconds.
    const screen_rect missions{652, 265, 170, 222};
    const auto missions_shown = [&](const screen_image& s) { return menu_green(s, missions) > 600; };
    ASSERT_TRUE(missions_shown(display.grab_until(missions_shown, 30000))) << "the mission menu";
    click_point(700, 296);  // INTERCEPT
    const auto menus_closed = [&](const screen_image& s) { return menu_green(s, missions) < 50; };
    ASSERT_TRUE(menus_closed(display.grab_until(menus_closed, 30000)));
    // Out of its bay the fighter's menu has a line more (ORDERS, TARGET).
    click_design(576, 299);
    const screen_rect top_line{795, 383, 112, 6};
    const auto flying_menu = [&](const screen_image& s) { return menu_green(s, top_line) > 100; };
    const screen_image launched = display.grab_until(flying_menu, 30000);
    test_support::keep_screen(launched, "commander_4c_launched.png");
    ASSERT_TRUE(flying_menu(launched)) << "the launched fighter's menu";
    click_design(611, 298);  // the menu closed
    display.mouse_move(area.x + 300, area.y + 200);

    // K targets the nearest enemy (a raider of the far battle, which the
    // commander's scenario makes indestructible): the target display drops
    // its red "NO TARGET" and the HUD labels the target in green beside the
    // sight.
    const screen_rect target_label{600, 250, 150, 70};
    const screen_image before_k = display.grab();
    const int label_before = test_support::hud_pixels(before_k, on_screen(target_label));
    press("k");
    // (The display's "NO TARGET" gives way to the target's scan, in red too.)
    const auto targeted = [&](const screen_image& s) {
        return s.differing_pixels(before_k, on_screen(kTargetDisplay)) > 100 &&
               s.green_text_pixels(on_screen(target_label)) > 100;
    };
    const screen_image target = display.grab_until(targeted, 10000);
    test_support::keep_screen(target, "commander_5d_target.png");
    EXPECT_TRUE(targeted(target)) << "no target on the HUD (before: " << label_before << " label pixels)";

    // Recalled: the fighter's menu, its ORDERS, RTB. The fighter flies home
    // and docks in its bay, where its menu is the bay's again (no ORDERS
    // nor TARGET: its top line lower than in flight).
    const screen_image in_flight_menu = open_fighter_menu();
    test_support::keep_screen(in_flight_menu, "commander_5a_fighter_menu.png");
    ASSERT_TRUE(flying_menu(in_flight_menu)) << "the launched fighter's menu";
    click_point(840, 436);  // ORDERS
    const screen_rect orders{640, 56, 140, 420};
    const auto orders_shown = [&](const screen_image& s) { return menu_green(s, orders) > 1500; };
    const screen_image orders_menu = display.grab_until(orders_shown, 30000);
    test_support::keep_screen(orders_menu, "commander_5b_orders.png");
    ASSERT_TRUE(orders_shown(orders_menu)) << "the fighter's orders";
    click_point(kRtbX, kRtbY);
    const auto orders_closed = [&](const screen_image& s) { return menu_green(s, orders) < 50; };
    ASSERT_TRUE(orders_closed(display.grab_until(orders_closed, 30000))) << "RTB left the menus open";
    bool docked = false;
    screen_image bay_menu;
    // The way home takes the fighter a minute or two of flight.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (!docked && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        bay_menu = open_fighter_menu();
        docked = menu_shown(bay_menu) && !flying_menu(bay_menu);
        click_design(611, 298);  // the menu closed
    }
    test_support::keep_screen(bay_menu, "commander_5c_docked.png");
    EXPECT_TRUE(docked) << "the recalled fighter did not dock\n" << leftovers();
    display.mouse_move(area.x + 300, area.y + 200);

    // The target still labelled: the raiders of the commander's far battle
    // cannot be destroyed, so the target stands while the game is saved
    // and left.
    EXPECT_TRUE(targeted(display.grab())) << "the target was lost before the save";

    // Ctrl+S asks; Y saves the game into the profile's save 9.
    EXPECT_TRUE(test_support::quick_save(display, [&] { return dir.exists("save/player0.sg9"); }))
        << "no quick save\n" << leftovers();

    // Alt+Q, Y: the start screen, whose QUIT ends the program.
    const auto at_start = [&](const screen_image& s) { return test_support::shows_start_screen(s, area); };
    const screen_image back = leave_flight();
    test_support::keep_screen(back, "commander_6_left_flight.png");
    ASSERT_TRUE(at_start(back)) << "not back at the start screen\n" << leftovers();
    click_entry(5);  // QUIT
    EXPECT_EQ(game->wait(60000), 0) << leftovers();
    const std::string config = dir.read("game_config.ini");
    // (A key typed under a heavy load may come late: the name is checked by its start.)
    const std::vector<std::string> pilot = {"Name=Ada", "Career=COMMANDER", "AssetModel=CARRIER",
                                            "AssetClass=" + std::string(test_support::kDemoCarrierWorldClass)};
    for (const std::string& line : pilot)
        EXPECT_NE(config.find("\n" + line), std::string::npos) << line << " in\n" << config;
    ASSERT_TRUE(dir.exists("save/player0.sgd")) << "no slot saved";
    // The pilot's record as the program keeps it in its configuration: name,
    // rank, status, career, craft, pay, credits and experience.
    const auto player_section = [](const std::string& text) {
        const size_t from = text.find("[player]"), to = text.find("[player_gear]");
        return from == std::string::npos || to == std::string::npos ? std::string() : text.substr(from, to - from);
    };
    const std::string record = player_section(config);
    ASSERT_FALSE(record.empty()) << config;
    // The career's points, credits, rank and kills are kept in the slot.
    const std::optional<slot_record> saved = read_slot_record(dir.read("save/player0.sgd"));
    ASSERT_TRUE(saved) << "the slot does not read back";
    EXPECT_EQ(read_slot_record(dir.read("save/player0.sg9")), saved) << "the quick save and the slot";

    // A second start resumes the profile's slot: the commander on the
    // carrier's bridge again, its HUD drawn.
    ASSERT_NO_FATAL_FAILURE(start(TALVOR_PATH));
    display.key("r");
    const screen_image resumed = display.grab_until(bridge, 90000);
    test_support::keep_screen(resumed, "commander_7_resumed.png");
    EXPECT_TRUE(bridge(resumed)) << "the resumed game shows no bridge\n" << leftovers();
    // The saved world: the carrier's target is still labelled on the HUD.
    const auto target_kept = [&](const screen_image& s) { return s.green_text_pixels(on_screen(target_label)) > 100; };
    EXPECT_TRUE(target_kept(display.grab_until(target_kept, 10000))) << "the target was not kept";
    EXPECT_NE(dir.read("save/player.log").find("Resume Profile... 0"), std::string::npos) << leftovers();
    EXPECT_EQ(player_section(dir.read("game_config.ini")), record) << "the resumed pilot's record";

    // The helm: the carrier rolls while Left is held, and the stars of the
    // view above the panel turn with it. Held until they have turned: a busy
    // machine's slow frames may show nothing of a short hold. (The test's
    // display repeats no key this soon, so no presses queue up behind the
    // quit question's keys.)
    const screen_rect view{0, 0, 1024, 440};
    const screen_image before_helm = display.grab();
    const auto turned = [&](const screen_image& s) { return s.differing_pixels(before_helm, on_screen(view)) > 2000; };
    display.key_down("Left");
    const screen_image helm = display.grab_until(turned, 15000);
    display.key_up("Left");
    test_support::keep_screen(helm, "commander_8_helm.png");
    EXPECT_TRUE(turned(helm)) << "the carrier did not answer the helm ("
                              << helm.differing_pixels(before_helm, on_screen(view)) << " pixels changed)";
    ASSERT_TRUE(at_start(leave_flight())) << leftovers();
    click_entry(5);
    EXPECT_EQ(game->wait(60000), 0) << leftovers();
    // The resumed career saved again on leaving: the same record.
    EXPECT_EQ(read_slot_record(dir.read("save/player0.sgd")), saved) << "the resumed pilot's career";
}

// Alt+S on the bridge opens the store screen; a save's label typed to the
// box's full 25 characters is stored with the blank after it and the time,
// cut to the slot's 31 characters.
TEST_F(FirstSession, AGameStoredUnderAFullLabelKeepsItsTime) {
    ASSERT_NO_FATAL_FAILURE(start(TALVOR_PATH));
    screen_image flight;
    ASSERT_NO_FATAL_FAILURE(new_commander_on_bridge("Ada Rhee", flight));

    // The store screen: its green title over the page.
    const auto store_page = [&](const screen_image& s) { return s.green_text_pixels(on_screen({300, 50, 424, 56})) > 200; };
    screen_image page;
    for (int i = 0; i < 20 && !store_page(page); ++i) {
        if (i % 5 == 0) press("alt+s");  // asked again, should a slow frame have missed it
        press("y");
        page = display.grab_until(store_page, 3000);
    }
    test_support::keep_screen(page, "store_1_saves.png");
    ASSERT_TRUE(store_page(page)) << "no store screen\n" << leftovers();

    // Save 0, then the label box centred on (512, 384): its field, with the
    // cursor at its start, and YES.
    const screen_rect box{512 - 150, 384 - 60, 300, 120};
    const screen_rect field{box.x + 89, box.y + 44, 205, 24};
    const auto box_shown = [&](const screen_image& s) {
        return s.differing_pixels(page, on_screen(box)) > box.width * box.height / 2 &&
               s.lit_pixels(on_screen({field.x, field.y, 10, field.height}), 100) > 3;
    };
    const screen_image opened = act_until([&] { click_at(512 + 180, 160 + 18); }, box_shown, 10000);
    ASSERT_TRUE(box_shown(opened)) << "no label box\n" << leftovers();
    click_at(box.x + 89 + 10, box.y + 50 + 6);

    // Typed letters stand on the field's own picture, and Backspace gives
    // the picture back as the box opened: no letter or cursor is left.
    display.type("Vega");
    const screen_image first = test_support::grab_until_typed(display, opened, on_screen(field));
    test_support::keep_screen(first, "store_2_first_letters.png");
    ASSERT_GT(first.differing_pixels(opened, on_screen(field)), 50) << "the letters did not show";
    display.key_strokes("BackSpace", 4);
    const auto given_back = [&](const screen_image& s) { return s.differing_pixels(opened, on_screen(box)) == 0; };
    const screen_image erased = display.grab_until(given_back, 10000);
    test_support::keep_screen(erased, "store_3_erased.png");
    EXPECT_TRUE(given_back(erased)) << "the erased field is not the box's picture: "
                                    << erased.differing_pixels(opened, on_screen(box)) << " pixels differ";

    const std::string label = "Before the jump to Vega 1";  // the field's 25 characters
    display.type(label);
    const screen_image typed = test_support::grab_until_typed(display, opened, on_screen(field));
    test_support::keep_screen(typed, "store_4_label.png");
    ASSERT_GT(typed.differing_pixels(opened, on_screen(field)), 50) << "the label did not show";
    click_at(box.x + 89 + 40, box.y + 77 + 20);

    std::string stored;
    for (int i = 0; i < 150 && stored.size() <= 33 + 4 + 32; ++i) {
        if (dir.exists("save/player0.sg0")) stored = dir.read("save/player0.sg0");
        if (stored.size() <= 33 + 4 + 32) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_GT(stored.size(), 33u + 4 + 32) << "nothing stored\n" << leftovers();
    // Behind the signature's 32 digits and line end, and the stamp.
    const std::string stored_label(stored.c_str() + 33 + 4);
    EXPECT_EQ(stored_label.size(), 31u) << stored_label;
    EXPECT_EQ(stored_label.substr(0, 26), label + " ") << stored_label;
    EXPECT_EQ(game->stop(SIGTERM), 0) << leftovers();
}

// Alt+M in a new pilot's first flight opens the mission console on the
// scenario the pilot flies: its description below the title, and no report
// of a missing file on the line above it. The console is drawn over the
// blurred flight view, which lightens its colours: its buttons' green and
// its text's grey are told by their shares, not by their values.
TEST_F(FirstSession, ANewPilotsMissionConsoleDescribesTheScenarioItFlies) {
    ASSERT_NO_FATAL_FAILURE(start());
    screen_image flight;
    ASSERT_NO_FATAL_FAILURE(new_pilot_in_flight(flight));
    const test_support::DemoComputerTab& launch = test_support::kDemoMissionButtons[0];
    const screen_rect launch_button{launch.x1, launch.y1, launch.x2 - launch.x1, launch.y2 - launch.y1};
    const auto button_green = [&](const screen_image& s) {
        return test_support::count_pixels(s, on_screen(launch_button), [](int r, int g, int b) {
            return g > 120 && r < 100 && g > r + 60 && b > 90;
        });
    };
    const auto text = [&](const screen_image& s, screen_rect r) {
        return test_support::count_pixels(s, on_screen(r), [](int red, int g, int b) {
            return red > 150 && g > 150 && b > 150;
        });
    };
    const screen_rect report{80, 106, 440, 20}, description{100, 150, 600, 40};
    const auto console = [&](const screen_image& s) {
        return button_green(s) > launch_button.width * launch_button.height / 3 &&
               text(s, report) + text(s, description) > 100;
    };
    const screen_image opened = act_until([&] { press("alt+m"); }, console, 15000);
    test_support::keep_screen(opened, "first_session_mission_console.png");
    ASSERT_TRUE(console(opened)) << "no mission console\n" << leftovers();
    EXPECT_GT(text(opened, description), 100) << "no description";
    EXPECT_LT(text(opened, report), 20) << "a missing scenario reported";
    // The description stands on the console's page, not on black boxes.
    EXPECT_FALSE(test_support::on_a_box(opened, on_screen({100, 157, 80, 8}))) << "the description stands on a black box";
    EXPECT_EQ(game->stop(SIGTERM), 0) << leftovers();
}

// A commander on the bridge opens NAVITRON with Alt+N: its page and the
// galaxy map over the window, in the single-player program, which loads the map.
TEST_F(FirstSession, ANewCommanderOpensNavitronWithAltN) {
    ASSERT_NO_FATAL_FAILURE(start(TALVOR_PATH));
    screen_image flight;
    ASSERT_NO_FATAL_FAILURE(new_commander_on_bridge("Ada Rhee", flight));
    const auto page = [&](const screen_image& s) { return s.green_text_pixels(on_screen({700, 440, 250, 30})) > 20; };
    const screen_image opened = act_until([&] { press("alt+n"); }, page, 15000);
    ASSERT_TRUE(page(opened)) << "no NAVITRON page\n" << leftovers();
    // The map opens on every system of the chart, each marked where a click
    // picks it, and the location line names the commander's system round
    // Earth with its empire ("EARTH/SOL"). The page's parts may come a frame
    // or two after its title.
    const auto marked = [&](const screen_image& s, const test_support::DemoStarSystem& system) {
        const screen_rect mark{kNavViewX + system.x - 3, kNavViewY + system.y - 3, 7, 7};
        return coloured(s, mark, test_support::kDemoStarMark) > 10;
    };
    const screen_rect location{435, 416, 150, 20};
    const auto located = [&](const screen_image& s) { return s.green_text_pixels(on_screen(location)) > 20; };
    const auto whole = [&](const screen_image& s) {
        return located(s) && std::ranges::all_of(test_support::kDemoStarSystems, [&](const auto& system) {
                   return marked(s, system);
               });
    };
    const screen_image navitron = display.grab_until(whole, 15000);
    test_support::keep_screen(navitron, "commander_navitron.png");
    for (const test_support::DemoStarSystem& system : test_support::kDemoStarSystems)
        EXPECT_TRUE(marked(navitron, system)) << system.name << " is not on the map";
    EXPECT_TRUE(located(navitron)) << "the location line names no system\n" << leftovers();
    // Both its texts stand on the page, not on black boxes.
    EXPECT_FALSE(test_support::on_a_box(navitron, on_screen({285, 422, 60, 9}))) << "LOCATION stands on a black box";
    EXPECT_FALSE(test_support::on_a_box(navitron, on_screen({435, 422, 60, 9}))) << "the system stands on a black box";
}

// The README's ship-computer scene: make_demo_slot's "computers" slot holds
// a commander made as talvor's NEW GAME makes one, whom brellis resumes on
// the carrier's bridge with COMMLINK shown at the first tick; the menu bar's
// LOGISTIX shows the career's own carrier bays, the starting stores within them.
TEST_F(FirstSession, TheComputersSlotResumesACommandersCarrier) {
    ASSERT_EQ(test_support::run_program(test_support::built_file("tests/support/make_demo_slot"),
                                        {dir.path().string(), "computers"}, dir.path(), "slot_output.txt"),
              0)
        << dir.read("slot_output.txt");
    EXPECT_EQ(read_slot_career(dir.read("save/player0.sgd")), 0) << "not a commander's slot";
    ASSERT_NO_FATAL_FAILURE(start());
    display.key("r");
    const auto commlink = [&](const screen_image& s) { return s.green_text_pixels(on_screen({700, 440, 250, 30})) > 20; };
    ASSERT_TRUE(commlink(display.grab_until(commlink, 90000))) << "no COMMLINK at the first tick\n" << leftovers();

    const screen_rect tabs{84, 686, 406, 46};
    const auto tabs_shown = [&](const screen_image& s) { return coloured(s, tabs, test_support::kDemoPageFrame) > 406 * 46 / 4; };
    ASSERT_TRUE(tabs_shown(act_until([&] { test_support::open_menu_bar_entry(display, area, 1); }, tabs_shown, 10000)))
        << "no LOGISTIX\n" << leftovers();
    // The cargo page's figures: both cargo bays and the weapon bay about half
    // free, in yellow (blended into the page's text, strong in red and green),
    // their rows and the pod's closed up to end above the tabs.
    constexpr int kRowStep = (686 - 20 - 490) / 3;
    const auto yellow = [&](const screen_image& s, int bay) {
        return test_support::count_pixels(s, on_screen({540, 490 + kRowStep * bay, 55, 18}), [](int red, int green, int blue) {
            return red > 180 && green > 180 && blue < red - 60;
        });
    };
    const auto bays_shown = [&](const screen_image& s) { return yellow(s, 0) > 10 && yellow(s, 1) > 10 && yellow(s, 2) > 10; };
    const screen_image cargo = act_until([&] { click_at(287, 708); }, bays_shown, 10000);  // CARGO
    test_support::keep_screen(cargo, "computers_slot_cargo.png");
    EXPECT_TRUE(bays_shown(cargo)) << "the carrier's bays\n" << leftovers();
    EXPECT_EQ(game->stop(SIGTERM), 0) << leftovers();
}

// A person's click on the galaxy map (about 100 ms) picks the star system
// under it as the navigation target, whatever the screen's pace: the target
// is what the quick save made back in flight keeps.
TEST_F(FirstSession, AClickOnNavitronsMapPicksTheNavigationTarget) {
    ASSERT_NO_FATAL_FAILURE(start(TALVOR_PATH));
    screen_image flight;
    ASSERT_NO_FATAL_FAILURE(new_commander_on_bridge("Ada Rhee", flight));
    const auto page = [&](const screen_image& s) { return s.green_text_pixels(on_screen({700, 440, 250, 30})) > 20; };
    const screen_image navitron = act_until([&] { press("alt+n"); }, page, 15000);
    ASSERT_TRUE(page(navitron)) << "no NAVITRON page\n" << leftovers();
    // TERRA's mark on the map, which may come a frame or two after the title.
    const test_support::DemoStarSystem& terra = test_support::kDemoStarSystems[1];
    ASSERT_STREQ(terra.name, "TERRA");
    const int terra_x = kNavViewX + terra.x, terra_y = kNavViewY + terra.y;
    const auto marked = [&](const screen_image& s) {
        return coloured(s, {terra_x - 3, terra_y - 3, 7, 7}, test_support::kDemoStarMark) > 10;
    };
    ASSERT_TRUE(marked(display.grab_until(marked, 15000))) << "TERRA is not on the map\n" << leftovers();
    display.short_click(area.x + terra_x, area.y + terra_y, 100);
    display.mouse_move(area.x + 300, area.y + 300);
    const auto bridge = [&](const screen_image& s) { return on_bridge(s); };
    ASSERT_TRUE(bridge(act_until([&] { test_support::open_menu_bar_entry(display, area, 0); }, bridge, 30000)))
        << "NAVITRON not left\n" << leftovers();
    ASSERT_TRUE(test_support::quick_save(display, [&] { return dir.exists("save/player0.sg9"); }))
        << "no quick save\n" << leftovers();
    std::string target;
    for (int waited = 0; waited < 10000 && target.empty(); waited += 250) {
        target = read_slot_nav_target(dir.read("save/player0.sg9"));
        if (target.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_EQ(target, "TERRA") << "the click on the map was lost\n" << leftovers();
    EXPECT_EQ(game->stop(SIGTERM), 0) << leftovers();
}

// A commander flying with the cheat keys steps the HUD to the alternate
// layout, whose flat centre display shows the radar contacts: a contact
// under the mouse shows its name, and a click on it makes it the target.
TEST_F(FirstSession, ARadarContactUnderTheMouseShowsItsNameAndAClickTargetsIt) {
    ASSERT_NO_FATAL_FAILURE(start(TALVOR_PATH, {"-w", "-use_cheats"}));
    screen_image flight;
    ASSERT_NO_FATAL_FAILURE(new_commander_on_bridge("Ada Rhee", flight));
    // F1 in the forward view: the next HUD style, with the cheat keys the
    // alternate layout, whose centre display is the scope round (511, 656).
    const screen_rect no_target{800, 645, 125, 25};
    const auto red_text = [&](const screen_image& s) {
        int n = 0;
        const screen_rect r = on_screen(no_target);
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                const uint32_t c = s.at(x, y);
                n += (c >> 16 & 0xff) > 150 && (c >> 8 & 0xff) < 80 && (c & 0xff) < 80;
            }
        return n;
    };
    const auto bluish = [](uint32_t c) { return (c & 0xff) > 150 && int(c & 0xff) > int(c >> 16 & 0xff) + 60; };
    // (The bridge's panel gives way to the flat displays.)
    const auto scope_shown = [&](const screen_image& s) {
        return s.pixels_near(on_screen({0, 520, 70, 140}), kBridgePanel, 12) < 100 && red_text(s) > 100;
    };
    press("F1");  // once: each press steps the style
    const screen_image alternate = display.grab_until(scope_shown, 15000);
    test_support::keep_screen(alternate, "radar_1_alternate.png");
    ASSERT_TRUE(scope_shown(alternate)) << "no alternate layout with its scope and NO TARGET\n" << leftovers();
    // A contact's dot inside the scope, in the same place in two grabs a
    // second apart (a contact that keeps still on the scope, such as a
    // station, is one a person can point at).
    const auto find_dot = [&](int* dot_x, int* dot_y) {
        const screen_image first = display.grab();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const screen_image second = display.grab();
        for (int dy = -101; dy <= 101; ++dy)
            for (int dx = -101; dx <= 101; ++dx) {
                if (dx * dx + dy * dy > 101 * 101) continue;
                const int x = area.x + 511 + dx, y = area.y + 656 + dy;
                if (second.radar_dot_at(x, y) && first.radar_dot_at(x, y)) {
                    *dot_x = x, *dot_y = y;
                    return true;
                }
            }
        return false;
    };
    // Resting on it shows its name in a box of its colour up and right of
    // the mouse (at once, where a zone's own tip waits half a second), and a
    // click on it makes it the target, whose range the scope reads out. The
    // contacts move, so a dot that moved away before the name
    // showed or the click came is found again.
    const auto named_at = [&](int x, int y) {
        return [&, x, y](const screen_image& s) {
            int n = 0;
            for (int j = y - 11; j < y - 1; ++j)
                for (int i = x + 2; i < x + 40; ++i) n += bluish(s.at(i, j));
            return n > 80;
        };
    };
    // The scope's range read-out: "R 0" in grey without a target, the
    // target's range in red (yellow past 1,000 km) with one.
    const auto targeted = [&](const screen_image& s) {
        int n = 0;
        const screen_rect r = on_screen({356, 570, 60, 18});
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                const uint32_t c = s.at(x, y);
                n += (c >> 16 & 0xff) > 150 && (c & 0xff) < 100;
            }
        return n > 15;
    };
    bool named = false, picked = false;
    screen_image tip, after_click;
    for (int i = 0; i < 10 && !picked; ++i) {
        int x = 0, y = 0;
        if (!find_dot(&x, &y)) continue;
        display.mouse_move(x, y);
        const screen_image shown = display.grab_until(named_at(x, y), 3000);
        if (!named_at(x, y)(shown)) continue;
        named = true;
        tip = shown;
        display.short_click(x, y, 100);
        after_click = display.grab_until(targeted, 5000);
        picked = targeted(after_click);
    }
    test_support::keep_screen(tip, "radar_2_named.png");
    test_support::keep_screen(after_click, "radar_3_targeted.png");
    ASSERT_TRUE(named) << "no name at the contact under the mouse\n" << leftovers();
    EXPECT_TRUE(picked) << "a click on the named contact did not target it\n" << leftovers();
    EXPECT_EQ(game->stop(SIGTERM), 0) << leftovers();
}

// A new pilot asks the tender it launched beside, a craft of its own side,
// to take it aboard: Ctrl+D docks it there (the README's "ask to dock").
TEST_F(FirstSession, ANewPilotDocksAtItsTenderWithCtrlD) {
    screen_image last;
    int refusals = 0, first_refusal = -1;
    ASSERT_NO_FATAL_FAILURE(new_pilot_docked_at_tender(last, refusals, first_refusal));
    test_support::keep_screen(last, "new_pilot_docked.png");
    EXPECT_TRUE(docked(last)) << refusals << " refusals\n" << leftovers();
    // The first refusal was seen against a clear view.
    if (refusals > 0) {
        EXPECT_GT(first_refusal, 30) << "no refusal shown";
    }
}

// Docked at its tender, the pilot opens LOGISTIX's SYSTEMS: its own craft's
// power charge and weapons load stand on the see-through page with their
// figures, not on black boxes.
TEST_F(FirstSession, ADockedPilotsLogistixShowsItsCraftsStatusOnThePage) {
    screen_image aboard;
    int refusals = 0, first_refusal = -1;
    ASSERT_NO_FATAL_FAILURE(new_pilot_docked_at_tender(aboard, refusals, first_refusal));
    ASSERT_TRUE(docked(aboard)) << refusals << " refusals\n" << leftovers();
    // The craft's status: "POWER CHARGE" and "WEAPONS LOADED" from x 645 at
    // y 125 and 145, their figures at x 925.
    const screen_rect power{645, 128, 80, 8}, power_figure{925, 128, 18, 8}, weapons{645, 148, 80, 8};
    const auto status_shown = [&](const screen_image& s) {
        return test_support::count_pixels(s, on_screen({645, 125, 100, 34}), [](int r, int g, int b) {
                   return g > 150 && g > r + 60 && g > b + 40;
               }) > 100;
    };
    const test_support::DemoComputerTab& systems = test_support::kDemoLogistixTabs[0];
    const screen_image page =
        act_until([&] { click_at((systems.x1 + systems.x2) / 2, (systems.y1 + systems.y2) / 2); }, status_shown, 10000);
    test_support::keep_screen(page, "new_pilot_craft_status.png");
    ASSERT_TRUE(status_shown(page)) << "no craft status on LOGISTIX's systems page\n" << leftovers();
    EXPECT_FALSE(test_support::on_a_box(page, on_screen(power))) << "the power charge stands on a black box";
    EXPECT_FALSE(test_support::on_a_box(page, on_screen(power_figure))) << "its figure stands on a black box";
    EXPECT_FALSE(test_support::on_a_box(page, on_screen(weapons))) << "the weapons load stands on a black box";
    // A fighter offers SYSTEMS and its CRAFT page: the third tab is covered
    // whole, with none of its frame left standing beside the cover.
    const test_support::DemoComputerTab& third = test_support::kDemoLogistixTabs[2];
    const int tab_frame = test_support::count_pixels(
        page, on_screen({third.x1 - 1, third.y1, third.x2 - third.x1 + 2, third.y2 - third.y1 + 1}),
        [](int r, int g, int b) { return g > 150 && g > r + 40 && b > 100; });
    EXPECT_LT(tab_frame, 5) << "the covered third tab still shows " << tab_frame << " pixels of its frame";
    EXPECT_EQ(game->stop(SIGTERM), 0) << leftovers();
}

// The README's H, Alt+H and Ctrl+H in flight: the keys' pages, each with its
// title and its keys, stepped with Down and Up; the manual's and the
// tutorial's first pages; H closes each and the flight comes back.
TEST_F(FirstSession, ANewPilotReadsTheKeysPagesTheManualAndTheTutorial) {
    ASSERT_NO_FATAL_FAILURE(start());
    screen_image flight;
    ASSERT_NO_FATAL_FAILURE(new_pilot_in_flight(flight));
    // A keys' page stands centred at its own height.
    const int page_top = area.height / 2 - test_support::kDemoKeysPageHeight / 2;
    const screen_rect title = on_screen({0, page_top, area.width, test_support::kDemoKeysTitleBand});
    const screen_rect keys = on_screen({0, page_top + test_support::kDemoKeysTitleBand, test_support::kDemoKeysColumn,
                                        test_support::kDemoKeysPageHeight - test_support::kDemoKeysTitleBand});
    const auto title_ink = [&](const screen_image& s) {
        return test_support::count_pixels(s, title, [](int r, int g, int b) { return g > 200 && r < 150 && b < 150; });
    };
    const auto key_ink = [&](const screen_image& s) {
        return test_support::count_pixels(s, keys, [](int r, int g, int b) { return r > 200 && g > 150 && b < 110; });
    };
    const auto keys_page = [&](const screen_image& s) { return title_ink(s) > 300 && key_ink(s) > 300; };
    const screen_image first = act_until([&] { press("h"); }, keys_page, 15000);
    test_support::keep_screen(first, "keys_page_1.png");
    ASSERT_TRUE(keys_page(first)) << "no keys' page: title " << title_ink(first) << ", keys " << key_ink(first);
    // Down shows the next page, another title; Up the first again.
    const auto another_title = [&](const screen_image& s) {
        return keys_page(s) && s.differing_pixels(first, title) > 300;
    };
    const screen_image second = act_until([&] { press("Down"); }, another_title, 10000);
    EXPECT_TRUE(another_title(second)) << "Down showed no other page";
    const auto first_again = [&](const screen_image& s) { return keys_page(s) && s.differing_pixels(first, title) < 50; };
    EXPECT_TRUE(first_again(act_until([&] { press("Up"); }, first_again, 10000))) << "Up showed no first page";
    const auto flying = [&](const screen_image& s) { return in_flight(s) && !keys_page(s); };
    ASSERT_TRUE(flying(act_until([&] { press("h"); }, flying, 15000))) << "H left the keys' pages up";

    // The manual and the tutorial: a page of paper over the window, its help
    // line in black above its dark text; H closes it.
    const screen_rect middle = on_screen({area.width / 4, area.height / 4, area.width / 2, area.height / 2});
    const auto paper = [&](const screen_image& s) {
        const int light = test_support::count_pixels(s, middle, [](int r, int g, int b) { return r > 200 && g > 200 && b > 180; });
        return light > middle.width * middle.height * 8 / 10;
    };
    const auto dark_text = [&](const screen_image& s, screen_rect r) {
        return test_support::count_pixels(s, on_screen(r), [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; });
    };
    for (const char* key : {"alt+h", "ctrl+h"}) {
        SCOPED_TRACE(key);
        const screen_image page = act_until([&] { press(key); }, paper, 15000);
        ASSERT_TRUE(paper(page)) << "no page";
        EXPECT_GT(dark_text(page, {area.width / 4, 0, area.width / 2, 30}), 100) << "no help line";
        EXPECT_GT(dark_text(page, {40, 160, 600, 60}), 300) << "no text on the page";
        ASSERT_TRUE(flying(act_until([&] { press("h"); }, [&](const screen_image& s) { return in_flight(s) && !paper(s); },
                                     15000)))
            << "H left the page up";
    }
    EXPECT_EQ(game->stop(SIGTERM), 0) << leftovers();
}

// A new pilot jumps through hyperspace as the README tells: "." targets the
// far beacon, the one hop beyond the jump's 150 km, and Shift+9 jumps.
// Shift+9 on a nearer target is refused ("We cannot jump now." over the
// view), and "." steps on; on the beacon the craft turns to it and the
// hyperspace tunnel fills the view.
TEST_F(FirstSession, ANewPilotJumpsToTheFarBeaconThroughHyperspace) {
    ASSERT_NO_FATAL_FAILURE(start());
    screen_image start_view;
    ASSERT_NO_FATAL_FAILURE(new_pilot_in_flight(start_view));
    test_support::keep_screen(start_view, "jump_1_flight.png");

    // The tunnel's pale blue (its grey tint at first) over most of the
    // view, where the sky was dark.
    const screen_rect view{0, 0, 1024, 480};
    const auto tunnel = [&](const screen_image& s) {
        const int pale = test_support::count_pixels(s, on_screen(view), [](int r, int, int b) {
            return b > 120 && r > 60 && b > r + 20;
        });
        return pale > view.width * view.height / 2;
    };
    ASSERT_FALSE(tunnel(start_view)) << "the view is blue before any jump";
    const auto targeted = [&](const screen_image& s) { return target_named(s); };
    // "." steps through the craft about in the region's order, which the
    // battle by the station changes as fighters launch and die. The first
    // Shift+9, asked against a clear view, jumps or shows its refusal; after
    // that the test asks at each step and does not wait out the refusals'
    // lines, which queue for seconds each. An accepted jump goes on whatever
    // keys follow once the craft has braked, so a tunnel that comes during a
    // later step still counts.
    display.grab_until([&](const screen_image& s) { return message_pixels(s) < 10; }, 15000);
    screen_image last;
    int steps = 0;
    for (; steps < 24 && !tunnel(last); ++steps) {
        const screen_image asked = act_until([&] { press("period"); }, targeted, 5000);
        press("shift+9");
        if (steps > 0) {
            last = display.grab_until(tunnel, 7000);
            continue;
        }
        const auto refused = [&](const screen_image& s) { return message_pixels(s) > message_pixels(asked) + 30; };
        last = display.grab_until([&](const screen_image& s) { return tunnel(s) || refused(s); }, 45000);
        test_support::keep_screen(last, "jump_2_first_answer.png");
        EXPECT_TRUE(tunnel(last) || refused(last)) << "the first Shift+9 neither jumped nor showed a refusal";
    }
    // The last step's jump may still be turning to its hop.
    if (!tunnel(last)) last = display.grab_until(tunnel, 60000);
    test_support::keep_screen(last, "jump_3_tunnel.png");
    EXPECT_TRUE(tunnel(last)) << steps << " steps without a jump\n" << leftovers();
    EXPECT_EQ(game->stop(SIGTERM), 0) << leftovers();
}
