// A slow machine's frames for the step of a journey that needs them: the
// software renderer drawing on one thread, as a weak graphics card draws,
// brings frames several hundred ms apart, where a person's short tap or
// click can go down and up between two of them. The journey up to that step
// runs at the machine's own pace; the player then leaves the flight (the
// profile's slot saved), quits, and starts the program again on the slow
// renderer to resume the slot.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/x_display.h"

namespace test_support {

// Alt+Q, Y: out of the flight to the start screen, which saves the
// profile's slot, then QUIT: true once the program has ended by itself with
// 0; `failure` otherwise names the step.
bool leave_flight_and_quit(const x_display& display, const screen_rect& window, RunningProgram& game,
                           std::string& failure);

// The program started again in dir with the software renderer on one
// thread, up to its start screen, focused, and R pressed until the start
// screen has gone: the resumed slot is loading. Its window's place in
// `window`; false when a step never showed, `failure` then naming it.
bool resume_drawing_on_one_thread(const x_display& display, std::optional<RunningProgram>& game,
                                  const std::string& program, const std::vector<std::string>& args,
                                  const std::filesystem::path& dir, screen_rect& window, std::string& failure);

}  // namespace test_support
