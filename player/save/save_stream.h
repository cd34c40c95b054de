// The world save's primitives: little-endian fields, strings, and links
// between objects written as (serial, region index) references that the
// reader resolves once every object exists again. Every read is checked: a
// short or damaged file marks the reader failed and never writes outside
// its destination.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"
#include "shell/byte_reader.h"
#include "world/dynamic.h"

struct hyperspace_node;
struct region;

inline constexpr uint32_t kSaveSerialBit = 0x80000000u;  // objects that get a serial
inline constexpr int kMaxSaveString = 255;

class save_writer {
public:
    ByteWriter out;

    void u8(uint8_t v) { out.u8(v); }
    void u16(uint16_t v) { out.u16(v); }
    void i16(int16_t v) { out.i16(v); }
    void u32(uint32_t v) { out.u32(v); }
    void i32(int32_t v) { out.i32(v); }
    void f32(float v) { out.f32(v); }
    void f64(double v) { out.f64(v); }
    void vec(const vec3d& v);
    void place(const placement& p);
    // A length byte, then the text and its NUL; null and "" are one byte 0.
    void string(const char* text);
    void objref(const object_head* o);
    void region_ref(const region* r);
    void hyper_ref(const hyperspace_node* n, const region* in);
};

class save_reader {
public:
    save_reader(const uint8_t* data, size_t size) : in(data, size) {}
    ByteReader in;
    // Why the read failed, in the game's words; empty while it has not.
    std::string error;

    bool ok() const { return in.ok() && error.empty(); }
    void fail(const char* message);

    uint8_t u8() { return in.u8(); }
    uint16_t u16() { return in.u16(); }
    int16_t i16() { return in.i16(); }
    uint32_t u32() { return in.u32(); }
    int32_t i32() { return in.i32(); }
    float f32() { return in.f32(); }
    double f64() { return in.f64(); }
    vec3d vec();
    placement place();
    std::string string();
    void skip_string() { string(); }
    // Reads into a buffer of `capacity` bytes: a longer text fails the read.
    void string_into(char* buffer, size_t capacity);
    // Queues the reference; the target stays null until `link_references`.
    void objref(dynamic** target);
    void objref(projectile* holder, held_ref* field);
    // A reference to something this world does not keep.
    void skip_objref();
    // A region of the table, or null; an index outside it fails the read.
    region* region_ref();
    hyperspace_node* hyper_ref(region* in);

    struct fixup {
        int16_t region_index;
        uint32_t serial;
        dynamic** target;
        projectile* holder = nullptr;  // with field: a held reference
        held_ref* field = nullptr;
    };
    std::vector<fixup> fixups;
};

// Numbers every object of every region for the save: its region index and,
// for objects with the serial bit, serials 1, 2, ... in walk order.
void save_number_objects();
// Resolves the queued references through the loaded regions; an unmatched
// reference (a shot, which is not saved) stays null.
void link_references(std::vector<save_reader::fixup>& fixups);
// The region number and serial an object carries between the passes.
inline int32_t& save_region_number(object_head* o) { return o->list_words[0]; }
inline int32_t& save_serial(object_head* o) { return o->list_words[1]; }
