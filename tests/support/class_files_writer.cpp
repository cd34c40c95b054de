/*
 * Serialises test descriptions of game classes into the byte layouts of objclass.dat and
 * objdefs.dat, returned as strings for the caller to save. Small helpers append little-endian
 * numbers to one growing buffer, so the order of calls is the file layout and nothing is ever
 * patched afterwards. Class variables are built as a tree by the factory functions and written by
 * a recursive walk. The two files refer to each other only by number: a class names its record by
 * concrete index, which depends on the order of the entries given.
 */
#include "tests/support/class_files_writer.h"

#include <cstring>

namespace test_support {

namespace {

// Low byte first whatever the host's byte order: 0x1234 is written as 34 12. Signed values come in
// through a cast, so -1 is written as ff ff.
void put_u16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void put_u32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put_f32(std::string& out, float f) {
    uint32_t bits;
    // Copies the bit pattern, where a cast would convert the value: 1.0f becomes 0x3f800000 and is
    // written as 00 00 80 3f.
    std::memcpy(&bits, &f, 4);
    put_u32(out, bits);
}
void put_f64(std::string& out, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    // The low half goes first, so the two words together form one little-endian 64-bit value.
    put_u32(out, static_cast<uint32_t>(bits));
    put_u32(out, static_cast<uint32_t>(bits >> 32));
}

// objclass.dat string: length, then (when non-zero) the text and its NUL.
void put_class_string(std::string& out, const std::string& s) {
    // The length leaves out the NUL: "AB" is written as 02 00 41 42 00. It has 16 bits, so the
    // text must stay below 65536 bytes.
    put_u16(out, static_cast<uint16_t>(s.size()));
    if (s.empty()) return;
    out += s;
    out.push_back('\0');
}

// Writes the kind, then a payload whose shape depends on it; lists and structures write a count
// and call this again for each element. A structure of i16(6) and class_ref(1) becomes the 16-bit
// values 4, 2, 1, 6, 7, 1: kind and count, then a kind and value for each member.
void put_var(std::string& out, const class_var& v) {
    put_u16(out, static_cast<uint16_t>(v.kind));
    switch (v.kind) {
        case 1:
        case 7:
            put_u16(out, static_cast<uint16_t>(v.number));
            break;
        case 2:
        case 4:
            put_u16(out, static_cast<uint16_t>(v.elements.size()));
            for (const class_var& e : v.elements) put_var(out, e);
            break;
        case 3:
            put_u16(out, static_cast<uint16_t>(v.enums.size()));
            for (int16_t e : v.enums) put_u16(out, static_cast<uint16_t>(e));
            break;
        case 5:
            put_u32(out, static_cast<uint32_t>(v.number));
            break;
        case 6:
            put_class_string(out, v.text);
            break;
        default:
            break;  // unknown kinds carry nothing: fixtures for damaged files
    }
}

}  // namespace

// These factories pair each kind with the one field put_var reads for it. The initialisers are
// positional (kind, number, text, elements, enums), so reordering the struct's fields would break
// them all.
class_var class_var::i16(int16_t v) { return class_var{1, v, {}, {}, {}}; }
class_var class_var::i32(int32_t v) { return class_var{5, v, {}, {}, {}}; }
class_var class_var::string(std::string s) { return class_var{6, 0, std::move(s), {}, {}}; }
class_var class_var::class_ref(int16_t number) { return class_var{7, number, {}, {}, {}}; }
class_var class_var::list(std::vector<class_var> items) { return class_var{2, 0, {}, std::move(items), {}}; }
class_var class_var::structure(std::vector<class_var> members) { return class_var{4, 0, {}, std::move(members), {}}; }
class_var class_var::enum_list(std::vector<int16_t> values) { return class_var{3, 0, {}, {}, std::move(values)}; }

class_var class_var::loadout(std::vector<std::pair<int16_t, int16_t>> count_and_class) {
    std::vector<class_var> items;
    // Each pair becomes a structure of two members, count first: {6, 1} gives i16(6) and
    // class_ref(1).
    for (auto [count, cls] : count_and_class) items.push_back(structure({i16(count), class_ref(cls)}));
    return list(std::move(items));
}

class_var class_var::mounts(std::vector<int16_t> shot_classes) {
    std::vector<class_var> items;
    // Same shape as a loadout entry, with a fixed zero in the first member and the class fired in
    // the second.
    for (int16_t cls : shot_classes) items.push_back(structure({i16(0), class_ref(cls)}));
    return list(std::move(items));
}

std::string objclass_bytes(const std::vector<class_entry>& classes) {
    std::string out;
    put_u16(out, static_cast<uint16_t>(classes.size()));
    for (const class_entry& c : classes) {
        put_class_string(out, c.name);
        put_u16(out, static_cast<uint16_t>(c.id));
        // The parent count comes before the concrete index, but the parents themselves follow it,
        // so the count can't be moved next to its list.
        put_u16(out, static_cast<uint16_t>(c.parents.size()));
        put_u16(out, static_cast<uint16_t>(c.concrete_index));
        for (int16_t p : c.parents) put_u16(out, static_cast<uint16_t>(p));
        // The variables have no count in front; the end tag written after them is what closes the
        // list, even when there are none.
        for (const auto& [tag, var] : c.variables) {
            put_u16(out, static_cast<uint16_t>(tag));
            put_var(out, var);
        }
        put_u16(out, static_cast<uint16_t>(c.end_tag));
    }
    return out;
}

// Appends one packed record of 213 bytes; the numbers at the right are byte offsets. There is no
// padding: the 2-byte category at 40 puts the flags at 42. Adding, dropping or resizing a field
// shifts everything after it, so the offsets must be checked again after any change.
std::string class_record_bytes(const class_record& r) {
    std::string out;
    put_u32(out, static_cast<uint32_t>(r.damage));                           // 0
    for (double d : r.eye_point) put_f64(out, d);                           // 4
    put_u32(out, static_cast<uint32_t>(r.lifetime));                         // 28
    put_u32(out, static_cast<uint32_t>(r.shields));                          // 32
    put_u32(out, static_cast<uint32_t>(r.hull));                             // 36
    put_u16(out, static_cast<uint16_t>(r.category));                         // 40
    put_u32(out, r.flags);                                                   // 42
    // The constant zeros hold the place of fields that class_record doesn't set, keeping later
    // fields at their offsets.
    put_u32(out, 0);                                                         // 46
    put_u32(out, static_cast<uint32_t>(r.respawn_time));                     // 50
    put_f32(out, r.base_height);                                             // 54
    put_f32(out, r.floor);                                                   // 58
    put_f32(out, r.ceiling);                                                 // 62
    put_f32(out, r.speed_blend);                                             // 66
    put_f32(out, r.acceleration);                                            // 70
    put_u32(out, 0);                                                         // 74
    put_u32(out, static_cast<uint32_t>(r.top_speed));                        // 78
    put_u32(out, static_cast<uint32_t>(r.cruise_speed));                     // 82
    put_u32(out, static_cast<uint32_t>(r.launch_speed));                     // 86
    put_u32(out, static_cast<uint32_t>(r.transit_time));                     // 90
    put_u32(out, static_cast<uint32_t>(r.jump_recharge));                    // 94
    for (int32_t s : r.spin_rate) put_u32(out, static_cast<uint32_t>(s));    // 98
    put_f32(out, r.turn_limit);                                              // 110
    put_f32(out, r.turn_rate);                                               // 114
    put_f32(out, r.autopilot_turn_rate);                                     // 118
    put_f32(out, r.surface_physics);                                         // 122
    put_u32(out, static_cast<uint32_t>(r.dock_param));                       // 126
    put_u32(out, static_cast<uint32_t>(r.weapon_range));                     // 130
    put_u32(out, static_cast<uint32_t>(r.reload_ms));                        // 134
    put_u32(out, static_cast<uint32_t>(r.tube_reload_ms));                   // 138
    put_u32(out, static_cast<uint32_t>(r.lock_time_ms));                     // 142
    put_u32(out, 0);                                                         // 146
    put_f32(out, r.range_low);                                               // 150
    put_f32(out, r.range_high);                                              // 154
    out.push_back(static_cast<char>(r.weapon_kind));                         // 158
    // Each round writes 6 bytes, a 2-byte count and a 4-byte slot, so five rounds lead from 159 to
    // 189. The order in the braces decides which count lands at which offset.
    for (int16_t count : {r.turret_count, r.gun_count, r.tube_count, r.bay_count, r.pod_count}) {
        put_u16(out, static_cast<uint16_t>(count));                          // 159, 165, 171, 177, 183
        put_u32(out, r.pointer_slot_fill);
    }
    put_u32(out, r.pointer_slot_fill);                                       // 189
    put_u32(out, 0);                                                         // 193
    put_u32(out, 0);
    put_u32(out, static_cast<uint32_t>(r.beam_kind));                        // 201
    put_f32(out, r.gun_beam_scale);                                          // 205
    put_f32(out, r.turret_beam_scale);                                       // 209
    return out;                                                              // 213
}

// Writes a 4-byte header, all the fixed-size records, then all the names and type codes, and the
// dud class last. With two entries the names start at 4 + 2 * 213 = 430.
std::string objdefs_bytes(const std::vector<objdef_entry>& entries, uint16_t dud_class) {
    std::string out;
    put_u16(out, static_cast<uint16_t>(entries.size()));
    put_u16(out, 0);
    for (const objdef_entry& e : entries) out += class_record_bytes(e.record);
    // objdefs.dat strings always carry length + 1 bytes, also when empty.
    auto put_string = [&out](const std::string& s) {
        put_u16(out, static_cast<uint16_t>(s.size()));
        out += s;
        out.push_back('\0');
    };
    // A second pass in the same order, since names and type code are tied to their record by
    // position alone.
    for (const objdef_entry& e : entries) {
        put_string(e.model_file);
        put_string(e.display_name);
        put_u32(out, e.type_code);
    }
    put_u16(out, dud_class);
    return out;
}

}  // namespace test_support
