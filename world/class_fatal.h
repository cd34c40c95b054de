// The class database's fatal exit: the message through `fatal_error`, then
// the game's shut-down, then the exit with the code that the failure names.
#pragma once

[[noreturn]] void class_fatal(int exit_code, const char* format, ...) __attribute__((format(printf, 2, 3)));
