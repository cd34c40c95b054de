#include "tests/builds/demo_session.h"

#include <string>

#include "platform/window.h"
#include "player/player_state.h"
#include "shell/message_pump.h"
#include "shell/msgtree.h"
#include "shell/program_entry.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/demo/demo_career.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/next_game.h"
#include "tests/support/writers/ini_writer.h"

namespace test_support {

namespace {

// The session loop calls plain function pointers: the open session is reached
// through these.
struct flight_hooks {
    platform::ManualClock* clock = nullptr;
    int frame_ms = 50;
    void (*upkeep)(int) = nullptr;
    void (*keys)() = nullptr;
    const demo_session::step* step = nullptr;
    int calls = 0;
};
flight_hooks hooks;

}  // namespace

demo_session::~demo_session() { close(); }

demo_session::options demo_session::on_the_bridge(const char* title) {
    options o;
    o.title = title;
    o.before_flight = [](player_state& p) { set_demo_bridge_career(p); };
    return o;
}

demo_session::options demo_session::small_keyed(const char* title, int frame_ms) {
    options o;
    o.title = title;
    o.width = 320;
    o.height = 240;
    o.frame_ms = frame_ms;
    o.keys = true;
    o.settings = {{"HDRLighting", "false"}, {"PteCloudPlane", "false"}, {"WaterReflection", "OFF"}};
    return o;
}

bool demo_session::open(const options& o) {
    // The program takes its directory as it starts; an earlier session's is gone.
    game_directory_reset_for_tests();
    write_demo_data(dir.path());
    write_server_setup(dir.path(), 0);  // the scenario's mission file
    // The device takes the resolution setting's size, not the window's: the
    // session's size is the player's setting, as the options page saves it.
    IniWriter config;
    config.section("config").key("Resolution", std::to_string(o.width) + "x" + std::to_string(o.height));
    for (const auto& [key, value] : o.settings) config.key(key, value);
    config.write(dir.path() / "game_configMP.ini");
    if (o.files) o.files(dir);
    program_configure("-w");
    std::string reason;
    if (!platform::window_create(o.title, o.width, o.height, false, true, &reason)) {
        ADD_FAILURE() << reason;
        return false;
    }
    open_ = true;
    platform::window_client_size(&client_width, &client_height);
    message_pump_reset();
    window_ready = true;
    wiring_.emplace();
    if (o.language) {
        msgtree_reset();
        msgtree_init();
        if (shell_seams.hot_zones_translate) shell_seams.hot_zones_translate();
    }
    init();
    if (!g_player_state) {
        ADD_FAILURE() << "the programs' start made no player record";
        return false;
    }
    set_demo_carrier_career(*g_player_state);
    if (o.before_flight) o.before_flight(*g_player_state);
    screen_id = kScreenInFlight;
    // Time runs every frame, also while the arrival sequence holds the
    // controls (and with them the key commands).
    hooks = {};
    hooks.clock = &clock;
    hooks.frame_ms = o.frame_ms;
    if (o.keys) hooks.keys = shell_seams.key_commands;
    hooks.upkeep = shell_seams.frame_upkeep;
    shell_seams.frame_upkeep = [](int frame_ms) {
        hooks.clock->advance(hooks.frame_ms);
        if (hooks.upkeep) hooks.upkeep(frame_ms);
    };
    return true;
}

int demo_session::fly(const step& s) {
    hooks.step = &s;
    hooks.calls = 0;
    shell_seams.key_commands = [] {
        if (hooks.keys) hooks.keys();
        if (session_result == 0 && !(*hooks.step)(++hooks.calls)) session_result = 1;
    };
    const int result = session_loop();
    hooks.step = nullptr;
    return result;
}

int demo_session::fly_frames(int frames) {
    return fly([frames](int call) { return call < frames; });
}

void demo_session::close() {
    if (!open_) return;
    open_ = false;
    shell_seams.world_reset();
    game_shutdown();
    window_cleanup();
    wiring_.reset();
    platform::window_destroy();
    forget_the_ended_game();
    msgtree_reset();
    hooks = {};
}

}  // namespace test_support
