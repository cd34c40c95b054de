/*
 * Serialises class descriptions into the bytes of the two class files through a ByteWriter. For
 * the hierarchy file, nested class_var values are written by recursion, and small factory
 * functions build those values with the right kind. For the definitions file, fixed-size records
 * come first and their names follow in the same order. Counts and lengths are taken from the
 * containers and cast to 16 bits, so a fixture has to stay within that range.
 */
#include "tests/support/writers/class_files_writer.h"

#include "shell/byte_reader.h"

namespace test_support {

namespace {

// objclass.dat string: length, then (when non-zero) the text and its NUL.
void put_class_string(ByteWriter& out, const std::string& s) {
    // The length leaves out the NUL. "AB" becomes 2, the two letters and a zero byte; an empty
    // string is the two length bytes alone.
    out.u16(static_cast<uint16_t>(s.size()));
    if (s.empty()) return;
    out.text(s);
    out.u8(0);
}

// Writes the kind first, as it decides the layout of what follows. Kinds 2 and 4 hold further
// variables, each with its own kind, so the function calls itself for them.
void put_var(ByteWriter& out, const class_var& v) {
    out.u16(static_cast<uint16_t>(v.kind));
    switch (v.kind) {
        case 1:
        case 7:
            // `number` is 32 bits wide, but these kinds store only its low 16 bits; kind 5 stores
            // it whole.
            out.u16(static_cast<uint16_t>(v.number));
            break;
        case 2:
        case 4:
            out.u16(static_cast<uint16_t>(v.elements.size()));
            for (const class_var& e : v.elements) put_var(out, e);
            break;
        case 3:
            out.u16(static_cast<uint16_t>(v.enums.size()));
            // Enum values are bare 16-bit numbers with no kind in front, unlike the elements of a
            // list.
            for (int16_t e : v.enums) out.u16(static_cast<uint16_t>(e));
            break;
        case 5:
            out.u32(static_cast<uint32_t>(v.number));
            break;
        case 6:
            put_class_string(out, v.text);
            break;
        default:
            break;  // unknown kinds carry nothing: fixtures for damaged files
    }
}

}  // namespace

// The braces fill the members in order of declaration: kind, number, text, elements, enums.
// Reordering the struct's fields would break all these factories.
class_var class_var::i16(int16_t v) { return class_var{1, v, {}, {}, {}}; }
class_var class_var::i32(int32_t v) { return class_var{5, v, {}, {}, {}}; }
class_var class_var::string(std::string s) { return class_var{6, 0, std::move(s), {}, {}}; }
class_var class_var::class_ref(int16_t number) { return class_var{7, number, {}, {}, {}}; }
class_var class_var::list(std::vector<class_var> items) { return class_var{2, 0, {}, std::move(items), {}}; }
class_var class_var::structure(std::vector<class_var> members) { return class_var{4, 0, {}, std::move(members), {}}; }
class_var class_var::enum_list(std::vector<int16_t> values) { return class_var{3, 0, {}, {}, std::move(values)}; }

// Each pair becomes a two-member structure. One pair {4, 12} is written as the 16-bit values 2, 1,
// 4, 2, 1, 4, 7, 12: a list of one, a structure of two, the count, then the class reference.
class_var class_var::loadout(std::vector<std::pair<int16_t, int16_t>> count_and_class) {
    std::vector<class_var> items;
    for (auto [count, cls] : count_and_class) items.push_back(structure({i16(count), class_ref(cls)}));
    return list(std::move(items));
}

class_var class_var::mounts(std::vector<int16_t> shot_classes) {
    std::vector<class_var> items;
    // The zero in front only holds place 0, so that the class reference lands at member 1.
    for (int16_t cls : shot_classes) items.push_back(structure({i16(0), class_ref(cls)}));
    return list(std::move(items));
}

std::string objclass_bytes(const std::vector<class_entry>& classes) {
    ByteWriter out;
    out.u16(static_cast<uint16_t>(classes.size()));
    for (const class_entry& c : classes) {
        put_class_string(out, c.name);
        out.u16(static_cast<uint16_t>(c.id));
        // The parent count stands before concrete_index, while the parents themselves come after
        // it.
        out.u16(static_cast<uint16_t>(c.parents.size()));
        out.u16(static_cast<uint16_t>(c.concrete_index));
        for (int16_t p : c.parents) out.u16(static_cast<uint16_t>(p));
        // No count is written for the variables: each is a tag and its value, and end_tag in the
        // place of a further tag closes the list.
        for (const auto& [tag, var] : c.variables) {
            out.u16(static_cast<uint16_t>(tag));
            put_var(out, var);
        }
        out.u16(static_cast<uint16_t>(c.end_tag));
    }
    return out.str();
}

// Writes field by field rather than copying the struct, whose padding and member order in memory
// need not match the file. The numbers at the right are byte offsets; a field added, dropped or
// resized shifts all that follow it.
std::string class_record_bytes(const class_record& r) {
    ByteWriter out;
    out.u32(static_cast<uint32_t>(r.damage));                           // 0
    // Three 8-byte doubles take offsets 4 to 27, unaligned as the file has them.
    for (double d : r.eye_point) out.f64(d);                           // 4
    out.u32(static_cast<uint32_t>(r.lifetime));                         // 28
    out.u32(static_cast<uint32_t>(r.shields));                          // 32
    out.u32(static_cast<uint32_t>(r.hull));                             // 36
    out.u16(static_cast<uint16_t>(r.category));                         // 40
    out.u32(r.flags);                                                   // 42
    out.u32(static_cast<uint32_t>(r.value));                            // 46
    out.u32(static_cast<uint32_t>(r.respawn_time));                     // 50
    out.f32(r.base_height);                                             // 54
    out.f32(r.floor);                                                   // 58
    out.f32(r.ceiling);                                                 // 62
    out.f32(r.speed_blend);                                             // 66
    out.f32(r.acceleration);                                            // 70
    out.u32(static_cast<uint32_t>(r.min_speed));                        // 74
    out.u32(static_cast<uint32_t>(r.top_speed));                        // 78
    out.u32(static_cast<uint32_t>(r.cruise_speed));                     // 82
    out.u32(static_cast<uint32_t>(r.launch_speed));                     // 86
    out.u32(static_cast<uint32_t>(r.transit_time));                     // 90
    out.u32(static_cast<uint32_t>(r.jump_recharge));                    // 94
    for (int32_t s : r.spin_rate) out.u32(static_cast<uint32_t>(s));    // 98
    out.f32(r.max_yaw_rate);                                              // 110
    out.f32(r.max_roll_rate);                                               // 114
    out.f32(r.max_pitch_rate);                                     // 118
    out.f32(r.surface_physics);                                         // 122
    out.u32(static_cast<uint32_t>(r.dock_param));                       // 126
    out.u32(static_cast<uint32_t>(r.weapon_range));                     // 130
    out.u32(static_cast<uint32_t>(r.reload_ms));                        // 134
    out.u32(static_cast<uint32_t>(r.tube_reload_ms));                   // 138
    out.u32(static_cast<uint32_t>(r.lock_time_ms));                     // 142
    out.f32(r.arrival_range);                                           // 146
    out.f32(r.range_low);                                               // 150
    out.f32(r.range_high);                                              // 154
    out.u8(r.weapon_kind);                         // 158
    // Each pass writes a 2-byte count and a 4-byte pointer slot. Five passes of 6 bytes lead from
    // 159 to 189, and the order in the braces is the order in the file.
    for (int16_t count : {r.turret_count, r.gun_count, r.tube_count, r.bay_count, r.pod_count}) {
        out.u16(static_cast<uint16_t>(count));                          // 159, 165, 171, 177, 183
        out.u32(r.pointer_slot_fill);
    }
    out.u32(r.pointer_slot_fill);                                       // 189
    // Two zero words fill offsets 193 to 200, so that beam_kind falls on 201.
    out.u32(0);                                                         // 193
    out.u32(0);
    out.u32(static_cast<uint32_t>(r.beam_kind));                        // 201
    out.f32(r.gun_beam_scale);                                          // 205
    out.f32(r.turret_beam_scale);                                       // 209
    return out.str();                                                              // 213
}

// After two 16-bit words come all the records, then all the names. Names are matched to records by
// position alone, so both loops must run over the entries in the same order.
std::string objdefs_bytes(const std::vector<objdef_entry>& entries, uint16_t dud_class) {
    ByteWriter out;
    out.u16(static_cast<uint16_t>(entries.size()));
    out.u16(0);
    // With 213 bytes each, record i starts at 4 + 213 * i; record 2 is at 430.
    for (const objdef_entry& e : entries) out.text(class_record_bytes(e.record));
    // objdefs.dat strings always carry length + 1 bytes, also when empty.
    auto put_string = [&out](const std::string& s) {
        // An empty string takes three bytes here, against two from put_class_string, so the two
        // helpers can't stand in for each other.
        out.u16(static_cast<uint16_t>(s.size()));
        out.text(s);
        out.u8(0);
    };
    for (const objdef_entry& e : entries) {
        put_string(e.model_file);
        put_string(e.display_name);
        out.u32(e.type_code);
    }
    // The dud class is the last value, after the strings, so its offset varies with their lengths.
    out.u16(dud_class);
    return out.str();
}

}  // namespace test_support
