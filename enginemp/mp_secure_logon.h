// The server's side of the password proof: a fresh challenge from the
// system's random source for every attempt, and a back-off per address that
// grows with each failed proof, so that guessing over the network is slow.
#pragma once
#include <cstdint>

#include "enginemp/mp_client_table.h"

inline constexpr int kPasswordTries = 3;
// The first failed proof from an address makes it wait this long before its
// next proof is looked at; each further failure doubles it, up to the maximum.
inline constexpr int32_t kBackoffFirstMs = 1000;
inline constexpr int32_t kBackoffMaxMs = 60000;
// An address with no failure for this long starts afresh.
inline constexpr int32_t kBackoffForgetMs = 600000;

// Draws a new non-zero challenge into the slot; false when the random source failed.
bool mp_logon_new_challenge(client_slot& slot);
// True while the address (network order) must wait before its next proof is
// checked. The remote administration's password shares the table.
bool mp_backoff_active(uint32_t ipv4, int32_t now);
void mp_backoff_note_failure(uint32_t ipv4, int32_t now);
void mp_backoff_note_success(uint32_t ipv4);
inline bool mp_logon_backing_off(const client_slot& slot, int32_t now) {
    return mp_backoff_active(slot.peer_address.ipv4, now);
}
inline void mp_logon_note_failure(const client_slot& slot, int32_t now) {
    mp_backoff_note_failure(slot.peer_address.ipv4, now);
}
inline void mp_logon_note_success(const client_slot& slot) { mp_backoff_note_success(slot.peer_address.ipv4); }
void mp_logon_backoff_reset();
