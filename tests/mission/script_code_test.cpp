/*
 * Checks how raw script bytes are split up: script_record_end gives the end of one record, and
 * script_next_trigger steps from trigger to trigger through the blocks that are active. Both take
 * an end pointer that must bound what they accept, so the tests place a 0xDD byte there and feed
 * in cut or damaged lengths. Which blocks are active depends on the global acm, which the phase
 * test fills and frees.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mission/mission_phases.h"
#include "mission/script_code.h"
#include "tests/support/writers/mission_writer.h"

namespace {

// The size script_record_end gives the record, -1 for none.
long record_size(std::vector<uint8_t> bytes) {
    // Zero padding lets a row spell out just the bytes that decide its size; the longest record
    // expected, 27 bytes, still fits. The 0xDD after it lies at the end pointer, outside the
    // script.
    bytes.resize(bytes.size() + 64, 0);
    bytes.push_back(0xDD);
    const uint8_t* end = bytes.data() + bytes.size() - 1;
    const uint8_t* next = script_record_end(bytes.data(), end);
    return next ? next - bytes.data() : -1;
}

}  // namespace

// Sizes are fixed or grow with a count in the record: opcode 47 with count 3 takes 5 + 4 * 3 = 17
// bytes, and 64 with count 4 takes 9 + 2 * 4 = 17.
TEST(ScriptCode, RecordSizesFollowTheirKindsAndCounts) {
    struct row {
        std::vector<uint8_t> bytes;
        long size;
    };
    const row rows[] = {
        {{63}, 16},
        {{126}, 22},
        {{47, 0, 0, 3, 0}, 17},           // 5 + 4n
        {{49, 0, 0, 0, 0, 2, 0}, 15},     // 7 + 4n
        {{64, 0, 0, 0, 0, 0, 0, 4, 0}, 17},  // 9 + 2n
        {{137, 1, 0}, 7},
        {{31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0}, 27},
        {{5, 0, 0, 0, 0, 9}, 24},
        {{5, 0, 0, 0, 0, 12}, 13},
        {{5, 0, 0, 0, 0, 13}, 1},         // unknown sub-kind: one byte
        {{13}, -1},
        {{53}, -1},
        {{0xDD}, -1},
        {{47, 0, 0, 0xff, 0xff}, -1},     // a negative count starts no record
        {{157}, 8},
        {{163}, 3},
        {{19}, 5},
        {{23}, 6},
    };
    for (const row& r : rows) EXPECT_EQ(record_size(r.bytes), r.size) << int(r.bytes[0]);
    EXPECT_EQ(script_record_end(nullptr, nullptr), nullptr);
}

TEST(ScriptCode, ARecordReachingPastTheEndIsNone) {
    const uint8_t bytes[] = {47, 0, 0, 100, 0, 0xDD};  // claims 405 bytes
    EXPECT_EQ(script_record_end(bytes, bytes + 5), nullptr);
    // Opcode 63 needs 16 bytes and has three.
    const uint8_t launch[] = {63, 1, 2, 0xDD};
    EXPECT_EQ(script_record_end(launch, launch + 3), nullptr);
}

TEST(ScriptCode, TriggersOfTheActiveBlocksOnly) {
    acm_free();
    acm.records.resize(2);
    acm.records[0].id = 7;
    acm.records[1].id = 9;
    test_support::ScriptAsm s;
    std::vector<size_t> triggers;
    // The triggers are numbered by phase: 0 and 1 in phase 0, 2 and 3 in phase 7, 4 and 5 in phase
    // 9. Phase 0 blocks are walked whatever phase is current.
    for (int16_t phase : {0, 7, 9}) {
        const size_t b = s.block(phase);
        for (int16_t key : {int16_t(phase * 10), int16_t(phase * 10 + 1)}) {
            // The offset is taken before the trigger is written, so it names the header that the
            // walk returns.
            triggers.push_back(s.here());
            s.end_trigger(s.trigger(21, {key}));
        }
        s.end_block(b);
        if (phase == 0) s.u8(45);
    }
    std::vector<uint8_t> bytes = s.bytes();
    bytes.push_back(0xDD);
    const uint8_t* end = bytes.data() + bytes.size() - 1;
    auto walk = [&] {
        std::vector<long> seen;
        for (const uint8_t* t = script_next_trigger(bytes.data(), end); t; t = script_next_trigger(t, end))
            seen.push_back(t - bytes.data());
        return seen;
    };
    EXPECT_EQ(walk(), (std::vector<long>{long(triggers[0]), long(triggers[1])}));  // no phase current
    // current is an index into records, not a phase id: 0 selects id 7 and 1 selects id 9.
    acm.current = 0;
    EXPECT_EQ(walk(), (std::vector<long>{long(triggers[0]), long(triggers[1]), long(triggers[2]), long(triggers[3])}));
    acm.current = 1;
    EXPECT_EQ(walk(), (std::vector<long>{long(triggers[0]), long(triggers[1]), long(triggers[4]), long(triggers[5])}));

    // A 45 that no block header follows ends the list.
    bytes[bytes.size() - 1] = 45;
    bytes.push_back(20);
    bytes.push_back(0xDD);
    // push_back may move the buffer, so end is taken again; walk captures by reference and sees
    // the new values.
    end = bytes.data() + bytes.size() - 1;
    EXPECT_EQ(walk().size(), 4u);
    acm_free();
}

TEST(ScriptCode, DamagedLengthsEndTheWalk) {
    struct row {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const row rows[] = {
        {"block shorter than its header", {19, 5, 0, 1, 0, 21, 4, 0, 1, 0}},
        {"block past the end", {19, 5, 0, 100, 0, 21, 4, 0, 1, 0}},
        {"trigger length that stands still", {19, 0, 0, 5, 0, 21, 0, 0, 21, 4, 0, 1, 0}},
        {"trigger past the end", {19, 0, 0, 5, 0, 21, 4, 0, 1, 0, 21, 90, 0}},
    };
    for (const row& r : rows) {
        std::vector<uint8_t> bytes = r.bytes;
        bytes.push_back(0xDD);
        const uint8_t* end = bytes.data() + bytes.size() - 1;
        // The cap turns a walk that stands still into a failed check instead of an endless loop.
        int steps = 0;
        for (const uint8_t* t = script_next_trigger(bytes.data(), end); t && steps < 10; t = script_next_trigger(t, end))
            ++steps;
        EXPECT_LT(steps, 3) << r.what;  // the walk ends at the damage
    }
}
