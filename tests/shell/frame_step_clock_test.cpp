// The tests' fixed frame step: the setting's text, and the game clock it
// installs standing still within flight's frames and moving on by the step
// between them, whatever the real clock did.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock.h"
#include "shell/frame_step_clock.h"

namespace {

TEST(FrameStepSetting, TakesAWholeNumberOfOneToFiveHundredMilliseconds) {
    const struct {
        const char* text;
        int32_t step;
    } cases[] = {{nullptr, 0}, {"", 0},    {"50", 50},  {"1", 1},     {"500", 500},
                 {"0", 0},     {"501", 0}, {"-20", 0},  {"50ms", 0},  {"abc", 0}};
    for (const auto& c : cases) EXPECT_EQ(frame_step_from_setting(c.text), c.step) << (c.text ? c.text : "(none)");
}

class FrameStepClock : public testing::Test {
protected:
    void TearDown() override {
        frame_step_clock_remove();
        unsetenv("GAME_FRAME_STEP_MS");
    }
    uint32_t real = 1000;
};

TEST_F(FrameStepClock, StandsWithinFlightFramesAndFollowsTheRealClockOutside) {
    setenv("GAME_FRAME_STEP_MS", "40", 1);
    frame_step_clock_install([this] { return real; });
    ASSERT_TRUE(frame_step_clock_active());
    const uint32_t start = platform::now_ms();
    real += 300;  // before flight: the real clock's time
    EXPECT_EQ(platform::now_ms(), start + 300);

    // Three flight frames, each slow or quick: 40 ms apart, still between.
    frame_step_clock_tick();
    const uint32_t first = platform::now_ms();
    EXPECT_EQ(first, start + 340);
    uint32_t expected = first;
    for (uint32_t took : {700u, 5u, 2000u}) {
        real += took;
        EXPECT_EQ(platform::now_ms(), expected) << "the clock moved within a frame";
        frame_step_clock_tick();
        expected += 40;
    }
    EXPECT_EQ(platform::now_ms(), first + 3 * 40);

    // The front end: real time again from the time the clock stood at.
    frame_step_clock_follow_real_time();
    real += 250;
    EXPECT_EQ(platform::now_ms(), first + 120 + 250);
    frame_step_clock_tick();
    EXPECT_EQ(platform::now_ms(), first + 120 + 250 + 40);
}

TEST_F(FrameStepClock, IsOffWithoutTheSetting) {
    frame_step_clock_install([this] { return real; });
    EXPECT_FALSE(frame_step_clock_active());
    real = 50000000;
    frame_step_clock_tick();
    EXPECT_LT(platform::now_ms(), real) << "the real clock was replaced";
}

}  // namespace
