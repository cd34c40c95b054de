/*
 * Limits log lines with one period for each slot and kind. The first refusal opens it and returns
 * true; later ones inside it are counted and return false. A later refusal, a flush or a forget
 * closes it and writes the count, so without regular flushes a peer that falls quiet leaves its
 * count pending.
 */
#include "enginemp/mp_refusal_log.h"

#include "enginemp/mp_client_table.h"
#include "shell/debug_log.h"

namespace {

constexpr int kKinds = static_cast<int>(mp_refusal::kinds);
// The texts must stay in the order of the enum, whose value indexes them.
constexpr const char* kKindText[kKinds] = {"malformed blocks dropped", "blocks of unknown type dropped",
                                           "messages refused"};

struct period {
    bool open = false;
    int32_t start_ms = 0;
    int32_t counted = 0;  // refusals past the first, not written
};

period g_periods[kClientSlots][kKinds];

void close(int slot, int kind, period& p, int32_t now_ms) {
    // Seconds are rounded up: 10001 ms is written as 11.
    if (p.counted > 0)
        debug_log_printf("player %d: %d more %s in %d s\n", slot, p.counted, kKindText[kind],
                         (now_ms - p.start_ms + 999) / 1000);
    p = period{};
}

}  // namespace

bool mp_refusal_note(int slot, mp_refusal kind, int32_t now_ms) {
    // An unknown slot or kind is not limited, so its line is still written.
    if (slot < 0 || slot >= kClientSlots || kind >= mp_refusal::kinds) return true;
    const int k = static_cast<int>(kind);
    period& p = g_periods[slot][k];
    if (p.open && now_ms - p.start_ms < kRefusalPeriodMs) {
        ++p.counted;
        return false;
    }
    if (p.open) close(slot, k, p, now_ms);
    p.open = true;
    p.start_ms = now_ms;
    return true;
}

void mp_refusal_flush(int32_t now_ms) {
    for (int slot = 0; slot < kClientSlots; ++slot)
        for (int k = 0; k < kKinds; ++k) {
            period& p = g_periods[slot][k];
            if (p.open && now_ms - p.start_ms >= kRefusalPeriodMs) close(slot, k, p, now_ms);
        }
}

void mp_refusal_forget(int slot, int32_t now_ms) {
    if (slot < 0 || slot >= kClientSlots) return;
    for (int k = 0; k < kKinds; ++k)
        if (g_periods[slot][k].open) close(slot, k, g_periods[slot][k], now_ms);
}

// Pending counts are dropped here without a summary.
void mp_refusal_reset() {
    for (auto& kinds : g_periods)
        for (period& p : kinds) p = period{};
}
