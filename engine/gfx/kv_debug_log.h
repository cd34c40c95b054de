// The engine layers' log (graphics, models, effects). The game discards engine
// messages: callers hand their text here and carry on with their own fallback,
// so nothing reaches the user or a file. A sink may be installed to see them
// (tests, or a developer tracing the engine); none is installed by the game.
#pragma once

class kvDebugLog {
public:
    using Sink = void (*)(const char* text);

    kvDebugLog() = default;
    ~kvDebugLog() = default;

    void Print(const char* text);
    void PrintPair(const char* first, const char* second);
    void PrintInt(const char* text, int value);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Null (the default) drops every message.
    void SetSink(Sink sink) { sink_ = sink; }

private:
    Sink sink_ = nullptr;
};

extern kvDebugLog g_kv_debug_log;
