/*
 * Splits minutes into days, hours and minutes: 1505 prints as 001:01:05 before the suffix.
 */
#include "builds/talvor/hud_clock_text.h"

#include <cstdio>

void hud_clock_text(char* buffer, size_t size, int minutes, const char* suffix) {
    const int hours = minutes / 60;
    std::snprintf(buffer, size, "%03d:%02d:%02d %s", hours / 24, hours % 24, minutes % 60, suffix ? suffix : "");
}
