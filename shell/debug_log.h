// The optional debug log: "server_debug.log" or "client_debug.log", unbuffered,
// rotated to the first free "%s%d.log" once it passes 25 MiB.
#pragma once
#include <cstdio>

extern FILE* debug_log;   // none unless "-l" asked for it or a dedicated server runs
extern int debug_level;   // detail gate: writers test > 0 ... > 4

// A program's own base name of the log; none: by the run mode.
extern const char* debug_log_base_name;

inline constexpr long kDebugLogRotateBytes = 26214400;

// Opens the log when none is open and rotates it when it has grown past the limit.
void debug_log_open();
// Closes the log (game shut-down).
void debug_log_close();
// Writes a line when the log is open.
void debug_log_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Forgets the rotation number found by the first open (tests start afresh).
void debug_log_reset_for_tests();
