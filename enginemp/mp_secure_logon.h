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
// True while the slot's address must wait before its next proof is checked.
bool mp_logon_backing_off(const client_slot& slot, int32_t now);
void mp_logon_note_failure(const client_slot& slot, int32_t now);
void mp_logon_note_success(const client_slot& slot);
void mp_logon_backoff_reset();
