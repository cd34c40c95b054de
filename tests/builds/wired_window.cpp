/*
 * Raises and removes a real game window inside the test process: open() sets the run mode and
 * creates the window before it installs the wiring, and close() shuts the game down while that
 * wiring still stands.
 */
#include "tests/builds/wired_window.h"

#include "platform/window.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/run_mode.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/next_game.h"

namespace test_support {

bool wired_window::open(const char* title, std::string* reason) {
    // The program takes its directory as it starts; an earlier test's is gone.
    game_directory_reset_for_tests();
    program_configure("-w");
    int w = 0, h = 0;
    program_window_size(&w, &h);
    // On failure neither window_ready nor the wiring has been set.
    if (!platform::window_create(title, w, h, full_screen, true, reason)) return false;
    platform::window_client_size(&client_width, &client_height);
    message_pump_reset();
    window_ready = true;
    wiring_.emplace();
    return true;
}

void wired_window::close() {
    game_shutdown();
    window_cleanup();
    platform::window_destroy();
    forget_the_ended_game();
    wiring_.reset();
}

}  // namespace test_support
