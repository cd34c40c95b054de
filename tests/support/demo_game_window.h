// The opening of the real-program screen tests: the windowed program on the
// demo tree, started under the test's own X display and waited for until its
// start screen shows, its window focused, with a saved game: one a player made
// (a new pilot's), or the demo's slot written for scenes a new player cannot
// reach yet; or a new pilot made on the way to Terra's surface. The test then
// presses the keys a player would ("r" resumes the game).
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_saved_slot.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/new_pilot.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace test_support {

class demo_game_window {
public:
    using slot_change = std::function<void(player_state&)>;

    // The display's keys repeat after that delay (x_display's).
    explicit demo_game_window(int repeat_delay_ms = 30000) : display(1024, 768, repeat_delay_ms) {}

    // False when Xvfb, the program's window or its start screen never came;
    // `failure` then says which, with the program's output.
    // tree changes the written demo tree before the program starts.
    bool start(const std::string& program, const slot_change& slot = {},
               const std::vector<std::string>& args = {"-w", "-nms"},
               const std::function<void(ScratchDir&)>& tree = {}) {
        if (!display.ok()) return fail("Xvfb did not start");
        write_demo_data(dir.path());
        write_demo_saved_slot(slot);
        if (tree) tree(dir);
        return open(program, args);
    }
    // The program on a fresh demo tree, where a player makes a new pilot,
    // flies and leaves the flight: back at the start screen with the slot the
    // program saved, which the test resumes with "r" as the player would.
    bool start_new_pilot(const std::string& program) {
        if (!display.ok()) return fail("Xvfb did not start");
        write_demo_data(dir.path());  // a fresh tree: no save folder yet
        if (!open(program, {"-w", "-nms"})) return false;
        std::string step;
        return new_pilot_saved(display, area, "Kira Voss", step) ? true : fail(step);
    }
    // The program on a fresh demo tree (`tree` changes it first), where a
    // player makes a new pilot whose start region is Terra's surface: NEW
    // GAME, Terra picked, a name typed, YES. The test waits for the flight.
    // `first` is what the player does on the start screen before, false (with
    // the step that failed) when it could not be done.
    bool start_new_pilot_on_terra(const std::string& program, const std::function<void(ScratchDir&)>& tree = {},
                                  const std::function<bool(std::string& step)>& first = {}) {
        if (!display.ok()) return fail("Xvfb did not start");
        write_demo_data(dir.path());
        if (tree) tree(dir);
        if (!open(program, {"-w", "-nms"})) return false;
        std::string step;
        if (first && !first(step)) return fail(step);
        return new_pilot_on_terra_confirmed(display, area, "Terra Ace", step) ? true : fail(step);
    }
    std::string output() const { return dir.read("program_output.txt"); }
    // R on the start screen resumes the slot: true once the HUD's speed
    // read-out shows the forward view.
    bool resume_into_forward_view(int wait_ms = 90000) const {
        const screen_rect speed = hud_speed_read_out(area);
        display.key("r");
        const auto flying = [&](const screen_image& s) { return hud_pixels(s, speed) > 10; };
        return flying(display.grab_until(flying, wait_ms));
    }

    x_display display;
    ScratchDir dir;
    std::optional<RunningProgram> game;
    std::string window;
    screen_rect area;
    std::string failure;

private:
    // The program on the tree as written, up to its start screen, focused.
    bool open(const std::string& program, const std::vector<std::string>& args) {
        game.emplace(program, args, dir.path());
        window = display.wait_for_window(std::filesystem::path(program).filename().string());
        if (window.empty()) return fail("no window");
        if (!focus_until_start_screen(display, window)) return fail("the start screen never showed");
        area = display.window_rect(window);
        return true;
    }
    bool fail(const std::string& why) {
        failure = why + ": " + output();
        return false;
    }
};

}  // namespace test_support
