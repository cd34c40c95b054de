// The real program under Xvfb, in flight on the demo tree: Pause tapped as a
// person taps it (held over a frame or two) freezes the game until the next
// key, and a second tap resumes it; Num Lock, which reaches the game with
// the same scan code as Pause, never pauses. The screen read back tells: a
// paused game draws no frame, so every grab shows the same picture.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_screens.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;
using test_support::x_display;

// Grabs until the window shows the same picture in `count` grabs in a row.
bool stands_still(const x_display& display, const screen_rect& area, int count, screen_image* last) {
    screen_image previous;
    int same = 0;
    *last = display.grab_until(
        [&](const screen_image& s) {
            same = !previous.empty() && s.differing_pixels(previous, area) == 0 ? same + 1 : 0;
            previous = s;
            return same >= count;
        },
        60000);
    return same >= count;
}

// Grabs until the window's picture has changed `count` times.
bool keeps_moving(const x_display& display, const screen_rect& area, int count) {
    screen_image previous;
    int changes = 0;
    display.grab_until(
        [&](const screen_image& s) {
            if (!previous.empty() && s.differing_pixels(previous, area) > 0) ++changes;
            previous = s;
            return changes >= count;
        },
        60000);
    return changes >= count;
}

int occurrences(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST(RealPause, APauseTapPausesAndASecondResumesWhileNumLockNeverPauses) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start_new_pilot(BRELLIS_PATH)) << run.failure;
    const x_display& display = run.display;
    const screen_rect area = run.area;
    display.key("r");
    ASSERT_TRUE(run.game->wait_for_text("save/player.log", "Resume Profile... 0")) << run.output();
    const screen_rect speed = test_support::hud_speed_read_out(area);
    const auto flying = [&](const screen_image& s) { return test_support::hud_pixels(s, speed) > 10; };
    ASSERT_TRUE(flying(display.grab_until(flying, 90000))) << "never in flight: " << run.output();

    // Num Lock, tapped quickly (and keypad keys, for which xdotool toggles
    // Num Lock): the game goes on.
    display.key("Num_Lock");
    EXPECT_TRUE(keeps_moving(display, area, 4)) << "Num Lock paused the game";

    // Pause, held over a slow frame: the game stops drawing.
    display.press("Pause", 250);
    screen_image paused;
    ASSERT_TRUE(stands_still(display, area, 10, &paused)) << "Pause did not pause the game";
    test_support::keep_screen(paused, "paused.png");
    // The question's line, white on black at the top centre, stays on the frozen screen.
    const screen_rect question{area.x + area.width / 2 - 120, area.y, 240, 20};
    EXPECT_GT(test_support::count_pixels(paused, question, [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; }),
              40)
        << "no question line on the paused screen";

    // A second tap: the game draws again, and that tap asked nothing more.
    display.press("Pause", 250);
    EXPECT_TRUE(keeps_moving(display, area, 4)) << "the second Pause did not resume the game";
    ASSERT_TRUE(run.game->wait_for_text("save/player.log", "Paused: press a key")) << run.dir.read("save/player.log");
    EXPECT_TRUE(keeps_moving(display, area, 2));
    EXPECT_EQ(occurrences(run.dir.read("save/player.log"), "Paused: press a key"), 1)
        << "Num Lock or the resuming tap asked to pause: " << run.dir.read("save/player.log");
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

}  // namespace
