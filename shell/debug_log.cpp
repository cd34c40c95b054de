/*
 * Keeps one current log file and moves it aside under a number when it grows too large. Rotation
 * happens only inside debug_log_open, so that must be called again while the log is open;
 * debug_log_printf never checks the size.
 */
#include "shell/debug_log.h"

#include <cstdarg>
#include <string>

#include "platform/file_ops.h"
#include "shell/run_mode.h"

FILE* debug_log = nullptr;
int debug_level = 0;
const char* debug_log_base_name = nullptr;

namespace {

// -1 means not searched yet. The first open probes for a free number: with client_debug0.log and
// client_debug1.log present it gives 2, and later rotations just count up.
int g_next_rotation = -1;

std::string base_name() {
    if (debug_log_base_name) return debug_log_base_name;
    return server_mode ? "server_debug" : "client_debug";
}

std::string numbered_name(const std::string& base, int n) { return base + std::to_string(n) + ".log"; }

}  // namespace

void debug_log_open() {
    const std::string base = base_name();
    if (g_next_rotation < 0) {
        int n = 0;
        while (platform::file_exists(numbered_name(base, n))) ++n;
        g_next_rotation = n;
    }
    const std::string current = base + ".log";
    bool keep_content = false;
    if (debug_log && std::ftell(debug_log) > kDebugLogRotateBytes) {
        std::fclose(debug_log);
        debug_log = nullptr;
        if (platform::file_rename(current, numbered_name(base, g_next_rotation)))
            ++g_next_rotation;
        else
            keep_content = true;  // a failed rename must not empty the full log
    }
    // Unless a rename failed, "w+" empties an existing file of the current name.
    if (!debug_log) {
        debug_log = std::fopen(current.c_str(), keep_content ? "a+" : "w+");
        if (debug_log) std::setvbuf(debug_log, nullptr, _IONBF, 0);
    }
}

void debug_log_close() {
    if (debug_log) std::fclose(debug_log);
    debug_log = nullptr;
}

void debug_log_printf(const char* format, ...) {
    if (!debug_log) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(debug_log, format, args);
    va_end(args);
}

void debug_log_reset_for_tests() {
    debug_log_close();
    g_next_rotation = -1;
    debug_level = 0;
}
