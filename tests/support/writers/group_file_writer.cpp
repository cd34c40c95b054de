/*
 * Builds each group from two buffers: the body with points, objects and children is filled first,
 * because the header's size field counts the object bytes, and the header is then put in front. An
 * embedded child is written by the same function calling itself, so groups can nest.
 */
#include "tests/support/writers/group_file_writer.h"

#include <algorithm>

#include "shell/byte_reader.h"

namespace test_support {

namespace {

void text(ByteWriter& out, const std::string& s) {
    // The length leaves out the closing zero: "abc" is stored as 3, the three letters, then 0.
    out.i16(static_cast<int16_t>(s.size()));
    out.text(s);
    out.u8(0);
}

void vec(ByteWriter& out, const double v[3]) {
    for (int i = 0; i < 3; ++i) out.f64(v[i]);
}

std::string static_bytes(const GroupStatic& s) {
    ByteWriter out;
    out.u32(0);
    out.u32(s.flags);
    vec(out, s.position);
    out.f32(s.radius);
    out.zeros(8 + 6);
    out.u32(s.child_index);
    for (float f : s.axes) out.f32(f);
    vec(out, s.origin);
    out.u8(0);
    out.u16(s.id);
    out.i8(s.status);
    out.u8(0);
    out.zeros(4);
    out.u8(s.race);
    out.u8(s.caste);
    out.zeros(2 + 4 + 4 + 24 + 24 + 8 + 1 + 2);
    std::string bytes = out.str();
    // The fields above come to 194 bytes, the default stored length; another length cuts or pads
    // the record. A negative one leaves no bytes here, though the prefix still carries it.
    bytes.resize(static_cast<size_t>(std::max<int16_t>(s.stored_length, 0)), '\0');
    return bytes;
}

}  // namespace

std::string group_data_bytes(const GroupSpec& g, bool embedded) {
    ByteWriter body;
    for (const auto& p : g.points) vec(body, p.data());
    body.zeros(4 * g.children.size());
    size_t object_bytes = 0;
    for (const GroupStatic& s : g.statics) {
        const std::string bytes = static_bytes(s);
        body.i16(s.stored_length);
        body.text(bytes);
        object_bytes += bytes.size();
    }
    for (const GroupChild& c : g.children) {
        text(body, c.name);
        // Only the first embedded group is written.
        if (!c.embedded.empty()) body.text(group_data_bytes(c.embedded.front(), true));
    }

    ByteWriter out;
    // 84 is the header after the size field. Two points, one child and one 194-byte object need 84
    // + 48 + 4 + 194 = 330; length prefixes, child names and embedded groups are not counted.
    const int64_t needed = 84 + 24 * static_cast<int64_t>(g.points.size()) + 4 * static_cast<int64_t>(g.children.size()) +
                           static_cast<int64_t>(object_bytes);
    out.u32(static_cast<uint32_t>(g.data_size >= 0 ? g.data_size : needed));
    out.i16(g.point_count != -1 ? g.point_count : static_cast<int16_t>(g.points.size()));
    out.i16(g.object_count != -1 ? g.object_count : static_cast<int16_t>(g.statics.size()));
    out.i16(g.child_count != -1 ? g.child_count : static_cast<int16_t>(g.children.size()));
    out.zeros(12);
    vec(out, g.corner_a);
    out.zeros(4);
    vec(out, g.corner_b);
    out.f32(g.radius);
    out.u16(g.flags);
    out.zeros(8);
    if (embedded) out.zeros(12);
    return out.str() + body.str();
}

std::string group_file_bytes(const GroupSpec& g, const std::string& name, uint32_t magic) {
    ByteWriter out;
    out.u32(magic);
    text(out, name);
    return out.str() + group_data_bytes(g, false);
}

}  // namespace test_support
