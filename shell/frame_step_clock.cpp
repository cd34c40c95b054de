/*
 * Replaces the platform's millisecond clock with one that can stand still, when the environment
 * asks for a step. Installing hooks a function into the platform's clock source, and each reading
 * then comes from one shared state. A tick makes that state stand and moves it on by the step;
 * following real time releases it from the value it stood at. Without an installed step, both
 * calls do nothing.
 */
#include "shell/frame_step_clock.h"

#include <cstdlib>

#include "platform/clock.h"
#include "platform/steady_clock.h"
#include "shell/game_clocks.h"

namespace {

struct stepped_clock {
    int32_t step = 0;
    std::function<uint32_t()> real;
    bool standing = false;  // within flight's frames
    uint32_t shown = 0;     // the clock's value when it last stood still
    uint32_t real_at_shown = 0;

    // While following the real clock it keeps the time it stood at and adds
    // what has passed since, so it never runs backwards.
    uint32_t now() const { return standing ? shown : shown + (real() - real_at_shown); }
};

stepped_clock& clock_state() {
    static stepped_clock c;
    return c;
}

}  // namespace

int32_t frame_step_from_setting(const char* text) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    // Text left after the number, as in "20ms", stops end short of the terminator and gives 0.
    return *end == '\0' && ms >= 1 && ms <= kLongestLocalStepMs ? static_cast<int32_t>(ms) : 0;
}

void frame_step_clock_install(const std::function<uint32_t()>& real) {
    stepped_clock& c = clock_state();
    if (c.step > 0) return;
    c.step = frame_step_from_setting(std::getenv("GAME_FRAME_STEP_MS"));
    if (c.step == 0) return;
    c.real = real ? real : platform::steady_ms;
    c.standing = false;
    c.shown = c.real_at_shown = c.real();
    platform::set_clock_source([] { return clock_state().now(); });
}

void frame_step_clock_remove() {
    if (clock_state().step > 0) platform::set_clock_source({});
    clock_state() = stepped_clock{};
}

bool frame_step_clock_active() { return clock_state().step > 0; }

void frame_step_clock_tick() {
    stepped_clock& c = clock_state();
    if (c.step == 0) return;
    if (!c.standing) {
        // The time must be read before standing is set, or the real time since the last stand is
        // lost. Following from 1000 with 30 ms passed and a step of 20, the clock stands at 1030,
        // then 1050.
        c.shown = c.now();
        c.standing = true;
    }
    c.shown += static_cast<uint32_t>(c.step);
}

void frame_step_clock_follow_real_time() {
    stepped_clock& c = clock_state();
    if (c.step == 0 || !c.standing) return;
    c.standing = false;
    c.real_at_shown = c.real();
}
