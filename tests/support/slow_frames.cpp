/*
 * Takes a test from a running flight to the same program started afresh with its renderer held to
 * one thread. The first function leaves the flight, checks the start screen and clicks the quit
 * entry; the second starts the program, waits for its window and presses R. Both stop at the first
 * step that fails and leave its name in `failure`.
 */
#include "tests/support/slow_frames.h"

#include "tests/support/demo/demo_screens.h"
#include "tests/support/scoped_env.h"

namespace test_support {

bool leave_flight_and_quit(const x_display& display, const screen_rect& window, RunningProgram& game,
                           std::string& failure) {
    const screen_image back = leave_flight(display, window);
    keep_screen(back, "slow_frames_left_flight.png");
    if (!shows_start_screen(back, window)) {
        failure = "the start screen after the flight";
        return false;
    }
    const DemoMenuEntry& quit = kDemoMenuEntries[5];
    // Entry coordinates are relative to the window, so the window's origin is added to the entry's
    // midpoint.
    display.short_click(window.x + (quit.x1 + quit.x2) / 2, window.y + (quit.y1 + quit.y2) / 2);
    if (game.wait(60000) != 0) {
        failure = "QUIT: " + game.ending();
        return false;
    }
    return true;
}

bool resume_drawing_on_one_thread(const x_display& display, std::optional<RunningProgram>& game,
                                  const std::string& program, const std::vector<std::string>& args,
                                  const std::filesystem::path& dir, screen_rect& window, std::string& failure) {
    {
        // The inner braces end this object's scope once the program has been started, before the
        // waiting begins.
        const scoped_env one_thread("LP_NUM_THREADS", "0");
        game.emplace(program, args, dir);
    }
    const std::string id = display.wait_for_window(std::filesystem::path(program).filename().string());
    if (id.empty()) {
        failure = "no window on the second start";
        return false;
    }
    if (!focus_until_start_screen(display, id)) {
        failure = "the start screen never showed on the second start";
        return false;
    }
    // Must be filled before the key is pressed: `gone` holds `window` by reference and reads it on
    // each check.
    window = display.window_rect(id);
    const auto gone = [&](const screen_image& s) { return !shows_start_screen(s, window); };
    if (!gone(display.act_until([&] { display.key("r"); }, gone, 20000))) {
        failure = "R did not resume the slot";
        return false;
    }
    return true;
}

}  // namespace test_support
