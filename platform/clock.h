// Millisecond clock of the game (frame pacing, game clocks, timers).
// Tests replace the time source to drive the clock by hand.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds since an arbitrary start; wraps like a 32-bit tick counter.
uint32_t now_ms();

// Wall-clock seconds since the epoch (seeds and file stamps).
int64_t wall_seconds();

void sleep_ms(uint32_t ms);

// Reads the local time zone once for the process (start-up): with TZ unset,
// the C library reads the zone file again at every local-time conversion,
// as the archive reader makes one per member.
void settle_time_zone();

// Replaces the time source of now_ms(); an empty function restores the real clock.
void set_clock_source(std::function<uint32_t()> source);

// A clock that only moves when told to; installs itself for its lifetime.
class ManualClock {
public:
    explicit ManualClock(uint32_t start_ms = 0);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    void advance(uint32_t ms) { now_ += ms; }
    void set(uint32_t ms) { now_ = ms; }
    uint32_t now() const { return now_; }

private:
    uint32_t now_;
};

}  // namespace platform
