/*
 * Checks that settle_time_zone() gives TZ a value when none is set without shifting local time,
 * and that it keeps a zone already there. Both halves change the process-wide TZ, so one guard
 * restores it at the end.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Puts the process's TZ back as it was.
struct saved_tz {
    std::optional<std::string> value;
    saved_tz() {
        if (const char* tz = std::getenv("TZ")) value = tz;
    }
    ~saved_tz() {
        if (value)
            setenv("TZ", value->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

int local_hour(std::time_t t) {
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts.tm_hour;
}

TEST(SettleTimeZone, AnUnsetZoneStaysTheSystemsOneAndAZoneTheUserGaveIsKept) {
    saved_tz saved;
    const std::time_t t = 1700000000;  // 22:13 UTC

    unsetenv("TZ");
    tzset();
    const int system_hour = local_hour(t);
    platform::settle_time_zone();
    ASSERT_NE(std::getenv("TZ"), nullptr);
    EXPECT_EQ(local_hour(t), system_hour);

    setenv("TZ", "EST5", 1);
    platform::settle_time_zone();
    EXPECT_STREQ(std::getenv("TZ"), "EST5");
    // EST5 is five hours behind UTC: 22 - 5 = 17.
    EXPECT_EQ(local_hour(t), 17);
}

}  // namespace
