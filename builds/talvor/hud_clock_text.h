// The single-player status panel's timers: game minutes as days, hours and
// minutes with a suffix.
#pragma once
#include <cstddef>

// "%03d:%02d:%02d %s" of days, hours and minutes of the minute count.
void hud_clock_text(char* buffer, size_t size, int minutes, const char* suffix);
