/*
 * Turns the values of a world save into bytes and back, with each reader method consuming exactly
 * what its writer counterpart wrote. Pointers are stored as numbers: save_number_objects must run
 * before object references are written, and on loading these are only collected as fixups. Once
 * the objects of all regions are loaded with their serials, link_references turns the fixups into
 * pointers.
 */
#include "player/save/save_stream.h"

#include <cstring>

#include "world/dynamic.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

void save_writer::vec(const vec3d& v) {
    out.f64(v.x);
    out.f64(v.y);
    out.f64(v.z);
}

void save_writer::place(const placement& p) {
    for (float f : p.axes.m) out.f32(f);
    vec(p.origin);
    out.u8(p.changed);
}

// "AB" becomes 2, 'A', 'B', 0, while a null or empty text is the single byte 0 with no NUL after
// it.
void save_writer::string(const char* text) {
    const size_t n = text ? std::strlen(text) : 0;
    if (n == 0) {
        out.u8(0);
        return;
    }
    // The length byte holds at most 255; the world's texts are shorter.
    const size_t kept = n > kMaxSaveString ? kMaxSaveString : n;
    out.u8(static_cast<uint8_t>(kept));
    out.bytes(text, kept);
    out.u8(0);
}

void save_writer::objref(const object_head* o) {
    // An object that carries no serial is written as no reference. That form is 4 bytes long, a
    // real one 6, so readers must test the serial before reading the region.
    if (!o || !(o->flags & kSaveSerialBit) || save_serial(const_cast<object_head*>(o)) == 0) {
        out.u32(0);
        return;
    }
    out.u32(static_cast<uint32_t>(save_serial(const_cast<object_head*>(o))));
    out.u16(static_cast<uint16_t>(save_region_number(const_cast<object_head*>(o))));
}

// Stored one higher than the index, so that 0 can mean no region: index 4 is written as 5.
void save_writer::region_ref(const region* r) { out.u16(r ? static_cast<uint16_t>(r->index + 1) : 0); }

// Stores the node's place in the region's list, counted from 1, so the list must have the same
// order on loading. A node not in that list is written as 0.
void save_writer::hyper_ref(const hyperspace_node* n, const region* in) {
    int16_t number = 0;
    int16_t i = 1;
    for (const hyperspace_node* h = in ? in->hyperspace_nodes : nullptr; h && n; h = h->next, ++i)
        if (h == n) number = i;
    out.u16(static_cast<uint16_t>(number));
    if (number) out.u16(0);
}

void save_reader::fail(const char* message) {
    // The first message is kept, since later failures may only follow from it.
    if (error.empty()) error = message;
    in.fail();
}

vec3d save_reader::vec() {
    vec3d v;
    v.x = in.f64();
    v.y = in.f64();
    v.z = in.f64();
    return v;
}

placement save_reader::place() {
    placement p;
    for (float& f : p.axes.m) f = in.f32();
    p.origin = vec();
    p.changed = in.u8();
    return p;
}

std::string save_reader::string() {
    const uint8_t n = in.u8();
    if (n == 0) return {};
    std::string text(n, '\0');
    in.bytes(text.data(), n);
    in.u8();  // the NUL
    text.resize(std::strlen(text.c_str()));
    return text;
}

void save_reader::string_into(char* buffer, size_t capacity) {
    const std::string text = string();
    // The capacity includes the NUL: a buffer of 16 takes 15 characters. A longer text leaves the
    // buffer unchanged.
    if (text.size() >= capacity) {
        fail("Save file Corrupt, text too long");
        return;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

void save_reader::objref(dynamic** target) {
    *target = nullptr;
    const uint32_t serial = in.u32();
    if (serial == 0) return;
    const int16_t r = in.i16();
    // The fixup keeps the address of the pointer, so its owner must not move or be freed before
    // link_references runs.
    if (in.ok()) fixups.push_back({r, serial, target});
}

void save_reader::objref(projectile* holder, held_ref* field) {
    // A held reference is changed only through refer, here and when it is linked.
    refer(holder, *field, nullptr);
    const uint32_t serial = in.u32();
    if (serial == 0) return;
    const int16_t r = in.i16();
    if (in.ok()) fixups.push_back({r, serial, nullptr, holder, field});
}

void save_reader::skip_objref() {
    if (in.u32() != 0) in.u16();
}

region* save_reader::region_ref() {
    const uint16_t n = in.u16();
    if (n == 0 || !in.ok()) return nullptr;
    // Numbers start at 1, so n equal to region_count is the last valid region.
    if (n > region_count) {
        fail("Save file Corrupt, invalid region reference");
        return nullptr;
    }
    return &region_table[n - 1];
}

hyperspace_node* save_reader::hyper_ref(region* r) {
    const uint16_t n = in.u16();
    if (n == 0 || !in.ok()) return nullptr;
    // The writer's extra zero word must be consumed, or everything after it is read two bytes off.
    in.u16();
    int i = 1;
    for (hyperspace_node* h = r ? r->hyperspace_nodes : nullptr; h; h = h->next, ++i)
        if (i == n) return h;
    return nullptr;
}

void save_number_objects() {
    for (int i = 0; i < region_count; ++i) {
        region* r = &region_table[i];
        region_relink_statics(r);
        // Serials restart at 1 in each region, 0 meaning none, so only region and serial together
        // identify an object.
        int32_t serial = 1;
        for (object_head* o = region_first_object(r); o; o = region_next_object(r)) {
            save_region_number(o) = i;
            if (o->flags & kSaveSerialBit) save_serial(o) = serial++;
        }
    }
}

void link_references(std::vector<save_reader::fixup>& fixups) {
    for (const save_reader::fixup& f : fixups) {
        auto set = [&f](dynamic* to) {
            if (f.field) refer(f.holder, *f.field, to);
            else *f.target = to;
        };
        set(nullptr);
        // A region number out of range leaves the reference null and does not fail the load.
        if (f.region_index < 0 || f.region_index >= region_count) continue;
        region* r = &region_table[f.region_index];
        for (object_head* o = region_first_object(r); o; o = region_next_object(r)) {
            if ((o->flags & kSaveSerialBit) && static_cast<uint32_t>(save_serial(o)) == f.serial) {
                // Only full objects are saved; a shot found here is a new one.
                if (o->flags & kDynFull) set(static_cast<dynamic*>(o));
                break;
            }
        }
    }
    fixups.clear();
}
