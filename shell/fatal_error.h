// Fatal errors: a topmost message box and "FatalError.log"; the caller picks
// the exit code. Running out of memory is the one path that exits by itself.
#pragma once
#include <string>

inline constexpr const char* kFatalErrorLog = "FatalError.log";

// Shows the text and rewrites "FatalError.log" with it; returns to the caller.
void fatal_error(const char* text);
// A damaged data file: the game's own line, then "<file>: <why>" on a line of
// its own, shown and logged as fatal_error does.
void fatal_error_with_reason(const char* game_line, const char* file, const std::string& why);

// Rewrites "FatalError.log" with the text, for a failure that shows its own box.
void fatal_error_log(const char* text);
// Shuts the game down and exits with the code.
[[noreturn]] void fatal_shutdown_exit(int code);

// Shuts the game down, reports "Memory allocation failed at %s, line %d" and exits with 10.
[[noreturn]] void fatal_out_of_memory(const char* source, int line);

// Hooks that the program shell installs at start-up: bring the main window to
// the front before the box shows, and shut the game down before an exit.
void fatal_set_window_hook(void (*raise_window)());
void fatal_set_shutdown_hook(void (*game_shutdown)());
