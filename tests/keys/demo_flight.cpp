/*
 * Runs a whole program session inside the test process, on demo data in a scratch directory and a
 * clock stepped by hand. fly() sets up the window and the career, then puts wrappers around frame
 * upkeep, crew messages and key commands, and hands control to the session loop until a script
 * returns false or the program ends the session itself. The wrappers are plain functions without
 * captures, so they reach the flight through one shared pointer: only one flight can run at a
 * time.
 */
#include "tests/keys/demo_flight.h"

#include <cstring>

#include "builds/install_subsystems.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "player/texts/chat_log.h"
#include "player/texts/crew_speech.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/demo/demo_career.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/next_game.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sdl_key_events.h"
#include "world/seams.h"

namespace test_support {

namespace {

// The wrapped functions are kept here so that each wrapper can still call the real one. The two
// counters can drift apart, since upkeep also runs in frames where the key commands do not.
struct session_hooks {
    platform::ManualClock* clock = nullptr;
    void (*upkeep)(int) = nullptr;
    void (*real_keys)() = nullptr;
    void (*real_post)(int, const char*, const char*, int, int, int) = nullptr;
    const demo_flight::step* script = nullptr;
    const demo_flight::step* every_frame = nullptr;
    int calls = 0;
    int frames = 0;
};
session_hooks* hooks = nullptr;

}  // namespace

// The list outlives the flight and is emptied as the next one starts, so a test can still read it
// after fly() returns.
std::vector<std::string>& demo_flight::messages() {
    static std::vector<std::string> m;
    return m;
}

bool demo_flight::said(const std::string& text) {
    for (const std::string& m : messages())
        if (m == text) return true;
    return false;
}

void demo_flight::key(SDL_Scancode sc, bool down) { test_support::push_key_event(sc, down); }

void demo_flight::tap(SDL_Scancode sc) {
    key(sc, true);
    key(sc, false);
}

void demo_flight::text(const char* typed) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(platform::window_handle()));
    // The event starts zeroed and the copy stops one byte short, so the text stays terminated;
    // anything longer is cut.
    std::strncpy(e.text.text, typed, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

int demo_flight::fly(const char* asset_class, const step& script, const char* command_line) {
    ScratchDir dir;
    game_directory_reset_for_tests();
    write_demo_data(dir.path());
    write_server_setup(dir.path(), 0);  // the scenario's mission file
    if (tree) tree(dir.path());
    const program_entry_variant variant = program_variant;
    if (single_player) install_single_player();
    program_configure(command_line);
    std::string reason;
    // Without a window nothing has been hooked yet, so only the program variant needs putting
    // back.
    if (!platform::window_create("keys", 800, 600, false, true, &reason)) {
        program_variant = variant;
        return -1;
    }
    platform::window_client_size(&client_width, &client_height);
    message_pump_reset();
    window_input_reset();
    // A new window has the keyboard; nothing of an earlier session waits.
    focus_lost = false;
    pending_question = 0;
    chat_log_clear();
    window_ready = true;
    platform::ManualClock clock(1000);
    session_hooks h;
    h.clock = &clock;
    h.script = &script;
    if (every_frame) h.every_frame = &every_frame;
    hooks = &h;
    messages().clear();
    int result = -1;
    {
        installed_wiring wiring;
        if (single_player) install_single_player();
        init();
        player_state& p = *g_player_state;
        // The career is filled in first, so that the choices below overwrite its values.
        test_support::set_demo_carrier_career(p);
        std::strcpy(p.AssetModel, asset_class);
        if (scenario) std::strcpy(p.ScenarioFile, scenario);
        if (dock_location) std::snprintf(p.DockLocation, sizeof p.DockLocation, "%s", dock_location);
        screen_id = kScreenInFlight;
        // Time runs every frame, also while the arrival sequence holds the controls.
        h.upkeep = shell_seams.frame_upkeep;
        // Twenty frames make one second of game time, so 100 frames last five. A script's false
        // sets the result only while it is still 0, which keeps a result the program reached
        // itself, such as 2.
        shell_seams.frame_upkeep = [](int frame_ms) {
            hooks->clock->advance(50);
            if (hooks->upkeep) hooks->upkeep(frame_ms);
            if (hooks->every_frame && session_result == 0 && !(*hooks->every_frame)(++hooks->frames)) session_result = 1;
        };
        h.real_post = seam_crew_message_post;
        seam_crew_message_post = [](int speaker, const char* text, const char* voice, int delay, int colour, int code) {
            messages().push_back(text ? text : "");
            hooks->real_post(speaker, text, voice, delay, colour, code);
        };
        h.real_keys = shell_seams.key_commands;
        // The real commands go first: keys sent in call 5 show their effect in call 6 at the
        // earliest.
        shell_seams.key_commands = [] {
            hooks->real_keys();
            if (session_result == 0 && !(*hooks->script)(++hooks->calls)) session_result = 1;
        };
        result = session_loop();
        // Shut-down runs inside the block, while the wiring and the window still exist.
        shell_seams.world_reset();
        game_shutdown();
        window_cleanup();
    }
    platform::window_destroy();
    forget_the_ended_game();
    debug_log_reset_for_tests();
    program_variant = variant;
    hooks = nullptr;
    return result;
}

}  // namespace test_support
