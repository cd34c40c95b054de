// Texts of the game clock. Game time counts minutes from 01/01/3000 00:00,
// on the calendar of the standard year 1030 years earlier (3000 is 1970, not
// a leap year): the texts and the conversion of a date into minutes follow
// the same calendar, so a date turned into minutes reads back as itself.
#pragma once
#include <cstdint>

// Each in a buffer of its own that its next call overwrites.
// "%02d/%02d/%04d" (month, day, year).
const char* format_minutes_date(int32_t minutes);
// "%02d:%02d" (hour, minute).
const char* format_minutes_time(int32_t minutes);
// "%02d/%02d/%04d %02d:%02d" (month, day, year, hour, minute).
const char* format_minutes_datetime(int32_t minutes);

// The minutes from 01/01/3000 00:00 to the date and time.
int32_t game_date_to_minutes(int day, int month, int year, int hour, int minute);
