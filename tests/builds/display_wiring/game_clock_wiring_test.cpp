// The game clock that the HUD and the tactical map show, as the programs
// keep it: a flight on the demo tree until the shown minute has turned over,
// the date and time read every frame. The time never steps back, and it
// steps forward by at most the frame's length. (The seconds and the minute
// come from two clocks that turn over at different moments: mixed, the time
// jumps ahead as the shown minute turns, or steps back before it has.)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "player/texts/info_texts.h"
#include "shell/game_clocks.h"
#include "tests/builds/demo_session.h"

namespace {

// Seconds since the calendar's start of "MM/DD/YYYY hh:mm:ss" (the
// separators may blink to blanks); -1 when the text is not one.
long long seconds_of(const std::string& text) {
    int month = 0, day = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
    if (std::sscanf(text.c_str(), "%d/%d/%d %d%*c%d%*c%d", &month, &day, &year, &hours, &minutes, &seconds) != 6)
        return -1;
    return ((((year * 12LL + month) * 31 + day) * 24 + hours) * 60 + minutes) * 60 + seconds;
}

TEST(GameClockWiring, TheShownTimeRunsOnWithoutSteppingBack) {
    test_support::demo_session session;
    test_support::demo_session::options o;
    o.title = "clock";
    o.frame_ms = 500;
    ASSERT_TRUE(session.open(o));
    long long first = -1, last = -1, turned_at = -1;
    std::string previous;
    session.fly([&](int call) {
        char text[32];
        format_game_datetime(text, sizeof text);
        const long long now = seconds_of(text);
        EXPECT_GE(now, 0) << text;
        if (last >= 0) {
            EXPECT_GE(now, last) << previous << " then " << text;
            EXPECT_LE(now, last + 2) << previous << " then " << text;
        } else {
            first = now;
        }
        if (turned_at < 0 && first >= 0 && now / 60 != first / 60) turned_at = now;
        last = now;
        previous = text;
        // Three seconds past the turn; at most 150 s of game time.
        return call < 300 && (turned_at < 0 || last - turned_at < 3);
    });
    EXPECT_GE(turned_at, 0) << "the shown minute never turned over: " << previous;
    session.close();
}

}  // namespace
