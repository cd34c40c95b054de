/*
 * Measures and walks the byte code of mission scripts. script_record_end is the base of the walks
 * inside a body: it takes a record's size from the table, or from a count or sub-kind in the
 * record, and refuses one that does not fit before the end. script_next_trigger works one level
 * up, going from trigger to trigger by their stored lengths and asking acm_is_current which phase
 * blocks to enter. Callers get null as the sign to stop.
 */
#include "mission/script_code.h"

#include <cstring>

#include "mission/script_ids.h"
#include "mission/mission_phases.h"
#include "shell/debug_log.h"
#include "world/dynamic.h"

namespace {

// Fixed record sizes by first byte; 0: starts no record, -1: counted or by sub-kind.
constexpr int8_t kCounted = -1;

// Indexed by a record's first byte and filled at compile time. Bytes not set below stay 0, which
// ends a walk, so a new opcode needs a size here as well as a place in in_action_ranges if it is
// an action.
struct size_table {
    int8_t size[256] = {};
    constexpr size_table() {
        auto set = [this](int from, int to, int n) {
            for (int b = from; b <= to; ++b) size[b] = static_cast<int8_t>(n);
        };
        // Order section.
        set(5, 5, kCounted);
        set(6, 6, 1);
        set(10, 10, 15);
        // Phase blocks and trigger headers.
        set(19, 19, 5);
        set(45, 45, 1);
        set(20, 20, 3);
        set(21, 22, 5);
        set(23, 24, 6);
        set(25, 25, 5);
        set(26, 27, 7);
        set(28, 30, 5);
        set(31, 32, kCounted);
        set(33, 36, 5);
        set(37, 37, 3);
        set(99, 100, 5);
        // Actions and conditions.
        set(12, 12, 4);
        set(14, 14, 3);
        set(15, 15, 6);
        set(16, 16, 22);
        set(17, 17, 7);
        set(18, 18, 3);
        set(47, 49, kCounted);
        set(50, 50, 5);
        set(51, 51, 3);
        set(52, 52, 10);
        set(54, 54, 7);
        set(55, 55, 3);
        set(56, 56, 4);
        set(57, 57, 3);
        set(58, 59, 6);
        set(60, 60, kCounted);
        set(61, 61, 8);
        set(62, 62, 1);
        set(63, 63, 16);
        set(64, 64, kCounted);
        set(65, 66, 4);
        set(67, 69, 5);
        set(70, 70, 2);
        set(71, 71, 5);
        set(73, 73, 7);
        set(74, 74, 3);
        set(75, 80, 4);
        set(81, 83, 3);
        set(84, 98, 4);
        set(102, 102, 7);
        set(103, 105, 3);
        set(106, 106, 2);
        set(107, 107, 1);
        set(108, 108, 2);
        set(109, 110, 4);
        set(111, 111, 3);
        set(112, 112, 5);
        set(113, 113, 3);
        set(114, 114, 11);
        set(115, 117, 3);
        set(118, 119, 5);
        set(120, 120, 7);
        set(121, 121, 2);
        set(122, 122, 3);
        set(123, 123, 4);
        set(124, 124, 10);
        set(125, 125, 3);
        set(126, 126, 22);
        set(127, 127, 1);
        set(128, 128, 4);
        set(129, 129, 5);
        set(130, 130, 3);
        set(131, 131, 4);
        set(132, 134, 2);
        set(135, 135, 3);
        set(136, 136, 21);
        set(137, 137, kCounted);
        set(138, 138, 2);
        set(139, 139, 3);
        set(140, 140, 11);
        set(141, 142, 3);
        set(143, 143, 7);
        set(144, 144, 3);
        set(145, 145, 2);
        set(146, 146, 4);
        set(157, 158, 8);
        set(162, 162, 1);
        set(163, 163, 3);
    }
};
constexpr size_table kSizes;

// Opcodes 14 to 18 are accepted here although the navigation orders use them too. Order 10, the
// phase blocks and the trigger headers have sizes but are not actions.
bool in_action_ranges(uint8_t b) {
    return b == 12 || (b >= 14 && b <= 18) || (b >= 47 && b <= 52) || (b >= 54 && b <= 71) ||
           (b >= 73 && b <= 98) || (b >= 102 && b <= 146) || b == 157 || b == 158 || b == 162 || b == 163;
}

// A record whose count field lies inside the script: its total size, -1 when
// the count is negative or unreadable.
long counted_size(const uint8_t* p, const uint8_t* end) {
    // Both bytes of the count must lie before the end before they are read; a negative count would
    // otherwise give a size too small or below zero.
    auto count_at = [&](long offset) -> long {
        if (end - p < offset + 2) return -1;
        const int16_t n = script_i16(p + offset);
        return n < 0 ? -1 : n;
    };
    long n;
    switch (p[0]) {
        case 5: {
            if (end - p < 6) return -1;
            // Kind 5 is sized by the sub-kind in its sixth byte; an unlisted sub-kind makes the
            // record a single byte.
            switch (static_cast<int8_t>(p[5])) {
                case 8: return 14;
                case 9: return 24;
                case 10: return 20;
                case 11: return 6;
                case 12: return 13;
                default: return 1;
            }
        }
        case 31: case 32: case 60:
            // The fixed part is 21 bytes and each entry adds 2, so a count of 3 gives 27 bytes.
            return (n = count_at(11)) < 0 ? -1 : 21 + 2 * n;
        case 47: case 48:
            return (n = count_at(3)) < 0 ? -1 : 5 + 4 * n;
        case 49:
            return (n = count_at(5)) < 0 ? -1 : 7 + 4 * n;
        case 64:
            return (n = count_at(7)) < 0 ? -1 : 9 + 2 * n;
        case 137:
            return (n = count_at(1)) < 0 ? -1 : 3 + 4 * n;
        default:
            return -1;
    }
}

}  // namespace

// Fields follow one another without padding and may sit at odd addresses, so they are copied out
// instead of read through a cast pointer.
int16_t script_i16(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

int32_t script_i32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

float script_f32(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

script_view script_of(const dynamic* d) {
    script_view v;
    const uint8_t* base = d ? d->mission_buffers[kScriptBuffer] : nullptr;
    // A missing buffer or a negative length gives the empty view, whose null end makes the walks
    // return null at once.
    if (!base || d->script_length < 0) return v;
    v.base = base;
    v.end = base + d->script_length;
    return v;
}

bool script_is_action(uint8_t opcode) { return in_action_ranges(opcode); }

const uint8_t* script_record_end(const uint8_t* p, const uint8_t* end) {
    if (!p || !end || p >= end) return nullptr;
    long size = kSizes.size[p[0]];
    if (size == 0) return nullptr;
    if (size == kCounted) size = counted_size(p, end);
    // A record may finish exactly at end; the pointer returned is then end itself, and the next
    // call with it gives null.
    if (size <= 0 || end - p < size) return nullptr;
    return p + size;
}

const uint8_t* script_next_record(const dynamic* self, const script_view& code, const uint8_t* p) {
    if (!p) return nullptr;
    // A skip with fewer than 3 bytes left also goes this way and ends the walk, since its count
    // cannot be read.
    if (p[0] != kActionSkip || code.end - p < 3) return script_record_end(p, code.end);
    const int16_t count = script_i16(p + 1);
    if (debug_log) debug_log_printf("Script for %s skipping\n", script_label(self));
    // The count runs from the byte after the 3-byte skip: a skip at offset 40 with count 16 lands
    // at 59. Negative counts are refused, so a skip cannot go backwards and loop.
    if (count < 0 || code.end - (p + 3) < count) {
        debug_log_printf("Script for %s skips outside its code: stopped\n", script_label(self));
        return nullptr;
    }
    return p + 3 + count;
}

const uint8_t* script_find_acm_block(const uint8_t* p, const uint8_t* end) {
    while (p && p < end) {
        if (p[0] == kRecordPhaseBlock) return p;
        p = script_record_end(p, end);
    }
    return nullptr;
}

// From a trigger header this gives the following trigger; from a phase block or gap it gives the
// first trigger of the active blocks from there. The flag first marks that the starting trigger
// has still to be stepped over, and entering or passing a block clears it.
const uint8_t* script_next_trigger(const uint8_t* p, const uint8_t* end) {
    if (!p || !end) return nullptr;
    bool first = true;
    while (p < end) {
        uint8_t b = p[0];
        // A gap byte is valid only directly before a phase block; with anything else after it the
        // walk ends.
        if (b == kRecordBlockGap) {
            ++p;
            if (p >= end || p[0] != kRecordPhaseBlock) return nullptr;
            b = kRecordPhaseBlock;
        }
        if (b == kScriptTerminator) return nullptr;
        if (b == kRecordPhaseBlock) {
            if (end - p < 5) return nullptr;
            const int16_t id = script_i16(p + 1);
            const int16_t length = script_i16(p + 3);
            // Entering a block skips just its 5-byte header, so its triggers come next.
            if (id == 0 || acm_is_current(id)) {
                p += 5;
            } else {
                // A block must at least cover its own header, or the walk would stand still.
                if (length - 1 < 5 || end - p < length - 1) return nullptr;
                // The stored length is one more than the step: a length of 100 moves 99 bytes on
                // from the header.
                p += length - 1;
            }
            first = false;
            continue;
        }
        if (!first) return p;
        if (end - p < 3) return nullptr;
        // A trigger's length counts from the byte after its opcode and includes its own two bytes,
        // hence the minimum of 2. A length of 12 puts the next header 13 bytes on.
        const int16_t length = script_i16(p + 1);
        if (length < 2 || end - p < 1 + length) return nullptr;
        p += 1 + length;
        first = false;
    }
    return nullptr;
}

// Relies on script_triggers pointing at a phase block or gap; if it pointed at a trigger, that
// trigger would be stepped over.
const uint8_t* script_first_trigger(const dynamic* d) {
    const script_view code = script_of(d);
    return script_next_trigger(d ? d->script_triggers : nullptr, code.end);
}
