// A player's first session in the windowed game, as the player meets it: the
// start screen, a new pilot and career made on the creation screen, flight in
// the career's scenario (throttle, steering and the target key, the target
// on the HUD), the quit question answered, the program left from the start
// screen with exit code 0, and a second start that resumes the profile's slot
// with the same pilot, career and craft. Real key and mouse events; the
// screen read back at each step (kept with GAME_TEST_SHOTS).
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/demo_data.h"
#include "tests/support/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

// The creation panel's labels and the values of its rows.
constexpr screen_rect kLabels{60, 150, 130, 220};
constexpr screen_rect kValues{190, 190, 250, 180};

class FirstSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        test_support::write_demo_data(dir.path());
        std::filesystem::create_directories(dir.path() / "save");
    }
    // Starts the program and waits for its start screen.
    void start() {
        game.emplace(BRELLIS_PATH, std::vector<std::string>{"-w", "-nms"}, dir.path());
        const std::string window = display.wait_for_window("brellis");
        ASSERT_FALSE(window.empty()) << leftovers();
        ASSERT_TRUE(test_support::focus_until_start_screen(display, window)) << "the start screen never showed";
        area = display.window_rect(window);
    }
    screen_rect on_screen(screen_rect r) const { return {area.x + r.x, area.y + r.y, r.width, r.height}; }
    void click_at(int x, int y) {
        display.mouse_move(area.x + x, area.y + y);
        display.mouse_down();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        display.mouse_up();
    }
    void click_entry(int index) {
        const test_support::DemoMenuEntry& e = test_support::kDemoMenuEntries[index];
        click_at((e.x1 + e.x2) / 2, (e.y1 + e.y2) / 2);
    }
    // Each key held long enough for a pass of the screen's loop to see it.
    void type_slowly(const std::string& text) {
        for (char c : text) {
            const std::string key = c == ' ' ? "space" : std::isupper(static_cast<unsigned char>(c))
                                                             ? "shift+" + std::string(1, char(std::tolower(c)))
                                                             : std::string(1, c);
            display.key_down(key);
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
            display.key_up(key);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
    }
    // A key held for a few frames: the question and its answer act on the
    // key seen down in a frame.
    void press(const std::string& key) {
        display.key_down(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        display.key_up(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // Flight: the view's upper part drawn, no front-end page over the window.
    bool in_flight(const screen_image& s) const {
        const screen_rect sky{area.x, area.y + area.height / 8, area.width, area.height / 8};
        return s.lit_share(sky) > 0.5 && !test_support::shows_page_background(s, area);
    }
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
    click_entry(0);
    const auto creation = [&](const screen_image& s) {
        return s.green_text_pixels(on_screen(kLabels)) > 200 && s.lit_pixels(on_screen(kValues)) > 200;
    };
    const screen_image panel = display.grab_until(creation);
    ASSERT_TRUE(creation(panel)) << leftovers();
    click_at(195, 158);
    type_slowly("Kira Voss");
    const auto named = [&](const screen_image& s) {
        return s.differing_pixels(panel, on_screen({190, 150, 200, 20})) > 50;
    };
    const screen_image typed = display.grab_until(named);
    test_support::keep_screen(typed, "first_session_2_new_pilot.png");
    ASSERT_TRUE(named(typed)) << "the name did not show";
    click_at(414 + 40, 690 + 20);  // YES

    // The career's scenario in flight.
    const auto flying = [&](const screen_image& s) { return in_flight(s); };
    const screen_image flight = display.grab_until(flying, 90000);
    test_support::keep_screen(flight, "first_session_3_flight.png");
    ASSERT_TRUE(flying(flight)) << "no flight view\n" << leftovers();

    // The player flies: the throttle's number keys change the speed's
    // read-out left of the sight, the arrow keys turn the view, and K
    // targets the nearest enemy, which the target display shows where it
    // said "NO TARGET" in red.
    // Preset 1 holds a slow speed, preset 9 a fast one: the read-out grows by a digit.
    const screen_rect speed{280, 335, 80, 30};
    const auto digits = [&](const screen_image& s) { return s.green_text_pixels(on_screen(speed)); };
    press("1");
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));
    const int slow = digits(display.grab());
    press("9");
    const auto throttled = [&](const screen_image& s) { return digits(s) * 4 > slow * 5; };
    const screen_image after_throttle = display.grab_until(throttled, 15000);
    EXPECT_TRUE(throttled(after_throttle)) << "the speed read-out did not grow: " << slow << " then "
                                           << digits(after_throttle);
    const screen_rect view{0, 0, 1024, 500};
    display.key_down("Left");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    display.key_up("Left");
    const screen_image turned = display.grab();
    EXPECT_GT(turned.differing_pixels(after_throttle, on_screen(view)), 2000) << "the view did not turn";
    const screen_rect target_display{705, 560, 310, 195};
    const auto red_text = [&](const screen_image& s) {
        int n = 0;
        const screen_rect r = on_screen(target_display);
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                const uint32_t c = s.at(x, y);
                n += (c >> 16 & 0xff) > 150 && (c >> 8 & 0xff) < 80 && (c & 0xff) < 80;
            }
        return n;
    };
    EXPECT_GT(red_text(turned), 100) << "NO TARGET before the target key";
    press("k");
    const auto targeted = [&](const screen_image& s) { return red_text(s) < 20; };
    const screen_image target = display.grab_until(targeted, 10000);
    test_support::keep_screen(target, "first_session_3b_target.png");
    EXPECT_TRUE(targeted(target)) << "the target display still says NO TARGET";

    // Alt+Q asks; Y answers: back to the start screen, whose QUIT ends the program.
    press("alt+q");
    press("y");
    const auto at_start = [&](const screen_image& s) { return test_support::shows_start_screen(s, area); };
    const screen_image back = display.grab_until(at_start, 90000);
    test_support::keep_screen(back, "first_session_4_left_flight.png");
    ASSERT_TRUE(at_start(back)) << "not back at the start screen\n" << leftovers();
    click_entry(5);  // QUIT
    EXPECT_EQ(game->wait(30000), 0) << leftovers();
    const std::string config = dir.read("game_configMP.ini");
    for (const char* line : {"Name=Kira Voss", "Career=ELITE FORCE PILOT", "AssetModel=zidozedur.3d"})
        EXPECT_NE(config.find(std::string("\n") + line), std::string::npos) << line << " in\n" << config;
    ASSERT_TRUE(dir.exists("save/player0.sgd")) << "no slot saved";

    // A second start resumes the profile's slot: the same pilot flies again.
    ASSERT_NO_FATAL_FAILURE(start());
    display.key("r");
    const screen_image resumed = display.grab_until(flying, 90000);
    test_support::keep_screen(resumed, "first_session_5_resumed.png");
    EXPECT_TRUE(flying(resumed)) << "the slot did not fly\n" << leftovers();
    EXPECT_NE(dir.read("save/player.log").find("Resume Profile... 0"), std::string::npos) << leftovers();
    const std::string config_after = dir.read("game_configMP.ini");
    for (const char* line : {"Name=Kira Voss", "Career=ELITE FORCE PILOT", "AssetModel=zidozedur.3d"})
        EXPECT_NE(config_after.find(std::string("\n") + line), std::string::npos) << line << " in\n" << config_after;
    press("alt+q");
    press("y");
    ASSERT_TRUE(at_start(display.grab_until(at_start, 90000))) << leftovers();
    click_entry(5);
    EXPECT_EQ(game->wait(30000), 0) << leftovers();
}

}  // namespace
