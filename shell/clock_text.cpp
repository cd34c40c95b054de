#include "shell/clock_text.h"

#include <chrono>
#include <cstdio>

namespace {

// The game's calendar is the standard one from its epoch, shown 1030 years on.
constexpr int kYearOffset = 1030;

}  // namespace

const char* format_minutes_datetime(int32_t minutes) {
    using namespace std::chrono;
    static char text[32];
    // 64-bit seconds: no game time overflows the count.
    const sys_seconds at{seconds{int64_t{minutes} * 60}};
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{at - day};
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()) + kYearOffset,
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()));
    return text;
}
