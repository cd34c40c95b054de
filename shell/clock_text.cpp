/*
 * Converts between a count of game minutes and a calendar date and time. The formatters share
 * parts_of and differ in format string and buffer; game_date_to_minutes goes the other way and
 * takes off the year offset that parts_of adds, so the two must change together.
 */
#include "shell/clock_text.h"

#include <chrono>
#include <cstdio>

namespace {

// The game's calendar is the standard one from its epoch, shown 1030 years on.
constexpr int kYearOffset = 1030;

struct clock_parts {
    unsigned month, day;
    int year, hour, minute;
};

clock_parts parts_of(int32_t minutes) {
    using namespace std::chrono;
    // 64-bit seconds: no game time overflows the count.
    const sys_seconds at{seconds{int64_t{minutes} * 60}};
    // Rounding down, not towards zero, keeps the time of day within 00:00 to 23:59 for negative
    // counts: -1 gives 12/31/2999 23:59.
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{at - day};
    return {static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
            static_cast<int>(date.year()) + kYearOffset, static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count())};
}

}  // namespace

const char* format_minutes_date(int32_t minutes) {
    static char text[32];
    const clock_parts p = parts_of(minutes);
    std::snprintf(text, sizeof text, "%02u/%02u/%04d", p.month, p.day, p.year);
    return text;
}

const char* format_minutes_time(int32_t minutes) {
    static char text[32];
    const clock_parts p = parts_of(minutes);
    std::snprintf(text, sizeof text, "%02d:%02d", p.hour, p.minute);
    return text;
}

const char* format_minutes_datetime(int32_t minutes) {
    static char text[32];
    const clock_parts p = parts_of(minutes);
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d", p.month, p.day, p.year, p.hour, p.minute);
    return text;
}

int32_t game_date_to_minutes(int day, int month, int year, int hour, int minute) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year - kYearOffset} / month / day};
    // Day 2 of month 1 in 3000 at 01:05 is one day on: 1 * 1440 + 60 + 5 = 1505.
    const int64_t days_since = date.time_since_epoch().count();
    return static_cast<int32_t>(days_since * 1440 + hour * 60 + minute);
}
