/*
 * Gives millisecond and wall-clock time, with one replaceable source behind now_ms(). Neither
 * wall_seconds() nor sleep_ms() consults that source, so a manual clock does not affect them.
 */
#include "platform/clock.h"
#include "platform/steady_clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace platform {
namespace {

std::function<uint32_t()>& clock_source() {
    static std::function<uint32_t()> source;
    return source;
}

}  // namespace

uint32_t steady_ms() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    // Counts from the first call; the cast to 32 bits wraps after about 49.7 days.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

uint32_t now_ms() {
    auto& source = clock_source();
    return source ? source() : steady_ms();
}

int64_t wall_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void sleep_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void set_clock_source(std::function<uint32_t()> source) { clock_source() = std::move(source); }

ManualClock::ManualClock(uint32_t start_ms) : now_(start_ms) {
    // The source holds this object's address, so the clock must stay in place while installed.
    set_clock_source([this] { return now_; });
}

// Restores the real clock, not a source that was set before this one.
ManualClock::~ManualClock() { set_clock_source({}); }

void settle_time_zone() {
    // The same zone file, named: the library then sees an unchanged TZ and keeps what it read.
    if (!std::getenv("TZ")) setenv("TZ", ":/etc/localtime", 0);
    tzset();
}

}  // namespace platform
