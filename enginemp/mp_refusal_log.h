// What the server refuses of its peers, written to the debug log at a bounded
// rate: per peer and kind, the first refusal of a period in full, the rest
// counted and summed up in one line once the period is over. A flooding peer
// costs the log a few lines a period, not one a block.
// Window thread only.
#pragma once
#include <cstdint>

enum class mp_refusal : uint8_t { malformed, unknown_type, refused, kinds };

inline constexpr int32_t kRefusalPeriodMs = 10000;

// A refusal of the peer in this client slot; true when its line is to be
// written in full, false when it is only counted.
bool mp_refusal_note(int slot, mp_refusal kind, int32_t now_ms);
// Writes the summary of every period that is over.
void mp_refusal_flush(int32_t now_ms);
// Writes the slot's pending summaries and forgets it (its peer has gone).
void mp_refusal_forget(int slot, int32_t now_ms);
// Every count back to none (a session's start, tests).
void mp_refusal_reset();
