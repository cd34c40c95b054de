/*
 * Presses and releases one key in a loop on a worker thread until told to stop, counting the
 * finished presses.
 */
#include "tests/support/key_repeater.h"

#include <chrono>

namespace test_support {

// The display is held by reference and must outlive the thread; the key's name is moved into it.
key_repeater::key_repeater(const x_display& display, std::string keysym, int hold_ms, int gap_ms)
    : thread_([this, &display, keysym = std::move(keysym), hold_ms, gap_ms] {
          while (running_) {
              display.key_down(keysym);
              std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
              display.key_up(keysym);
              ++presses_;
              std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
          }
      }) {}

key_repeater::~key_repeater() { stop(); }

int key_repeater::stop() {
    // The flag is read only between rounds, so the join can wait a full hold and gap, but the key
    // is up by then.
    running_ = false;
    if (thread_.joinable()) thread_.join();
    return presses_;
}

}  // namespace test_support
