#include <gtest/gtest.h>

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
