/*
 * Prints console lines to stdout and keeps the newest ones in a ring that console_line reads by
 * age. g_start is the slot of the oldest line and g_count the number kept.
 */
#include "shell/console.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "shell/message_pump.h"
#include "shell/run_mode.h"

namespace {

std::vector<std::string> g_lines;  // allocated on first use
int g_start = 0;
int g_count = 0;

}  // namespace

void console_print(const char* text) {
    if (!console_device || !text) return;
    if (g_lines.empty()) g_lines.resize(kConsoleLines);
    // Once full, the oldest slot is reused: with g_start 0, slot 0 is overwritten and index 0 then
    // means slot 1.
    if (g_count == kConsoleLines) {
        g_lines[g_start] = text;  // the oldest line gives way
        g_start = (g_start + 1) % kConsoleLines;
    } else {
        g_lines[(g_start + g_count) % kConsoleLines] = text;
        ++g_count;
    }
    std::fputs(text, stdout);
    if (!*text || text[std::char_traits<char>::length(text) - 1] != '\n') std::fputc('\n', stdout);
    std::fflush(stdout);
    pump_messages();
}

const char* console_line(int index) {
    if (index < 0 || index >= g_count) return nullptr;
    return g_lines[(g_start + index) % kConsoleLines].c_str();
}

int console_line_count() { return g_count; }

void console_clear() {
    g_lines.clear();
    g_start = g_count = 0;
}
