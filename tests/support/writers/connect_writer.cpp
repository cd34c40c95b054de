/*
 * Serialises regions and their entries into one byte string through a ByteWriter. Each region
 * writes its texts and flags, then its entries, whose layout depends on their kind. Counts come
 * from the containers, so they agree with what follows.
 */
#include "tests/support/writers/connect_writer.h"

#include "shell/byte_reader.h"

namespace test_support {
namespace {

// The length leaves out the closing NUL, which is written even for empty text: that takes three
// bytes.
void put_text(ByteWriter& w, const std::string& s) {
    w.i16(static_cast<int16_t>(s.size()));
    w.text(s);
    w.u8(0);
}

void put_entry(ByteWriter& w, const ConnectEntry& e) {
    w.i16(e.number);
    w.i16(e.kind);
    w.i16(e.value);
    // The geometry goes out without a count, unlike the links after it.
    w.bytes(e.geometry.data(), e.geometry.size());
    w.i16(static_cast<int16_t>(e.links.size()));
    for (int16_t l : e.links) w.i16(l);
    put_text(w, e.label);
    put_text(w, e.label2);
    // Kinds 1 to 3 have the long tail, 10 and 12 a short one without the body fields; other kinds
    // end after the two labels.
    if (e.kind >= 1 && e.kind <= 3) {
        w.f32(e.radius);
        w.u32(e.body_value);
        w.u8(e.body_byte);
        w.i16(e.inner_percent);
        w.i16(e.outer_percent);
        w.i16(e.third_percent);
        put_text(w, e.body_type);
    } else if (e.kind == 10 || e.kind == 12) {
        w.f32(e.radius);
        w.i16(e.inner_percent);
        w.i16(e.outer_percent);
        w.i16(e.third_percent);
    }
}

}  // namespace

std::string connect_dat_bytes(const std::vector<ConnectRegion>& regions) {
    ByteWriter w;
    w.i16(static_cast<int16_t>(regions.size()));
    for (const ConnectRegion& r : regions) {
        put_text(w, r.name);
        put_text(w, r.display_name);
        for (const std::string& t : r.texts) put_text(w, t);
        w.u8(r.surface);
        w.u8(r.routing);
        // The parent and the surface texts exist only when the surface byte is non-zero.
        if (r.surface != 0) {
            w.i16(r.parent);
            for (const std::string& t : r.surface_texts) put_text(w, t);
        }
        w.i16(r.first_entry);
        w.i16(static_cast<int16_t>(r.entries.size()));
        for (const ConnectEntry& e : r.entries) put_entry(w, e);
    }
    return w.str();
}

ConnectEntry connect_jump(int16_t number, int16_t to, const std::string& label) {
    ConnectEntry e;
    e.number = number;
    // Kind 4 has no tail, so fields left at their defaults, such as the radius, are not written.
    e.kind = 4;
    e.links = {to};
    e.label = label;
    return e;
}

}  // namespace test_support
