/*
 * Reports fatal errors in a message box and a log file, and ends the program where asked.
 * fatal_error returns to its caller, while fatal_shutdown_exit and fatal_out_of_memory run the
 * shutdown hook and exit. Both hooks are optional and skipped while null.
 */
#include "shell/fatal_error.h"

#include <cstdio>
#include <cstdlib>

#include "platform/message_box.h"
#include "shell/debug_log.h"

namespace {
void (*g_raise_window)() = nullptr;
void (*g_game_shutdown)() = nullptr;
}  // namespace

void fatal_set_window_hook(void (*raise_window)()) { g_raise_window = raise_window; }
void fatal_set_shutdown_hook(void (*game_shutdown)()) { g_game_shutdown = game_shutdown; }

void fatal_error_log(const char* text) {
    // Mode "w" leaves only the latest error in the file; if it cannot be opened, the text is
    // dropped silently.
    if (FILE* log = std::fopen(kFatalErrorLog, "w")) {
        std::fprintf(log, "Game terminated due to FATAL error:\n%s\n", text);
        std::fclose(log);
    }
}

void fatal_error(const char* text) {
    if (g_raise_window) g_raise_window();
    platform::message_box("FATAL ERROR:", text);
    fatal_error_log(text);
}

void fatal_error_with_reason(const char* game_line, const char* file, const std::string& why) {
    const std::string text = std::string(game_line) + "\n" + file + ": " + why;
    fatal_error(text.c_str());
}

void fatal_shutdown_exit(int code) {
    if (g_game_shutdown) g_game_shutdown();
    std::exit(code);
}

void fatal_out_of_memory(const char* source, int line) {
    if (g_game_shutdown) g_game_shutdown();
    debug_log_printf("Memory allocation failed at %s, line %d\n", source, line);
    // A fixed stack buffer needs no heap memory for the message; longer text is cut to 511
    // characters.
    char text[512];
    std::snprintf(text, sizeof text, "Memory allocation failed at %s, line %d", source, line);
    fatal_error(text);
    std::exit(10);
}
