// The start screen's options page as a player uses it: OPTIONS clicked, a
// row's value stepped on with its forward arrow, APPLY held until the
// settings file says it saved, DONE, and the start screen back.
#pragma once
#include <functional>
#include <string>

#include "tests/support/x_display.h"

namespace test_support {

// The row's value stepped on `steps` times (each click again while the value
// has not changed: a click can be lost on a busy machine), then applied;
// `saved` reads the settings file. False when a step never showed,
// `failure` then naming it (window = the program window's place).
bool option_stepped_and_applied(const x_display& display, const screen_rect& window, int row, int steps,
                                const std::function<bool()>& saved, std::string& failure);

}  // namespace test_support
