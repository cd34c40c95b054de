// Texts of the game clock. Game time counts minutes from 01/01/3000 00:00.
#pragma once
#include <cstdint>

// "%02d/%02d/%04d %02d:%02d" (month, day, year, hour, minute) in a static
// buffer that the next call overwrites.
const char* format_minutes_datetime(int32_t minutes);
