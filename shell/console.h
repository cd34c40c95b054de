// The dedicated server's text console ("-console"): each line goes to stdout
// and into a ring of the newest 16384 lines.
#pragma once
#include <string>

inline constexpr int kConsoleLines = 16384;

// Appends a line; nothing without the console device.
void console_print(const char* text);
// The line that is index lines from the oldest kept one; none past the end.
const char* console_line(int index);
int console_line_count();
void console_clear();
