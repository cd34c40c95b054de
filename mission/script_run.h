// The interpreter: runs the body of one trigger for one object (its self),
// record by record. Conditions branch forward, actions act; the first byte
// that is neither ends the run. A branch or skip that would leave the script,
// a record reaching past its end and runs nested too deep are stopped with a
// debug-log line.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mission/script_code.h"

struct dynamic;

inline constexpr int kMaxNestedRuns = 16;
// Runs that one outermost run may start through signals, all depths together.
inline constexpr int kMaxChainedRuns = 4096;
inline constexpr size_t kActionNameBytes = 64;

// Set by an action whose failure skips the record after it.
extern bool script_skip_next_record;

void script_run(dynamic* self, const script_view& code, const uint8_t* trigger);
// Condition code with operands a and b for self.
bool script_condition(dynamic* self, int code, int a, int b);
// The action's log name into buffer (at least kActionNameBytes).
const char* script_action_name(const uint8_t* record, char* buffer, size_t size);
