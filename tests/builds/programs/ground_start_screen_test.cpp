// A pilot's ground vehicle and first steps on foot in the single-player
// program, as a player meets them on a fresh demo tree: the elite force
// pilot who picks Terra and the "ATV" craft class on the creation panel
// starts in the rover in Terra's landing zone, and Alt+E (a debug key, on
// with the program's cheat option) lets the pilot out on foot beside it,
// standing on the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <thread>
#include <chrono>
#include <string>
#include <vector>

#include "tests/builds/programs/pilot_panel.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/slow_frames.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

// The creation panel's rows: line n at y 155 + 20 n, values from x 190, the
// lists' arrows right of them; a list's lines are 17 apart from its row's top.
constexpr int kLineY0 = 155, kLineStep = 20, kListStep = 17;
constexpr int kArrowX = test_support::kDemoPilotArrowX + 8;
constexpr int kRegionLine = 5, kCraftClassLine = 8;
using pilot_panel::kLabels;
using pilot_panel::kNameField;
using pilot_panel::kValues;

// The lower displays of a craft's flight view; on foot the status bar runs
// across where they stood.
constexpr screen_rect kLowerDisplays{0, 560, 1024, 200}, kStatusBar{0, 658, 1024, 12};

class PilotOnTheGround : public ::testing::Test {
protected:
    // Alt+E, the debug key that lets the pilot out, needs the cheat option.
    static inline const std::vector<std::string> kArgs{"-w", "-nms", "-use_cheats", "-d3"};
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        test_support::write_demo_data(dir.path());  // a fresh tree: no save folder yet
        game.emplace(TALVOR_PATH, kArgs, dir.path());
        window = display.wait_for_window("talvor");
        ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
        ASSERT_TRUE(test_support::focus_until_start_screen(display, window));
        area = display.window_rect(window);
    }
    screen_rect on_screen(screen_rect r) const { return {area.x + r.x, area.y + r.y, r.width, r.height}; }
    void click_at(int x, int y) const { display.short_click(area.x + x, area.y + y); }
    bool creation(const screen_image& s) const {
        return s.green_text_pixels(on_screen(kLabels)) > 200 && s.lit_pixels(on_screen(kValues)) > 200;
    }
    // The list of the panel's row opened, its entry lit under the pointer
    // and clicked: true once the row's value shows another choice. A short
    // list has a line of scroll arrows above its entries.
    bool pick(int line, int entry, bool arrows) {
        const int row_y = kLineY0 + kLineStep * line;
        const screen_rect value{190, row_y, 190, 18};
        const screen_image before = display.grab();
        const screen_rect list{kArrowX - 10, row_y, 250, 60};
        const auto listed = [&](const screen_image& s) { return s.differing_pixels(before, on_screen(list)) > 300; };
        const screen_image opened = display.act_until([&] { click_at(kArrowX, row_y + 8); }, listed, 10000);
        test_support::keep_screen(opened, ("ground_pick_" + std::to_string(line) + "_list.png").c_str());
        if (!listed(opened)) return false;
        const int entry_y = row_y + 8 + kListStep * (entry + (arrows ? 1 : 0));
        display.mouse_move(area.x + kArrowX + 40, area.y + entry_y);
        const auto lit = [&](const screen_image& s) {
            return s.differing_pixels(opened, on_screen({kArrowX, entry_y - 7, 180, 14})) > 20;
        };
        const screen_image hovered = display.grab_until(lit, 10000);
        test_support::keep_screen(hovered, ("ground_pick_" + std::to_string(line) + "_lit.png").c_str());
        if (!lit(hovered)) return false;
        click_at(kArrowX + 40, entry_y);
        const auto chosen = [&](const screen_image& s) { return s.differing_pixels(before, on_screen(value)) > 50; };
        return chosen(display.grab_until(chosen, 10000));
    }
    // From the start screen to the rover's view: NEW GAME, Terra, the ATV
    // class, a name, YES, the campaign's scenario and LAUNCH.
    virtual void drive_the_rover() {
        const test_support::DemoMenuEntry& new_game = test_support::kDemoMenuEntries[0];
        click_at((new_game.x1 + new_game.x2) / 2, (new_game.y1 + new_game.y2) / 2);
        screen_image panel;
        for (int attempt = 0; attempt < 3 && !creation(panel); ++attempt) {
            display.grab_until([&](const screen_image& s) { return !test_support::shows_start_screen(s, area); },
                               10000);
            click_at(82 + 180, 160 + 18);
            panel = display.grab_until([&](const screen_image& s) { return creation(s); }, 10000);
        }
        ASSERT_TRUE(creation(panel)) << leftovers();
        ASSERT_TRUE(pick(kRegionLine, 1, true)) << "Terra was not picked";
        ASSERT_TRUE(pick(kCraftClassLine, 2, false)) << "the ATV was not picked";
        test_support::keep_screen(display.grab(), "ground_1_panel.png");
        click_at(kNameField.x + 5, kNameField.y + 8);
        const screen_image before = display.grab();
        display.type("Ria Stone");
        test_support::grab_until_typed(display, before, on_screen(kNameField));
        click_at(414 + 40, 690 + 20);  // YES
        const test_support::DemoComputerTab& launch = test_support::kDemoMissionButtons[0];
        const screen_rect launch_button{launch.x1, launch.y1, launch.x2 - launch.x1, launch.y2 - launch.y1};
        const auto launch_shown = [&](const screen_image& s) {
            return s.pixels_near(on_screen(launch_button), test_support::kDemoPageFrame, 40) >
                   launch_button.width * launch_button.height / 3;
        };
        const screen_image console = display.grab_until(launch_shown, 60000);
        ASSERT_TRUE(launch_shown(console)) << leftovers();
        // The campaign's scenario, its description, then LAUNCH.
        const auto described = [&](const screen_image& s) {
            return s.differing_pixels(console, on_screen({100, 150, 400, 30})) > 100;
        };
        ASSERT_TRUE(described(display.act_until([&] { click_at(150, 148); }, described, 10000))) << leftovers();
        display.act_until([&] { click_at((launch.x1 + launch.x2) / 2, (launch.y1 + launch.y2) / 2); },
                          [&](const screen_image& s) { return !launch_shown(s); }, 20000);
        driving = display.grab_until([&](const screen_image& s) { return in_craft(s); }, 90000);
        test_support::keep_screen(driving, "ground_2_rover.png");
        ASSERT_TRUE(in_craft(driving)) << leftovers();
    }
    // Alt+E in the rover: the pilot steps out beside it, under the on-foot HUD.
    screen_image step_out() {
        const screen_image walking =
            display.act_until([&] { display.key("alt+e"); }, [&](const screen_image& s) { return on_foot(s); }, 10000);
        test_support::keep_screen(walking, "ground_3_on_foot.png");
        return walking;
    }
    // The craft's system bars beside and under the radar: the one part of
    // the lower displays drawn opaque (their fill lets the ground behind
    // show through), a pure blue, paler in the dawn's light.
    int system_bar_pixels(const screen_image& s) const {
        return test_support::count_pixels(s, on_screen(kLowerDisplays), [](int red, int green, int blue) {
            return blue >= 240 && std::abs(red - green) < 12 && blue >= red + 96;
        });
    }
    // The rover's view: the craft's lower displays below it, no status bar.
    bool in_craft(const screen_image& s) const {
        return !test_support::shows_page_background(s, area) && system_bar_pixels(s) > 2000;
    }
    // On foot the status bar (name, date, posture, region) takes their place.
    bool on_foot(const screen_image& s) const {
        const int bar = test_support::count_pixels(s, on_screen(kStatusBar), [](int red, int green, int blue) {
            // The bar's pale yellow over the view: greener over the sky, redder over the ground.
            return red > 100 && green > 100 && std::abs(red - green) < 40 && blue < green;
        });
        return bar > kStatusBar.width * kStatusBar.height / 2 && system_bar_pixels(s) < 200;
    }
    // The debug log's lines for objects lifted onto the loaded terrain.
    int map_lifts() const {
        const std::string log = dir.exists("game_debug.log") ? dir.read("game_debug.log") : "";
        int n = 0;
        for (size_t at = log.find("returned to map"); at != std::string::npos; at = log.find("returned to map", at + 1)) ++n;
        return n;
    }
    // Out of the rover on foot, the look level: the pointer rests in the
    // middle before Alt+E.
    void on_foot_looking_level() {
        ASSERT_NO_FATAL_FAILURE(drive_the_rover());
        display.mouse_move(area.x + 512, area.y + 384);
        ASSERT_TRUE(on_foot(step_out())) << leftovers();
    }
    // The status bar's posture word: the pixels of the bar's own text.
    std::vector<bool> posture_ink(const screen_image& s) const {
        const screen_rect posture{700, kStatusBar.y, 150, kStatusBar.height};
        std::vector<bool> ink;
        const screen_rect r = on_screen(posture);
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                const uint32_t c = s.at(x, y);
                ink.push_back((c >> 16 & 0xff) > 230 && (c >> 8 & 0xff) > 230 && (c & 0xff) < 60);
            }
        return ink;
    }
    bool posture_changed(const screen_image& s, const std::vector<bool>& before) const {
        const std::vector<bool> now = posture_ink(s);
        int differ = 0;
        for (size_t i = 0; i < now.size(); ++i) differ += now[i] != before[i];
        return differ > 30;
    }
    std::string leftovers() const {
        std::string text = dir.read("program_output.txt");
        for (const char* file : {"FatalError.log", "game_debug.log"})
            if (dir.exists(file)) text += std::string("\n--- ") + file + "\n" + dir.read(file);
        return text;
    }

    test_support::x_display display;
    test_support::ScratchDir dir;
    std::optional<test_support::RunningProgram> game;
    std::string window;
    screen_rect area;
    screen_image driving;
};

TEST_F(PilotOnTheGround, TheAtvPilotStartsInTheRoverOnTerraAndStepsOutOnFoot) {
    ASSERT_NO_FATAL_FAILURE(drive_the_rover());
    EXPECT_FALSE(on_foot(driving));
    const int lifts_in_craft = map_lifts();

    // Alt+E: the pilot steps out beside the rover, under the on-foot HUD.
    const screen_image walking = step_out();
    EXPECT_TRUE(on_foot(walking)) << leftovers();
    // A frame more on foot: the person's first physics steps have run. It
    // stands where it stepped out; the map-edge lift, already in the height
    // it was set down at, must not raise it again (it would drop hundreds of
    // metres, "FALL" on the status bar).
    display.grab_until([&](const screen_image& s) { return on_foot(s) && s.differing_pixels(walking, area) > 0; }, 10000);
    EXPECT_EQ(map_lifts(), lifts_in_craft) << "the person was lifted onto the terrain a second time";
    // The person's comms work as the rover's did: the crew strip at the top
    // shows no red "MALFUNCTION".
    const screen_rect crew_strip{384, 0, 256, 24};
    const screen_image standing = display.grab();
    test_support::keep_screen(standing, "ground_4_standing.png");
    const int red = test_support::count_pixels(standing, on_screen(crew_strip), [](int r, int g, int b) {
        return r > 150 && g < 80 && b < 80;
    });
    EXPECT_LT(red, 20) << "the crew strip reads MALFUNCTION on foot";

    // X, tapped once as a person taps it (shorter than a slow frame): the
    // pilot goes prone, and the status bar's posture word changes.
    const std::vector<bool> stand = posture_ink(standing);
    const auto changed = [&](const screen_image& s) { return posture_changed(s, stand); };
    display.key("x");
    const screen_image lying = display.grab_until(changed, 20000);
    test_support::keep_screen(lying, "ground_5_prone.png");
    EXPECT_TRUE(changed(lying)) << "a tap of X did not change the posture";
}

// The rover's flat grey hull over the brown ground, left of the status bar:
// the first row from the top, below the horizon, that it crosses wide (rain
// streaks are a pixel or two), or -1 when it is not in view.
constexpr screen_rect kHullArea{0, 450, 450, 205};
int hull_top(const screen_image& s, const screen_rect& area) {
    for (int y = area.y; y < area.y + area.height; ++y) {
        int grey = 0;
        for (int x = area.x; x < area.x + area.width; ++x) {
            const uint32_t c = s.at(x, y);
            const int r = c >> 16 & 0xff, g = c >> 8 & 0xff, b = c & 0xff;
            grey += r > 120 && r < 210 && std::abs(r - g) < 12 && std::abs(g - b) < 12;
        }
        if (grey > 40) return y - area.y;
    }
    return -1;
}

// The hull low in the view, its top edge above the status bar.
bool hull_low_in_view(const screen_image& s, const screen_rect& hull_area) {
    const int top = hull_top(s, hull_area);
    return top > 60 && top < 190;
}

// Stepped out, the pilot turns left with the mouse until the rover beside
// it shows low in the view, then drops prone: the eye goes down from the
// standing height to the prone one, about a metre, and the rover's hull a
// few metres away rises on the screen.
TEST_F(PilotOnTheGround, LyingDownLowersTheEyeAndTheRoverRisesInTheView) {
    ASSERT_NO_FATAL_FAILURE(on_foot_looking_level());
    const screen_rect hull_area = on_screen(kHullArea);
    const auto hull_in_view = [&](const screen_image& s) { return hull_low_in_view(s, hull_area); };
    // A slow frame reads the last moves late and the turn runs on past the
    // rover: it has ended once the hull holds its row over a few new frames
    // (the rain moving between them); short of the rover, turn on. The moves
    // are small (about 7 degrees each) so that a busy machine, whose frame
    // lags a move or two behind the screen read, still stops with the rover
    // in view.
    screen_image standing = display.grab();
    for (int round = 0; round < 6 && !hull_in_view(standing); ++round) {
        for (int move = 0; move < 240 && !hull_in_view(standing); ++move) {
            // The game warps the pointer back to the middle: each move turns left.
            display.mouse_nudge(area.x + 482, area.y + 384);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a hand's pace, and time for the warp
            standing = display.grab();
        }
        screen_image previous = standing;
        int last_top = -2, held = 0;
        const auto settled = [&](const screen_image& s) {
            if (s.differing_pixels(previous, area) == 0) return false;
            previous = s;
            const int top = hull_top(s, hull_area);
            held = std::abs(top - last_top) <= 2 ? held + 1 : 0;
            last_top = top;
            return held >= 3;
        };
        standing = display.grab_until(settled, 30000);
    }
    test_support::keep_screen(standing, "ground_6_beside_the_rover.png");
    ASSERT_TRUE(hull_in_view(standing)) << "the rover never came into view low on the left";
    const int standing_top = hull_top(standing, hull_area);

    display.key("x");
    const auto risen = [&](const screen_image& s) {
        const int top = hull_top(s, hull_area);
        return top >= 0 && top < standing_top - 20;
    };
    const screen_image lying = display.grab_until(risen, 20000);
    test_support::keep_screen(lying, "ground_7_prone_beside_the_rover.png");
    EXPECT_TRUE(risen(lying)) << "the hull's top stayed at row " << hull_top(lying, hull_area) << " of the area, "
                              << standing_top << " standing";
}

// Two new frames: a slow frame may have read the pointer or the button late.
screen_image two_frames_on(const test_support::x_display& display, const screen_rect& area) {
    screen_image s;
    for (int frame = 0; frame < 2; ++frame) {
        const screen_image last = display.grab();
        s = display.grab_until([&](const screen_image& n) { return n.differing_pixels(last, area) > 0; }, 10000);
    }
    return s;
}

// Stepped out, the pilot holds the steer button (the middle one) and moves
// the mouse off the middle: the head turns on the body, by as much as the
// pointer stands off the middle (the game leaves the pointer where it is
// while the button is held), and the view with it, until the rover beside
// the pilot shows low on the left. The pointer goes left, as for the
// body's turn above: the rover stands on the pilot's left.
TEST_F(PilotOnTheGround, TheSteerButtonTurnsTheHeadAndTheRoverComesIntoView) {
    ASSERT_NO_FATAL_FAILURE(on_foot_looking_level());
    const screen_rect hull_area = on_screen(kHullArea);
    const auto hull_in_view = [&](const screen_image& s) { return hull_low_in_view(s, hull_area); };
    screen_image looking = two_frames_on(display, area);
    ASSERT_FALSE(hull_in_view(looking)) << "the rover is in view before any turn";
    display.mouse_down(2);
    two_frames_on(display, area);
    // Half the window's width off the middle turns the head a quarter turn;
    // the rover stands well within that.
    int offset = 0;
    for (; offset < 480 && !hull_in_view(looking); offset += 20) {
        display.mouse_nudge(area.x + 512 - offset - 20, area.y + 384);
        looking = two_frames_on(display, area);
    }
    display.mouse_up(2);
    test_support::keep_screen(looking, "ground_8_head_turned_to_the_rover.png");
    EXPECT_TRUE(hull_in_view(looking)) << "the view did not turn to the rover with the steer button held, the pointer "
                                       << offset << " pixels left of the middle\n"
                                       << leftovers();
}

// How far the picture of the land and sky about the horizon moved sideways
// from one image to the other, in pixels (negative: to the left, as when the
// view turns right): the shift that best lays the columns' mean brightness
// of the band over each other. The rain's thin streaks hardly count.
constexpr screen_rect kHorizonBand{0, 300, 1024, 150};
int horizon_shift(const screen_image& from, const screen_image& to, const screen_rect& band) {
    const auto profile = [&](const screen_image& s) {
        std::vector<double> p(size_t(band.width), 0.0);
        for (int x = 0; x < band.width; ++x) {
            for (int y = band.y; y < band.y + band.height; ++y) {
                const uint32_t c = s.at(band.x + x, y);
                p[size_t(x)] += double((c >> 16 & 0xff) + (c >> 8 & 0xff) + (c & 0xff));
            }
            p[size_t(x)] /= band.height;
        }
        return p;
    };
    const std::vector<double> a = profile(from), b = profile(to);
    int best = 0;
    double best_cost = 1e300;
    for (int shift = -300; shift <= 300; ++shift) {
        double cost = 0.0;
        int n = 0;
        for (int x = std::max(0, -shift); x < band.width && x + shift < band.width; ++x, ++n)
            cost += std::abs(a[size_t(x)] - b[size_t(x + shift)]);
        if (n > 0 && cost / n < best_cost) best_cost = cost / n, best = shift;
    }
    return best;
}

// The mouse turns the view the way the pointer goes, with the body and with
// the head alike: the pointer going right moves the land and sky left on
// the screen (the view turns right).
TEST_F(PilotOnTheGround, ThePointerGoingRightTurnsTheViewRightWithTheBodyAndWithTheHead) {
    ASSERT_NO_FATAL_FAILURE(on_foot_looking_level());
    const screen_rect band = on_screen(kHorizonBand);
    const auto settled = [&] {
        screen_image s;
        for (int i = 0; i < 3; ++i) s = two_frames_on(display, area);
        return s;
    };
    // The body: the pointer once 20 pixels right of the middle (the game
    // puts it back in the middle each frame).
    const screen_image standing = settled();
    display.mouse_nudge(area.x + 532, area.y + 384);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a hand's pace, and time for the warp
    const screen_image turned = settled();
    test_support::keep_screen(turned, "ground_9_body_turned_right.png");
    const int body_shift = horizon_shift(standing, turned, band);
    EXPECT_LT(body_shift, -20) << "the pointer 20 pixels right moved the horizon " << body_shift << " pixels";

    // The head: the steer button held, the pointer 40 pixels right of the middle.
    display.mouse_move(area.x + 512, area.y + 384);
    display.mouse_down(2);
    const screen_image ahead = settled();
    display.mouse_nudge(area.x + 552, area.y + 384);
    const screen_image looking = settled();
    display.mouse_up(2);
    test_support::keep_screen(looking, "ground_10_head_turned_right.png");
    const int head_shift = horizon_shift(ahead, looking, band);
    EXPECT_LT(head_shift, -30) << "the pointer 40 pixels right with the steer button moved the horizon " << head_shift
                               << " pixels";
}

// On a slow machine (the software renderer on one thread, as a weak
// graphics card draws the surface) a person's tap of X, about 30 ms, goes
// down and up between two frames: it still lays the pilot down.
// Only the tap needs the slow frames: the rover is driven at the machine's
// own pace, the player quits, and the slot is resumed on the slow renderer.
class SlowPilotOnTheGround : public PilotOnTheGround {
protected:
    void drive_the_rover() override {
        ASSERT_NO_FATAL_FAILURE(PilotOnTheGround::drive_the_rover());
        std::string failure;
        ASSERT_TRUE(test_support::leave_flight_and_quit(display, area, *game, failure)) << failure << "\n" << leftovers();
        ASSERT_TRUE(
            test_support::resume_drawing_on_one_thread(display, game, TALVOR_PATH, kArgs, dir.path(), area, failure))
            << failure << "\n" << leftovers();
        driving = display.grab_until([&](const screen_image& s) { return in_craft(s); }, 270000);
        test_support::keep_screen(driving, "ground_slow_rover.png");
        ASSERT_TRUE(in_craft(driving)) << "the resumed rover\n" << leftovers();
    }
};

// The middle of seven times between two new frames seen on the screen (each
// look takes a little time of its own, and a blink may change a frame's
// picture twice).
int frame_ms_seen(const test_support::x_display& display, const screen_rect& area) {
    using clock = std::chrono::steady_clock;
    screen_image last = display.grab();
    last = display.grab_until([&](const screen_image& n) { return n.differing_pixels(last, area) > 0; }, 10000);
    std::vector<long long> times;
    for (int i = 0; i < 7; ++i) {
        const auto from = clock::now();
        last = display.grab_until([&](const screen_image& n) { return n.differing_pixels(last, area) > 0; }, 10000);
        times.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - from).count());
    }
    std::sort(times.begin(), times.end());
    return int(times[times.size() / 2]);
}

TEST_F(SlowPilotOnTheGround, ATapOfXBetweenTwoFramesLaysThePilotDown) {
    ASSERT_NO_FATAL_FAILURE(on_foot_looking_level());
    const int frame_ms = frame_ms_seen(display, area);
    std::printf("frames about %d ms apart\n", frame_ms);
    // Frames as quick as the tap would see it held: the fault could not show.
    if (frame_ms < 150) GTEST_SKIP() << "frames " << frame_ms << " ms apart: a tap may be seen held by one";
    const screen_image standing = display.grab();
    const std::vector<bool> stand = posture_ink(standing);
    display.key("x");
    const auto changed = [&](const screen_image& s) { return posture_changed(s, stand); };
    const screen_image lying = display.grab_until(changed, 20000);
    test_support::keep_screen(lying, "ground_slow_prone.png");
    EXPECT_TRUE(changed(lying)) << "a tap of X between two frames did not change the posture";
}

}  // namespace
