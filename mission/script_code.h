// The byte code of a mission script: the size of every record, and the two
// walks over a script, record by record inside a trigger body and trigger by
// trigger across the mission-phase blocks. Every walk is bounded by the
// script's end (its terminator byte): a record, skip or block that would
// reach past it ends the walk.
#pragma once
#include <cstdint>

struct dynamic;

inline constexpr uint8_t kScriptTerminator = 0xDD;
inline constexpr uint8_t kRecordPhaseBlock = 19;
inline constexpr uint8_t kRecordBlockGap = 45;
inline constexpr uint8_t kRecordStart = 5;
inline constexpr uint8_t kRecordOrdersEnd = 6;
inline constexpr uint8_t kConditionSkipIfFalse = 157;
inline constexpr uint8_t kConditionSkipIfTrue = 158;
inline constexpr uint8_t kActionReturn = 162;
inline constexpr uint8_t kActionSkip = 163;
inline constexpr int kConditionRecordBytes = 8;

// One object's script: its first byte and its terminator (base + length).
struct script_view {
    const uint8_t* base = nullptr;
    const uint8_t* end = nullptr;

    bool holds(const uint8_t* p) const { return p && p >= base && p <= end; }
};

// The script an object carries (empty when it has none).
script_view script_of(const dynamic* d);

// Reads a little-endian field of a record.
int16_t script_i16(const uint8_t* p);
int32_t script_i32(const uint8_t* p);
float script_f32(const uint8_t* p);

// The record after the one at p; null for null, the terminator, a byte that
// starts no record, a negative count, and a record reaching past end.
const uint8_t* script_record_end(const uint8_t* p, const uint8_t* end);
// True for the opcodes of actions and conditions.
bool script_is_action(uint8_t opcode);
// The next record of a body: a skip (163) lands its count after its end.
// Null where the walk ends, also for a skip landing outside the script.
const uint8_t* script_next_record(const dynamic* self, const script_view& code, const uint8_t* p);
// The first phase-block header at or after p; null when a byte with no
// record comes first.
const uint8_t* script_find_acm_block(const uint8_t* p, const uint8_t* end);
// The next trigger header after p, entering the blocks of the current
// mission phase (and of phase 0) and stepping over the others.
const uint8_t* script_next_trigger(const uint8_t* p, const uint8_t* end);
// The first trigger of the object's active blocks.
const uint8_t* script_first_trigger(const dynamic* d);
