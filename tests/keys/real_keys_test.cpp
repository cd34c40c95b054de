// The real program under Xvfb: a saved game resumed into flight, keys sent
// as real X key events (xdotool) through the window, the target keys' effect
// read from the player's message log (nothing else of the craft shows outside
// the program before the HUD draws), and the quit key ending the program.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/demo_game_window.h"

namespace {

// A new pilot's saved game resumed with "r" up to the HUD's speed read-out:
// the launch's arrival holds the controls for a while after the mission's
// first message, so the player waits for it.
void resume_new_pilot_to_flight(test_support::demo_game_window& run) {
    ASSERT_TRUE(run.start_new_pilot(BRELLIS_PATH)) << run.failure;
    run.display.key("r");
    ASSERT_TRUE(run.game->wait_for_text("save/player.log", "Resume Profile... 0")) << run.output();
    const auto flying = [&](const test_support::screen_image& s) { return test_support::new_pilot_flying(s, run.area); };
    ASSERT_TRUE(flying(run.display.grab_until(flying, 90000))) << "never in flight: " << run.output();
}

TEST(RealKeys, TargetKeysActInFlightAndTheQuitKeyEndsTheProgram) {
    // A new pilot's first mission, saved as the player left it: its practice
    // drone holds station dead ahead, the nearest enemy, while the demo
    // battle's raiders are far off.
    test_support::demo_game_window run;
    ASSERT_NO_FATAL_FAILURE(resume_new_pilot_to_flight(run));
    const test_support::x_display& display = run.display;
    const test_support::screen_rect area = run.area;

    // The nearest enemy becomes the target (K); P puts it on the priority
    // list, which the crew announces once it has one. A player tries again
    // while the enemy is still beyond the sensors.
    bool added = false;
    for (int attempt = 0; attempt < 6 && !added; ++attempt) {
        display.key("k");
        display.key("p");
        added = run.game->wait_for_text("save/player.log", "Priority target added.", 10000);
    }
    EXPECT_TRUE(added) << run.dir.read("save/player.log");

    // Alt+Q asks, Y answers: back to the start screen, whose Esc quits (the
    // question waits behind the crew's announcement of the priority target).
    // (The sky box lights the flight view's corners too: the menu bar tells.)
    ASSERT_TRUE(test_support::shows_start_screen(test_support::leave_flight(display, area), area))
        << "not back at the start screen";
    display.key("Escape");
    EXPECT_EQ(run.game->wait(60000), 0) << run.output();
}

TEST(RealKeys, TheQuitQuestionShowsAtTheTopWhileItWaitsForItsAnswer) {
    test_support::demo_game_window run;
    ASSERT_NO_FATAL_FAILURE(resume_new_pilot_to_flight(run));
    const test_support::x_display& display = run.display;
    const test_support::screen_rect area = run.area;

    // The crew's line strip across the top: the question stands there in
    // white on a black box, blinking, until Y or N answers it.
    const test_support::screen_rect strip{area.x + 312, area.y, 400, 20};
    const auto asked = [&](const test_support::screen_image& s) {
        return s.pixels_near(strip, 0xffffff, 20) > 100 && s.pixels_near(strip, 0x000000, 20) > 800;
    };
    ASSERT_FALSE(asked(display.grab())) << "a question showed before Alt+Q";
    display.press("alt+q", 100);
    const test_support::screen_image question = display.grab_until(asked, 30000);
    test_support::keep_screen(question, "quit_question.png");
    EXPECT_TRUE(asked(question)) << "Alt+Q's question never showed";
    ASSERT_TRUE(test_support::shows_start_screen(test_support::leave_flight(display, area), area))
        << "not back at the start screen";
}

}  // namespace
