/*
 * Measures the frame rate: frame_stats_tick counts a frame per call and, once more than 500 ms
 * have passed, stores a new rate and starts again, while frame_stats_text prints the last stored
 * rate.
 */
#include <cstdio>

#include "display/world/draw_all.h"
#include "shell/program_entry.h"

uint8_t frame_stats_on = 0;

namespace {

int32_t g_frames = 0;
uint32_t g_last_update = 0;
bool g_started = false;
float g_rate = 0.0f;

}  // namespace

void frame_stats_tick(uint32_t now) {
    ++g_frames;
    if (!g_started) {
        g_started = true;
        g_last_update = now;
    }
    // Unsigned subtraction keeps the interval right when the clock wraps. With 31 frames in 500 ms
    // nothing changes yet; 31 in 510 ms give 60.8.
    const uint32_t elapsed = now - g_last_update;
    if (elapsed > 500) {
        g_rate = float(g_frames) * 1000.0f / float(elapsed);
        g_frames = 0;
        g_last_update = now;
    }
}

std::string frame_stats_text() {
    char line[96];
    // No rate yet: the frame time would be 1000 / 0; it shows 0 until then.
    const float ms = g_rate > 0.0f ? 1000.0f / g_rate : 0.0f;
    std::snprintf(line, sizeof line, "v%s, %2.1f ms,%2.1f FPS", kGameVersion, ms, g_rate);
    return line;
}

void frame_stats_reset() {
    g_frames = 0;
    g_last_update = 0;
    g_started = false;
    g_rate = 0.0f;
}

float frame_stats_rate() { return g_rate; }
