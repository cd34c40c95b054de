// A key pressed over and over on a thread of its own while the test reads the
// screen: on a loaded machine a screen grab takes long enough that a sight
// lasting a second or two (an explosion's flare) falls between the presses
// and grabs of one thread.
#pragma once
#include <atomic>
#include <string>
#include <thread>

#include "tests/support/x_display.h"

namespace test_support {

class key_repeater {
public:
    // Each press is held for a few frames, as the gun reads its key held.
    key_repeater(const x_display& display, std::string keysym, int hold_ms = 300, int gap_ms = 300);
    ~key_repeater();
    key_repeater(const key_repeater&) = delete;
    key_repeater& operator=(const key_repeater&) = delete;

    // Ends the presses with the key up; the number of presses made.
    int stop();

private:
    std::atomic<bool> running_{true};
    std::atomic<int> presses_{0};
    std::thread thread_;
};

}  // namespace test_support
