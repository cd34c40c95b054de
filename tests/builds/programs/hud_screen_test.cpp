// The windowed game draws the fighter's standard HUD over the cockpit:
// resumed into flight in the forward view of the demo carrier's fighter, the
// speed read-out and the compass heading stand where the layout puts them, no
// target read-out shows until the player picks the nearest enemy with its
// key, and then the target's read-out appears; the fighter's system row runs
// across the bottom. The view key steps the HUD off and on again.
// The read-out's range line shows in the palette's red or yellow.
// The HUD's clock, read from the screen as a player watches it for more than
// a game minute, runs on without stepping back. "." steps the target through
// the craft about, and never onto the craft flown.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <set>
#include <string>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/screen_text.h"

namespace {

using test_support::hud_pixels;

using test_support::screen_image;
using test_support::screen_rect;

TEST(HudScreen, TheFightersStandardLayoutShowsItsInstrumentsAndTheTargetItsKeyPicks) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const test_support::screen_rect area = run.area;

    // The layout's places in its 640 x 480 units, scaled to the window.
    const auto at = [&](int x, int y, int w, int h) {
        return screen_rect{area.x + x * area.width / 640, area.y + y * area.height / 480, w * area.width / 640,
                           h * area.height / 480};
    };
    const screen_rect speed = at(200 - 24, 219 - 8, 48, 16);           // centred on (200, 219)
    const screen_rect compass = at(320 - 24, 123 - 4, 48, 16);         // the heading under (W/2, 123)
    const screen_rect target_info = at(400, 170 - 16, 60, 16 + 32);    // right-aligned at 460, from row 170

    display.key("r");
    // The HUD shows in the forward view only (the arrival's outside view has
    // captions instead).
    const auto flying = [&](const screen_image& s) { return hud_pixels(s, speed) > 10 && hud_pixels(s, compass) > 10; };
    const screen_image before = display.grab_until(flying, 90000);
    ASSERT_TRUE(flying(before)) << "no speed read-out at " << speed.x << ", " << speed.y << " or compass at "
                                << compass.x << ", " << compass.y << ": " << hud_pixels(before, speed) << ", "
                                << hud_pixels(before, compass);
    EXPECT_EQ(hud_pixels(before, target_info), 0) << "a target read-out without a target";

    // The fighter's system row across the bottom: fourteen icons 34 pixels
    // apart (screen pixels) from the centre less seven steps, each in its
    // system's colour (the demo fighter's are whole: red), gaps between.
    const int row_x = area.x + area.width / 2 - 7 * 34, row_y = area.y + (435 + 523) * area.height / 960 - 16;
    const auto red = [](uint32_t c) {
        return int(c >> 16 & 0xff) > 100 && int(c >> 8 & 0xff) < 40 && int(c & 0xff) < 40;
    };
    for (int i = 0; i < 14; ++i) {
        EXPECT_TRUE(red(before.at(row_x + i * 34 + 16, row_y))) << "icon " << i << std::hex << " "
                                                                << before.at(row_x + i * 34 + 16, row_y);
        EXPECT_FALSE(red(before.at(row_x + i * 34 + 33, row_y))) << "the gap after icon " << i;
    }

    // K picks the nearest enemy: its read-out shows.
    display.key("k");
    const auto targeted = [&](const screen_image& s) { return hud_pixels(s, target_info) > 100; };
    const screen_image after = display.grab_until(targeted, 30000);
    EXPECT_TRUE(targeted(after)) << "no target read-out: " << hud_pixels(after, target_info);
    // Its range line is in the HUD's full red (252, 0, 0) when the target is
    // near, else full yellow (252, 252, 0), both drawn at the HUD texts' four
    // fifths over space: neither is the dimmer red (168, 0, 0) the closing
    // line may take, nor any other colour of the read-out.
    const auto range_colour = [](uint32_t c) {
        const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
        return r > 180 && b < 60 && (g < 40 || g > 180);
    };
    const auto range_line = [&](const screen_image& s) {
        int n = 0;
        for (int y = target_info.y; y < target_info.y + target_info.height; ++y)
            for (int x = target_info.x; x < target_info.x + target_info.width; ++x) n += range_colour(s.at(x, y));
        return n;
    };
    EXPECT_GT(range_line(after), 10) << "the range line is not in the HUD's red or yellow";
    EXPECT_GT(hud_pixels(after, speed), 10) << "the speed read-out went";

    // F1 in the forward view steps the HUD style: without the debug log past
    // the alternate layout to none, which draws nothing; again, and the
    // standard layout is back.
    const auto hud_gone = [&](const screen_image& s) {
        return hud_pixels(s, speed) + hud_pixels(s, compass) + hud_pixels(s, target_info) == 0;
    };
    display.key("F1");
    EXPECT_TRUE(hud_gone(display.grab_until(hud_gone, 20000))) << "the HUD stayed";
    display.key("F1");
    const screen_image back = display.grab_until(targeted, 20000);
    EXPECT_TRUE(targeted(back) && flying(back)) << "the standard layout did not come back";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

// Seconds of the day of "hh:mm:ss" (the colons may blink to blanks).
int seconds_of_day(const std::string& clock) {
    int h = 0, m = 0, sec = 0;
    return std::sscanf(clock.c_str(), "%d%*c%d%*c%d", &h, &m, &sec) == 3 ? (h * 60 + m) * 60 + sec : -1;
}

// A new pilot's flight on a fresh tree, watched for more than a game minute:
// the clock line under the date, read against the glyphs of the HUD's own
// font, never steps back, and between two looks moves on by no more than the
// time that passed. The seconds and the minute are kept by two clocks that
// turn over at different moments, so a clock that mixes them steps back once
// a minute.
TEST(HudScreen, TheClockRunsOnWithoutSteppingBackAsThePlayerWatches) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start_new_pilot(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;
    const test_support::screen_font font(0, area.height);
    ASSERT_TRUE(font.ok()) << "the HUD's font did not raster";
    // Right-aligned at x 639 and bottom-aligned 12 pixels above y 130 of the
    // layout's 640 x 480, as the layout scales them.
    const int right = area.x + 639 * area.width / 640, bottom = area.y + 130 * area.height / 480 - 12;
    const auto clock = [&](const screen_image& s) {
        return font.read_right_aligned(s, right, bottom, {"##:##:##", "## ## ##"});
    };

    display.key("r");
    const screen_image first = display.grab_until([&](const screen_image& s) { return !clock(s).empty(); }, 90000);
    test_support::keep_screen(first, "hud_clock_first.png");
    ASSERT_FALSE(clock(first).empty()) << "no clock read at the HUD's clock line\n" << run.output();

    using steady = std::chrono::steady_clock;
    const auto start = steady::now();
    const auto since_start = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - start).count();
    };
    std::ostringstream seen;
    int looks = 0, unread = 0, first_shown = -1, last_shown = -1;
    long long last_look_began = 0;
    std::string last_text;
    // More than a game minute of the clock, looked at as often as the screen
    // can be read back; a busy machine's game time may lag the wall clock.
    while (since_start() < 300000 && (first_shown < 0 || last_shown - first_shown < 75)) {
        const long long look_began = since_start();
        const screen_image s = display.grab();
        const std::string text = clock(s);
        ++looks;
        if (text.empty()) {
            ++unread;
            continue;
        }
        const int shown = seconds_of_day(text);
        seen << " " << text;
        if (first_shown < 0) {
            first_shown = shown;
        } else {
            const long long waited_s = (since_start() - last_look_began) / 1000;
            if (shown < last_shown || shown > last_shown + waited_s + 3) {
                test_support::keep_screen(s, "hud_clock_step.png");
                ADD_FAILURE() << "the clock went from " << last_text << " to " << text << " in " << waited_s
                              << " s; read:" << seen.str();
                break;
            }
        }
        last_shown = shown;
        last_text = text;
        last_look_began = look_began;
    }
    EXPECT_GE(last_shown - first_shown, 75) << "the clock was not watched over a game minute; read:" << seen.str();
    EXPECT_LE(unread * 4, looks) << unread << " of " << looks << " looks did not read the clock";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

// A new pilot steps the target with "." round the whole contact list and
// on, one tap at a time as a person reads each target: the range and
// closing lines of the HUD's target block, read against the HUD font's
// glyphs, name the target every time and never the craft flown, which alone
// reads "R 0" and "C 0" together (no gap to itself, and it closes on itself
// at no speed however it flies; a craft it has run into reads "R 0" too).
TEST(HudScreen, PeriodStepsTheTargetRoundTheCraftAboutButNeverOntoTheCraftFlown) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start_new_pilot(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;
    const test_support::screen_font font(0, area.height);
    ASSERT_TRUE(font.ok()) << "the HUD's font did not raster";
    // The block's lines stand right-aligned at x 460 of the layout's 640,
    // the first with its bottom at y 170 and each next 12 pixels lower:
    // race and caste, label, the class's name when it differs, shields and
    // hull when it has them, then the range and the closing speed.
    const int right = area.x + 460 * area.width / 640, first_bottom = area.y + 170 * area.height / 480;
    const screen_rect block{area.x + 300 * area.width / 640, first_bottom - 16, 160 * area.width / 640, 16 + 6 * 12};
    const auto read_line = [&](const screen_image& s, int line, char label) {
        std::vector<std::string> patterns;
        for (const char* figure : {"#", "##", "###", "####", "#.##", "##.#", "###.#", "####.#", "#####.#"})
            patterns.push_back(std::string(1, label) + " " + figure);
        return font.read_right_aligned(s, right, first_bottom + 12 * line, patterns);
    };
    // "R ... / C ..." or "" when the block does not read.
    const auto range_and_closing = [&](const screen_image& s) {
        for (int line = 2; line <= 4; ++line) {
            const std::string range = read_line(s, line, 'R');
            if (range.empty()) continue;
            const std::string closing = read_line(s, line + 1, 'C');
            return closing.empty() ? std::string() : range + " / " + closing;
        }
        return std::string();
    };
    const auto speed_shown = [&](const screen_image& s) {
        const screen_rect speed{area.x + 176 * area.width / 640, area.y + 211 * area.height / 480,
                                48 * area.width / 640, 16 * area.height / 480};
        return hud_pixels(s, speed) > 10;
    };
    display.key("r");
    screen_image last = display.grab_until(speed_shown, 90000);
    ASSERT_TRUE(speed_shown(last)) << "no flight view\n" << run.output();

    // More taps than the demo's region holds craft, so the cycle comes
    // round past where the craft flown stands in the list.
    constexpr int kTaps = 30;
    std::set<std::string> ranges;
    std::string seen;
    int read = 0, own = 0;
    for (int tap = 0; tap < kTaps; ++tap) {
        const screen_image before = display.grab();
        // The block redrawn for the next target (a tap may be caught by a
        // frame that was already being drawn).
        const auto stepped = [&](const screen_image& s) { return s.differing_pixels(before, block) > 20; };
        last = display.act_until([&] { display.key("period"); }, stepped, 5000);
        // The block settled: the same range read twice over a short wait.
        std::string text = range_and_closing(last);
        for (int look = 0; look < 5; ++look) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            const std::string again = range_and_closing(display.grab());
            if (!again.empty() && again == text) break;
            text = again;
        }
        seen += " [" + text + "]";
        if (text.empty()) continue;
        ++read;
        ranges.insert(text.substr(0, text.find(" / ")));
        if (text == "R 0 / C 0") {
            ++own;
            test_support::keep_screen(display.grab(), "hud_period_own_craft.png");
        }
    }
    test_support::keep_screen(last, "hud_period_last.png");
    EXPECT_EQ(own, 0) << "\".\" picked the craft flown; read:" << seen;
    // The reader saw the targets' ranges: the check above could have failed.
    EXPECT_GE(read * 2, kTaps) << "the target block was not read; read:" << seen;
    EXPECT_GE(ranges.size(), 3u) << "the cycle reached too few craft; read:" << seen;
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << "still running: " << run.output();
}

}  // namespace
