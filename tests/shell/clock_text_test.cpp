#include <gtest/gtest.h>

#include <cstdio>

#include "shell/clock_text.h"

TEST(ClockText, MinutesShowTheGameCalendar) {
    const struct {
        int32_t minutes;
        const char* text;
    } cases[] = {
        {0, "01/01/3000 00:00"},
        {61, "01/01/3000 01:01"},
        {1440, "01/02/3000 00:00"},
        {59 * 1440 + 23 * 60 + 59, "03/01/3000 23:59"},  // 3000 stands for 1970: no 29 February
        {525600, "01/01/3001 00:00"},                      // 1971 has 365 days
        {2 * 525600 + 59 * 1440, "02/29/3002 00:00"},     // 1972 is a leap year
        {40000000, "01/19/3076 18:40"},                    // past the reach of a 32-bit seconds count
    };
    for (const auto& c : cases) EXPECT_STREQ(format_minutes_datetime(c.minutes), c.text) << c.minutes;
}

TEST(ClockText, DateAndTimeAlone) {
    EXPECT_STREQ(format_minutes_date(0), "01/01/3000");
    EXPECT_STREQ(format_minutes_date(1440), "01/02/3000");
    EXPECT_STREQ(format_minutes_time(0), "00:00");
    EXPECT_STREQ(format_minutes_time(18544140), "21:00");
}

TEST(ClockText, DatesTurnIntoMinutesAndReadBackAsThemselves) {
    EXPECT_EQ(game_date_to_minutes(1, 1, 3000, 0, 0), 0);
    // The career start keeps the minute saves hold.
    EXPECT_EQ(game_date_to_minutes(4, 4, 3035, 21, 0), 18544140);
    EXPECT_STREQ(format_minutes_datetime(18544140), "04/04/3035 21:00");
    // Every day of six years, leap days and year ends among them.
    for (int32_t m = 0; m < 6 * 525600 + 2 * 1440; m += 1440 + 7) {
        int month = 0, day = 0, year = 0, hour = 0, minute = 0;
        ASSERT_EQ(std::sscanf(format_minutes_datetime(m), "%d/%d/%d %d:%d", &month, &day, &year, &hour, &minute), 5);
        ASSERT_EQ(game_date_to_minutes(day, month, year, hour, minute), m) << format_minutes_datetime(m);
    }
    // Around the career start too: the dates of 3034-3040.
    for (int32_t m = 18544140 - 525600; m < 18544140 + 5 * 525600; m += 1440 * 3 + 11) {
        int month = 0, day = 0, year = 0, hour = 0, minute = 0;
        std::sscanf(format_minutes_datetime(m), "%d/%d/%d %d:%d", &month, &day, &year, &hour, &minute);
        ASSERT_EQ(game_date_to_minutes(day, month, year, hour, minute), m) << format_minutes_datetime(m);
    }
}
