/*
 * Takes a program from its command line to its exit code. program_main joins the arguments, lets
 * program_configure settle the run-mode flags and the configuration, opens a window unless the
 * console is used, runs the game and then tears down. Later steps read globals that earlier ones
 * set, so the order counts: the parsed flags choose the log and configuration names, and
 * full_screen shapes the window.
 */
#include "shell/program_entry.h"

#include <cstdio>
#include <string>

#include "platform/file_ops.h"
#include "platform/window.h"
#include "shell/command_line.h"
#include "shell/config/customized_config.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/files/file_signature.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "shell/window_proc.h"

// A program with its own parser or file fills this in before program_main, since program_configure
// reads it there.
program_entry_variant program_variant;

namespace {

void raise_main_window() { platform::window_raise(); }

}  // namespace

void program_configure(const char* command_line) {
    std::remove(kFatalErrorLog);
    if (program_variant.parse_command_line)
        program_variant.parse_command_line(command_line);
    else
        command_line_parse(command_line);

    if (command_line_chat_logging()) {
        // Needs the parsed flags: a client writes mpchatclient.log, any other run
        // mpchatserver.log.
        const std::string name = std::string("mpchat") + (mp_client ? "client.log" : "server.log");
        chat_log = std::fopen(name.c_str(), "w+");
        // Unbuffered, so a line reaches the file even if the program dies right after writing it.
        if (chat_log) std::setvbuf(chat_log, nullptr, _IONBF, 0);
    }
    config_file_name = program_variant.config_file ? program_variant.config_file
                       : server_mode                ? "game_configMP.ini"
                                                    : "game_config.ini";
    g_config.BuildDefaults(config_file_name);
    command_line_hidden_option(g_config.GetCombatOverrideDigest());
    if (const char* salt = g_config.GetString("SignatureSalt"); salt && !set_signature_salt(salt))
        debug_log_printf("SignatureSalt is not 17 printable characters; the built-in salt stays\n");

    if (connect_given) {
        connect_address_finish();
        // Holds the longest address, 1023 characters, with a colon, an int of up to 11 characters
        // and the terminator: 1036 of 1039 bytes.
        char text[kConnectAddressMax + 16];
        std::snprintf(text, sizeof text, "%s:%d", connect_address, connect_port);
        g_config.SetMPLastServerAddress(text);
        g_config.Save();
    }
    full_screen = window_mode == 0;
}

void program_window_size(int* width, int* height) {
    *width = 1024;
    *height = 768;
    // A size that names no window keeps the default rather than failing the start.
    resolution_setting(width, height);
}

int program_main(int argc, const char* const* argv) {
    const std::string line = command_line_join(argc, argv);
    program_configure(line.c_str());

    window_input_reset();
    char title[128];
    std::snprintf(title, sizeof title, "%s %s(Version %s)", kGameTitle, "", kGameVersion);
    int width = 0, height = 0;
    program_window_size(&width, &height);

    fatal_set_window_hook(raise_main_window);
    fatal_set_shutdown_hook(game_shutdown);
    set_window_destroy_handler(window_cleanup);
    // A stop signal closes the game cleanly from the start, before a window
    // (and the library that would take the signals over) exists.
    platform::window_close_on_signals();
    // With the console there is no window, and the client size keeps its earlier value.
    if (!console_device) {
        std::string reason;
        if (!platform::window_create(title, width, height, full_screen, true, &reason)) {
            std::fprintf(stderr, "%s: %s\n", title, reason.c_str());
            return -2;
        }
        platform::window_client_size(&client_width, &client_height);
    }
    pump_messages();

    window_ready = true;
    game_time_ms();
    run_game();

    window_ready = false;
    if (shell_seams.launcher_detach) shell_seams.launcher_detach();
    // Posted before the last pump_messages, so that this pump finds the quit waiting.
    post_quit_message(0);
    window_cleanup();
    pump_messages();
    return 0;
}
