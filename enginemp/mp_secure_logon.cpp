/*
 * Keeps failed proofs per address in one table and turns their count into a waiting time. Callers
 * ask mp_backoff_active before checking a proof, then note its outcome; success erases the entry.
 */
#include "enginemp/mp_secure_logon.h"

#include <unordered_map>

#include "platform/secrets.h"

namespace {

struct failures {
    int count = 0;
    int32_t last_ms = 0;
    int32_t until_ms = 0;
};

std::unordered_map<uint32_t, failures> g_failures;

// Keeps the table small when many addresses fail: the stale ones go.
void forget_stale(int32_t now) {
    if (g_failures.size() < 4096) return;
    // Forgetting takes far longer than the longest wait, so no address escapes a running one.
    std::erase_if(g_failures, [now](const auto& e) { return now - e.second.last_ms > kBackoffForgetMs; });
}

}  // namespace

bool mp_logon_new_challenge(client_slot& slot) {
    int32_t challenge = 0;
    for (int i = 0; i < 8 && challenge == 0; ++i)
        if (!platform::random_bytes(&challenge, sizeof challenge)) return false;
    slot.password_challenge = challenge;
    return challenge != 0;
}

bool mp_backoff_active(uint32_t ipv4, int32_t now) {
    auto it = g_failures.find(ipv4);
    return it != g_failures.end() && now - it->second.until_ms < 0;
}

void mp_backoff_note_failure(uint32_t ipv4, int32_t now) {
    forget_stale(now);
    failures& f = g_failures[ipv4];
    if (f.count > 0 && now - f.last_ms > kBackoffForgetMs) f.count = 0;
    ++f.count;
    int32_t wait = kBackoffFirstMs;
    // Waits run 1000, 2000, 4000 and so on; the seventh failure reaches 64000 and is cut to 60000.
    // Stopping there also prevents overflow.
    for (int i = 1; i < f.count && wait < kBackoffMaxMs; ++i) wait *= 2;
    if (wait > kBackoffMaxMs) wait = kBackoffMaxMs;
    f.last_ms = now;
    f.until_ms = now + wait;
}

void mp_backoff_note_success(uint32_t ipv4) { g_failures.erase(ipv4); }

void mp_logon_backoff_reset() { g_failures.clear(); }
