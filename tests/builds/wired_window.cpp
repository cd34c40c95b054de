#include "tests/builds/wired_window.h"

#include "engine/gfx/model_preloader.h"
#include "platform/window.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/run_mode.h"
#include "shell/startup.h"
#include "shell/window_proc.h"

namespace test_support {

bool wired_window::open(const char* title, std::string* reason) {
    // The program takes its directory as it starts; an earlier test's is gone.
    game_directory_reset_for_tests();
    program_configure("-w");
    int w = 0, h = 0;
    program_window_size(&w, &h);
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
    game_shutdown_reset_for_tests();
    // The next game's device loads the models again, as a program's first does.
    gfx_model_preloader().reset();
    game_clocks_reset();
    wiring_.reset();
}

}  // namespace test_support
