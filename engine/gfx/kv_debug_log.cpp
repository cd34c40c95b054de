/*
 * Builds each message as one complete string and passes it to the installed sink in a single call,
 * treating null text as empty.
 */
#include "engine/gfx/kv_debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

kvDebugLog g_kv_debug_log;

void kvDebugLog::Print(const char* text) {
    if (sink_) sink_(text ? text : "");
}

void kvDebugLog::PrintPair(const char* first, const char* second) {
    if (!sink_) return;
    std::string line = first ? first : "";
    line += second ? second : "";
    sink_(line.c_str());
}

void kvDebugLog::PrintInt(const char* text, int value) {
    if (!sink_) return;
    std::string line = text ? text : "";
    line += std::to_string(value);
    sink_(line.c_str());
}

void kvDebugLog::Printf(const char* format, ...) {
    if (!sink_ || !format) return;
    // Longer output is cut to 1023 characters plus the terminator.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    sink_(buffer);
}
