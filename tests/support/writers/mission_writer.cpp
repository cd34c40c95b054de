/*
 * Builds mission test data in memory as little-endian bytes. ScriptAsm appends script records to
 * one byte vector; opening a block or trigger returns its start index, and the matching end call
 * needs that index to fill in the length. The finished script bytes go into a craft's script,
 * which mission_file_bytes copies into the craft section. Both file functions put offsets at the
 * front that point at data written later, the mission file by patching them and the text table by
 * working them out beforehand.
 */
#include "tests/support/writers/mission_writer.h"

#include <cstring>

#include "shell/byte_reader.h"

namespace test_support {

ScriptAsm& ScriptAsm::u8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
}

// Low byte first, so -2 becomes FE FF.
ScriptAsm& ScriptAsm::i16(int16_t v) {
    u8(static_cast<uint8_t>(v & 0xff));
    return u8(static_cast<uint8_t>((v >> 8) & 0xff));
}

// The cast to unsigned comes before the shift, so a negative value is shifted as its plain bit
// pattern.
ScriptAsm& ScriptAsm::i32(int32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
    return *this;
}

// Copies the bit pattern and does not convert the number: 1.0f is 0x3F800000 and goes out as 00 00
// 80 3F.
ScriptAsm& ScriptAsm::f32(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return i32(bits);
}

// Overwrites two bytes already written, without a bounds check, so at + 1 must be below here().
void ScriptAsm::patch_i16(size_t at, int16_t v) {
    bytes_[at] = static_cast<uint8_t>(v & 0xff);
    bytes_[at + 1] = static_cast<uint8_t>((v >> 8) & 0xff);
}

// Writes a 5-byte header: kind, phase, then a length of 0 at offset 3 that stands until end_block.
// The result is an index and not a pointer, so it stays good while the vector grows.
size_t ScriptAsm::block(int16_t phase) {
    const size_t at = here();
    u8(19).i16(phase).i16(0);
    return at;
}

// The stored length is one more than the whole block, header included. A block opened at 0 with 10
// bytes of records ends at 15 and stores 16. The value must fit an int16.
void ScriptAsm::end_block(size_t at) { patch_i16(at + 3, static_cast<int16_t>(here() - at + 1)); }

// The length field sits right after the kind byte, and the keys follow it, so they count towards
// the length.
size_t ScriptAsm::trigger(uint8_t kind, std::initializer_list<int16_t> keys) {
    const size_t at = here();
    u8(kind).i16(0);
    for (int16_t k : keys) i16(k);
    return at;
}

// Counts all bytes after the kind byte, including the length field itself. A trigger with two keys
// and no records is 7 bytes long and stores 6.
void ScriptAsm::end_trigger(size_t at) { patch_i16(at + 1, static_cast<int16_t>(here() - at - 1)); }

ScriptAsm& ScriptAsm::condition(uint8_t code, int16_t a, int16_t b, int16_t skip, bool skip_when_true) {
    return u8(skip_when_true ? 158 : 157).u8(code).i16(a).i16(b).i16(skip);
}

ScriptAsm& ScriptAsm::skip(int16_t count) { return u8(163).i16(count); }

ScriptAsm& ScriptAsm::signal(int16_t n, int32_t delay_minutes) { return u8(102).i16(n).i32(delay_minutes); }

// The opcode carries the flag number: n = 1 gives 90 and n = 9 gives 98.
ScriptAsm& ScriptAsm::flag(int n, bool set, int16_t id) {
    return u8(static_cast<uint8_t>(89 + n)).u8(set ? 1 : 0).i16(id);
}

// All start records share a prefix of opcode 5 and the delay, then a sub-kind byte that decides
// which fields follow.
ScriptAsm& ScriptAsm::start_beside(int16_t anchor, int32_t extra_thousands, int16_t facing, uint32_t delay_ms) {
    return u8(5).i32(static_cast<int32_t>(delay_ms)).u8(8).i16(anchor).i32(extra_thousands).i16(facing);
}

ScriptAsm& ScriptAsm::start_planet(int16_t region, int16_t mzone_text, float u, float v, int32_t feet,
                                   int16_t heading, uint32_t delay_ms) {
    return u8(5).i32(static_cast<int32_t>(delay_ms)).u8(9).i16(region).i16(mzone_text).f32(u).f32(v).i32(feet).i16(
        heading);
}

ScriptAsm& ScriptAsm::start_orbit(int16_t anchor, int32_t distance, int32_t speed, int16_t p1, int16_t p2,
                                  uint32_t delay_ms) {
    return u8(5).i32(static_cast<int32_t>(delay_ms)).u8(10).i16(anchor).i32(distance).i32(speed).i16(p1).i16(p2);
}

ScriptAsm& ScriptAsm::start_spawn_point(uint32_t delay_ms) {
    return u8(5).i32(static_cast<int32_t>(delay_ms)).u8(11);
}

ScriptAsm& ScriptAsm::start_formation(int16_t anchor, int32_t distance, int8_t clock, uint32_t delay_ms) {
    return u8(5).i32(static_cast<int32_t>(delay_ms)).u8(12).i16(anchor).i32(distance).u8(static_cast<uint8_t>(clock));
}

namespace {

// The length leaves out the closing zero byte, so "ab" takes 5 bytes and an empty string 3.
// Lengths above 65535 do not fit the field.
void put_string(ByteWriter& w, const std::string& s) {
    if (s.empty()) {
        w.u16(0);
        w.u8(0);
        return;
    }
    w.u16(static_cast<uint16_t>(s.size()));
    w.bytes(s.data(), s.size());
    w.u8(0);
}

}  // namespace

std::string mission_file_bytes(const MissionSpec& spec) {
    ByteWriter w;
    // Three section offsets, then one per region slot: 28 bytes with the default 4 slots. Slots of
    // regions without craft keep the zeros written here.
    const size_t header = 12 + 4 * static_cast<size_t>(spec.region_slots);
    w.zeros(header);
    std::vector<std::pair<size_t, uint32_t>> offsets;
    // Only notes the patch. The values go into the finished string at the end, when all the
    // sections have been written.
    auto patch_u32 = [&offsets](size_t at, uint32_t v) { offsets.emplace_back(at, v); };

    patch_u32(0, static_cast<uint32_t>(w.size()));
    w.i16(static_cast<int16_t>(spec.ag.size()));
    for (const auto& [region, records] : spec.ag) {
        w.i16(region);
        w.i16(static_cast<int16_t>(records.size()));
        for (const MissionAg& a : records) {
            w.u32(a.period);
            w.u32(a.word);
            w.u16(a.chance);
            w.i16(a.race_code);
            w.i16(a.caste_code);
            w.i16(a.class_position);
            w.bytes(a.bytes.data(), 3);
            w.u8(a.intruder_mask);
            w.u16(a.intruder_chance);
        }
    }
    // The debris list has no count and no header offset of its own: it follows the AG records
    // directly and ends at the -1 below, which stands where the next static_id would be.
    for (const MissionDebris& d : spec.debris) {
        w.i16(d.static_id);
        w.i16(d.region);
        w.i16(static_cast<int16_t>(d.records.size()));
        for (const auto& r : d.records)
            for (uint16_t v : r) w.u16(v);
    }
    w.i16(-1);

    patch_u32(4, static_cast<uint32_t>(w.size()));
    w.i16(static_cast<int16_t>(spec.signals.size()));
    for (const MissionSignal& s : spec.signals) {
        w.i16(s.id);
        w.i16(static_cast<int16_t>(s.schedules.size()));
        for (const auto& [due, period] : s.schedules) {
            w.u32(due);
            w.u32(period);
        }
    }

    patch_u32(8, static_cast<uint32_t>(w.size()));
    w.u32(static_cast<uint32_t>(spec.phases.size()));
    for (const MissionPhase& p : spec.phases) {
        // The braced list needs a single element type, hence the cast of the text count. These ten
        // words take 40 bytes, and the text ids follow as 16-bit values.
        for (uint32_t v : {p.id, p.region, p.start_signal, p.stage2_signal, p.stage3_signal, p.repeat_signal,
                           p.duration[0], p.duration[1], p.duration[2], static_cast<uint32_t>(p.texts.size())})
            w.u32(v);
        for (uint16_t t : p.texts) w.u16(t);
    }

    for (const auto& [region, craft] : spec.craft) {
        // The region index picks the header slot, region 2 being at byte 20. It must lie from 0 to
        // region_slots - 1, or the patch lands outside the slots.
        patch_u32(12 + 4 * static_cast<size_t>(region), static_cast<uint32_t>(w.size()));
        w.i16(static_cast<int16_t>(craft.size()));
        for (const MissionCraft& c : craft) {
            w.u16(c.own_id);
            w.u32(c.class_record);
            for (const std::string& s : c.strings) put_string(w, s);
            w.i8(c.shields_percent);
            w.i8(c.hull_percent);
            w.bytes(c.systems.data(), 4);
            w.u8(c.cloaked);
            w.u16(c.class_index);
            w.u8(c.race);
            w.u8(c.caste);
            w.u8(0);
            w.i16(static_cast<int16_t>(c.script.size()));
            w.bytes(c.script.data(), c.script.size());
        }
    }
    std::string out = w.str();
    for (const auto& [at, v] : offsets)
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

std::string mission_text_bytes(const std::vector<std::string>& texts) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(texts.size()));
    // Each index entry takes 20 bytes, a 4-byte offset and 16 zero bytes, after the 4-byte count.
    const size_t index_end = 4 + 20 * texts.size();
    size_t offset = index_end;
    std::vector<uint32_t> offsets;
    for (const std::string& t : texts) {
        offsets.push_back(static_cast<uint32_t>(offset));
        // Must match what the last loop writes per text: two zero bytes, the characters and a
        // closing zero. For "ab" and "c" the index ends at 44, so the offsets are 44 and 49.
        offset += 2 + t.size() + 1;
    }
    for (uint32_t o : offsets) {
        w.u32(o);
        for (int i = 0; i < 16; ++i) w.u8(0);
    }
    for (const std::string& t : texts) {
        w.u16(0);
        w.bytes(t.data(), t.size());
        w.u8(0);
    }
    return w.str();
}

}  // namespace test_support
