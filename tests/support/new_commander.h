// A commander as a player makes one: the single-player program's NEW GAME,
// the first profile, COMMANDER chosen from the creation panel's list of
// careers, a name typed, and the campaign's first scenario launched from the
// mission console, up to the carrier's bridge. Tests of what a commander
// meets (the carrier's computers, its fighters) start from here, so the
// career, its craft and its crew are the ones the program itself sets up.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace test_support {

// The carrier's bridge in flight: the view's upper part drawn, no front-end
// page over it, and the bridge's panel below the view (window = the program
// window's place on the screen).
bool shows_bridge(const screen_image& s, const screen_rect& window);

// From the start screen of `talvor -w` to the new commander's bridge: its
// screen, or an empty image when a step never showed, `failure` then naming
// the step. Screens are kept under "commander_*.png" with GAME_TEST_SHOTS.
screen_image new_commander_on_bridge(const x_display& display, const screen_rect& window, const std::string& name,
                                     std::string& failure);

// The single-player program on a fresh demo tree under the test's own X
// display, from its start screen to a new commander's bridge.
class new_commander_window {
public:
    // False when Xvfb, the window, the start screen or a step of the
    // commander's making never came; `failure` then says which, with the
    // program's output.
    bool start(const std::string& program) {
        if (!display.ok()) return fail("Xvfb did not start");
        write_demo_data(dir.path());  // a fresh tree: no save folder yet
        game.emplace(program, std::vector<std::string>{"-w", "-nms"}, dir.path());
        window = display.wait_for_window(std::filesystem::path(program).filename().string());
        if (window.empty()) return fail("no window");
        if (!focus_until_start_screen(display, window)) return fail("the start screen never showed");
        area = display.window_rect(window);
        std::string step;
        bridge = new_commander_on_bridge(display, area, "Ada Rhee", step);
        return bridge.empty() ? fail(step) : true;
    }
    std::string output() const { return dir.read("program_output.txt"); }

    x_display display;
    ScratchDir dir;
    std::optional<RunningProgram> game;
    std::string window;
    screen_rect area;
    screen_image bridge;
    std::string failure;

private:
    bool fail(const std::string& why) {
        failure = why + ": " + output();
        return false;
    }
};

}  // namespace test_support
