/*
 * Turns binary group files into object_group trees and keeps registered groups in a doubly linked
 * list. group_find_or_load searches that list by name and falls back on a model, then on the file;
 * group_load_file checks the signature, reads the header and hands the rest to GroupReader, which
 * recurses into embedded children. With a region, the statics are then bound to the region's
 * entries and the group is registered; without one it is freed again. A refused read leaves its
 * reason in g_failure, which must be set before fatal_bad_group runs.
 */
#include "world/regions/object_group.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/paths.h"
#include "shell/byte_reader.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/msgtree.h"
#include "shell/files/vfs.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "shell/startup.h"

object_group* loaded_groups_head = nullptr;
object_group* loaded_groups_tail = nullptr;

namespace {

// Embedded children nest; a damaged file must not be able to exhaust the stack.
constexpr int kMaxNesting = 32;

[[noreturn]] void fatal_exit(const char* text) {
    fatal_error(text);
    game_shutdown();
    std::exit(1);
}

[[noreturn]] void fatal_key_name(const char* key, const char* name) {
    std::string text = std::string(msgtree_lookup(key)) + " " + name;
    fatal_exit(text.c_str());
}

// Why the last group file was refused, for the line after the game's own.
std::string g_failure;

// The game's line names the group; the reason's line the file to blame,
// the group's own unless told.
[[noreturn]] void fatal_bad_group(const char* file_name, const char* blamed_file = nullptr) {
    const std::string line = std::string(msgtree_lookup("SCRIPT_BAD_GROUP")) + " " + file_name;
    fatal_error_with_reason(line.c_str(), blamed_file ? blamed_file : file_name, g_failure);
    game_shutdown();
    std::exit(1);
}

// Cuts the result at 159 characters, the buffer less its terminator. The values pass through C
// varargs, so they must match the pattern's types and cannot be a std::string.
std::string format(const char* pattern, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// A name as it can be read back: bytes outside printable ASCII as \xHH.
std::string readable(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p) {
        // Plain char may be signed: the byte E9 would then be -23 and print as FFFFFFE9 instead of
        // E9.
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c < 0x7f) out += static_cast<char>(c);
        else out += format("\\x%02X", c);
    }
    return out;
}

char* copy_text(const char* s) {
    const size_t n = std::strlen(s) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (!copy) fatal_out_of_memory("Scripts", __LINE__);
    std::memcpy(copy, s, n);
    return copy;
}

vec3d read_vec3d(ByteReader& in) {
    vec3d v;
    v.x = in.f64();
    v.y = in.f64();
    v.z = in.f64();
    return v;
}

// A text: an i16 length n and n + 1 bytes ending in zero. Lengths the 16-bit
// signed and unsigned readings disagree on (negative) are refused.
bool read_text(ByteReader& in, std::string* out) {
    const int16_t n = in.i16();
    if (in.failed() || n < 0) return false;
    // The view takes in the closing zero, so an empty text still uses 3 bytes with its length, and
    // a text of 5 uses 8. On refusal out is left as it was.
    const uint8_t* p = in.view(static_cast<size_t>(n) + 1);
    if (!p || p[n] != 0) return false;
    out->assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    return true;
}

// The stored header: counts, the two corners, radius and flags; the pointer
// slots are placeholders.
void read_header(ByteReader& in, object_group* g) {
    // The reads and skips add up to kGroupHeaderBytes: 6 + 12 + 24 + 4 + 24 + 4 + 2 + 8 = 84.
    // Nothing is checked here; the callers test in.failed() afterwards.
    g->point_count = in.i16();
    g->object_count = in.i16();
    g->child_count = in.i16();
    in.skip(12);
    g->corner_a = read_vec3d(in);
    in.skip(4);
    g->corner_b = read_vec3d(in);
    g->radius = in.f32();
    g->group_flags = in.u16();
    in.skip(8);
}

// One static object from its first 194 bytes, field by field.
void read_static(const uint8_t* bytes, object_head* o, uint32_t* child_index) {
    // The caller has made sure that this many bytes are there. The child index is handed back
    // apart because the children it refers to are read after the objects.
    ByteReader in(bytes, kStaticObjectBytes);
    in.skip(4);
    o->flags = in.u32();
    o->position = read_vec3d(in);
    o->radius = in.f32();
    o->list_words[0] = in.i32();
    o->list_words[1] = in.i32();
    in.skip(6);
    *child_index = in.u32();
    for (float& f : o->placement.axes.m) f = in.f32();
    o->placement.origin = read_vec3d(in);
    o->placement.changed = in.u8();
    o->class_index = static_cast<int16_t>(in.u16());
    o->status = in.i8();
    o->health = in.u8();
    in.skip(4);  // region, set when bound
    o->race = in.u8();
    o->caste = in.u8();
    o->disabled = in.u8();
    o->spare = in.u8();
    in.skip(8);  // placed-object link and model instance: pointers, never taken from a file
    o->motion[0] = read_vec3d(in);
    o->motion[1] = read_vec3d(in);
    o->head_words[0] = in.i32();
    o->head_words[1] = in.i32();
    for (uint8_t& b : o->head_bytes) b = in.u8();
}

void free_group(object_group* g);

// Reads one file's group tree. Embedded children recurse through read_data on the same in_ and
// why_, so the innermost reason reaches the caller. A false result leaves the groups partly
// filled; the caller must then pass the root group to free_group.
class GroupReader {
public:
    explicit GroupReader(ByteReader& in) : in_(in) {}
    // Why read_data refused the group.
    const std::string& why() const { return why_; }

    // Points, child slots, objects and children of one group whose header is
    // read; size is the stored data size (header included).
    bool read_data(object_group* g, uint32_t size, int depth) {
        g->points = nullptr;
        g->objects = nullptr;
        g->children = nullptr;
        // A size of exactly one header means no data follows, so the stored counts are overruled
        // with zeros. This comes before the depth test, so an empty group passes at any depth.
        if (size == static_cast<uint32_t>(kGroupHeaderBytes)) {
            g->point_count = g->object_count = g->child_count = 0;
            return true;
        }
        if (depth > kMaxNesting) return fail(format("groups nested deeper than %d", kMaxNesting));
        // Checked before the subtraction below, which is unsigned and would wrap to a huge block
        // for a size such as 83.
        if (size < static_cast<uint32_t>(kGroupHeaderBytes))
            return fail(format("bad size %u at byte %zu: below the %d bytes of a header", size, in_.position(),
                               kGroupHeaderBytes));
        if (g->point_count < 0 || g->object_count < 0 || g->child_count < 0)
            return fail(format("bad count: %d points, %d objects, %d children", g->point_count, g->object_count,
                               g->child_count));
        // The block holds the points, the child slots and the objects without
        // their length prefixes; what the counts ask for must fit in it.
        uint64_t block = size - kGroupHeaderBytes;
        // For example, size 330 leaves a block of 246; 2 points and 1 child take 48 + 4 = 52, so
        // 194 bytes remain, just enough for one object of the smallest length.
        const uint64_t fixed = 24ull * g->point_count + 4ull * g->child_count;
        if (fixed > block)
            return fail(format("bad count: %d points and %d children need %llu bytes, the group holds %llu",
                               g->point_count, g->child_count, static_cast<unsigned long long>(fixed),
                               static_cast<unsigned long long>(block)));
        block -= fixed;
        // Nothing is allocated for more than the file can hold.
        const uint64_t smallest = fixed + static_cast<uint64_t>(g->object_count) * (2 + kStaticObjectBytes);
        if (smallest > in_.remaining())
            return fail(format("%d objects need %llu bytes, the file has %zu left (short, or a bad count)", g->object_count,
                               static_cast<unsigned long long>(smallest), in_.remaining()));

        if (g->point_count > 0) {
            g->points = new (std::nothrow) vec3d[static_cast<size_t>(g->point_count)];
            if (!g->points) fatal_out_of_memory("Scripts", __LINE__);
            for (int i = 0; i < g->point_count; ++i) g->points[i] = read_vec3d(in_);
        }
        in_.skip(4u * static_cast<size_t>(g->child_count));
        if (g->child_count > 0) {
            // The trailing () zeroes both arrays. If reading stops midway, free_group then finds
            // flag 0 for the children not reached and leaves them alone.
            g->children = new (std::nothrow) object_group*[static_cast<size_t>(g->child_count)]();
            g->child_embedded = new (std::nothrow) uint8_t[static_cast<size_t>(g->child_count)]();
            if (!g->children || !g->child_embedded) fatal_out_of_memory("Scripts", __LINE__);
        }

        std::unique_ptr<uint32_t[]> child_index;
        if (g->object_count > 0) {
            g->static_block = new (std::nothrow) dynamic[static_cast<size_t>(g->object_count)];
            g->static_block_count = g->object_count;
            child_index.reset(new (std::nothrow) uint32_t[static_cast<size_t>(g->object_count)]);
            if (!g->static_block || !child_index) fatal_out_of_memory("Scripts", __LINE__);
        }
        // link is the address of the pointer to fill next, so the list keeps file order. Its
        // elements lie inside static_block and must not be deleted one by one.
        object_head** link = &g->objects;
        for (int i = 0; i < g->object_count; ++i) {
            const int16_t length = in_.i16();
            if (in_.failed()) return fail(format("short: the file ends before object %d of %d", i + 1, g->object_count));
            if (length < kStaticObjectBytes || static_cast<uint64_t>(length) > block)
                return fail(format("object %d of %d: length %d outside %d to %llu", i + 1, g->object_count, length,
                                   kStaticObjectBytes, static_cast<unsigned long long>(block)));
            block -= static_cast<uint64_t>(length);
            // The whole record is consumed even when it is longer than the 194 bytes read_static
            // uses: a length of 200 moves on by 200, which keeps the next prefix in place.
            const uint8_t* bytes = in_.view(static_cast<size_t>(length));
            if (!bytes) return fail(format("short: the file ends inside object %d of %d", i + 1, g->object_count));
            dynamic* o = &g->static_block[i];
            read_static(bytes, o, &child_index[i]);
            *link = o;
            link = &o->next;
        }
        if (in_.failed()) return fail("short: the file ends inside the objects");

        for (int i = 0; i < g->child_count; ++i) {
            std::string child_name;
            if (!read_text(in_, &child_name))
                return fail(format("child %d of %d: bad name at byte %zu", i + 1, g->child_count, in_.position()));
            // A name with .3D anywhere in it refers to a shared group instead of one embedded
            // here. Its child_embedded flag stays 0, so free_group does not free it with this
            // group.
            if (child_name.find(".3D") != std::string::npos) {
                g->children[i] = group_find_or_load(child_name.c_str());
                if (!g->children[i]) fatal_key_name("ERROR_LOADING", child_name.c_str());
                continue;
            }
            auto* child = new (std::nothrow) object_group{};
            if (!child) fatal_out_of_memory("Scripts", __LINE__);
            // Attached and marked as embedded before its data is read, so that a failure further
            // on still lets free_group reach it through the parent.
            g->children[i] = child;
            g->child_embedded[i] = 1;
            const uint32_t child_size = in_.u32();
            read_header(in_, child);
            in_.skip(kGroupRecordBytes - kGroupHeaderBytes);
            if (in_.failed()) return fail(format("short: the file ends inside child %d of %d", i + 1, g->child_count));
            if (!read_data(child, child_size, depth + 1)) return false;
            // The stored flags could carry this bit, but an embedded child is not in the loaded
            // list.
            child->group_flags &= static_cast<uint16_t>(~kGroupRegistered);
            if (!child_name.empty()) child->name = copy_text(child_name.c_str());
        }

        // Done last because the loop above fills children[]. With a child_count of 0, an object
        // that has kDynHeadSet is refused whatever its index.
        for (int i = 0; i < g->object_count; ++i) {
            dynamic* o = &g->static_block[i];
            if (!(o->flags & kDynHeadSet)) continue;
            if (child_index[i] >= static_cast<uint32_t>(g->child_count))
                return fail(format("object %d of %d: child %u of %d children", i + 1, g->object_count, child_index[i],
                                   g->child_count));
            o->group = g->children[child_index[i]];
        }
        return true;
    }

private:
    bool fail(std::string why) {
        why_ = std::move(why);
        return false;
    }

    ByteReader& in_;
    std::string why_;
};

// Binds the group's statics to the region's entries; false when an object
// names an entry the region does not have.
bool bind_region(object_group* g, region* r) {
    r->group = g;
    r->projectiles = nullptr;
    // Cleared first so that group_load_file can tell entries that no object claimed from ones left
    // over from an earlier load.
    for (int i = 0; i < r->entry_count; ++i) {
        r->entries[i].static_object = nullptr;
        r->entries[i].counter = 0;
    }
    for (int i = 0; i < g->static_block_count; ++i) {
        dynamic* o = &g->static_block[i];
        if (!(o->flags & kDynHeadSet)) continue;
        o->region = r;
        // Read as unsigned: a stored -1 becomes 65535, is above kStaticIdLimit and is skipped. Of
        // several objects with the same id, the last one stays in the entry.
        const int id = static_cast<uint16_t>(o->class_index);
        if (id < r->first_entry || id >= kStaticIdLimit) continue;
        region_entry* e = r->entry_by_number(id);
        if (!e) {
            g_failure = format("object %d names entry %d, which region %s does not have", i + 1, id, r->name);
            return false;
        }
        o->position = o->placement.origin;
        e->static_object = o;
        const bool body = (e->kind >= kEntryPlanetFirst && e->kind <= kEntryPlanetLast) ||
                          e->kind == kEntryAsteroidsA || e->kind == kEntryAsteroidsB;
        // Body entries give their radius in millions of metres, so 6.5 becomes 6,500,000; other
        // objects take the radius of their child group, or 0 without one.
        o->radius = body ? e->radius * 1000000.0f : (o->group ? o->group->radius : 0.0f);
    }
    return true;
}

// Accepts a partly read group: null arrays are tolerated, and only embedded children are followed.
// It neither unlinks g from the loaded list nor deletes g->model; group_flush does both before
// calling it.
void free_group(object_group* g) {
    if (!g) return;
    for (int i = 0; i < g->child_count && g->children; ++i) {
        if (g->child_embedded && g->child_embedded[i]) free_group(g->children[i]);
    }
    if (g->static_block) {
        for (int i = 0; i < g->static_block_count; ++i) {
            // Model instances of statics are made lazily by the models subsystem.
            if (g->static_block[i].model) seam_model_delete(g->static_block[i].model);
        }
    }
    delete[] g->children;
    delete[] g->child_embedded;
    delete[] g->points;
    delete[] g->hull_points;
    delete[] g->static_block;
    std::free(g->name);
    delete g;
}

}  // namespace

const std::string& group_load_failure() { return g_failure; }

// g must not be in the list already, as its links are overwritten. The tail changes only when the
// list was empty.
object_group* group_register(object_group* g) {
    g->prev = nullptr;
    g->next = loaded_groups_head;
    if (loaded_groups_head) loaded_groups_head->prev = g;
    loaded_groups_head = g;
    if (!loaded_groups_tail) loaded_groups_tail = g;
    g->group_flags |= kGroupRegistered;
    return g;
}

object_group* group_find_or_load(const char* file_name) {
    std::string name = file_name;
    // Only a capital C is dropped: SHIP.3DC is looked up as SHIP.3D, while SHIP.3Dc stays as it
    // is.
    if (!name.empty() && name.back() == 'C') name.pop_back();
    for (object_group* g = loaded_groups_head; g; g = g->next) {
        if (g->name && platform::iequals(g->name, name)) return g;
    }
    if (platform::iequals(file_name, "NULL.3DC")) return group_load_file(file_name, nullptr);
    return group_load(file_name);
}

object_group* group_load(const char* name) {
    std::string model_name = name;
    if (!model_name.empty() && model_name.back() == 'C') model_name.pop_back();
    if (object_group* g = seam_group_from_model(model_name.c_str())) return g;
    // With no region this never yields a group: it returns null, or ends the program when the file
    // is missing.
    return group_load_file(name, nullptr);
}

object_group* group_load_file(const char* file_name, region* r) {
    if (debug_level > 3) debug_log_printf("Loading group %s\n", file_name);
    vfs_file file(file_name);
    if (!file.IsOpen()) {
        // A class's model the data lacks: most often a damaged objdefs.dat,
        // whose garbled name alone would not tell the player which file.
        const int record = class_record_of_model(file_name);
        if (record >= 0) {
            // record counts from 0 and is shown from 1. The name is appended outside format
            // because readable can make it four times as long, which might not fit the 160-byte
            // buffer.
            g_failure = format("record %d of %d names the model \"", record + 1, objdefs_count) + readable(file_name) +
                        "\", which the data does not have";
            fatal_bad_group(file_name, "objdefs.dat");
        }
        g_failure = "no such file in the data";
        fatal_bad_group(file_name);
    }
    const int64_t length = file.Length();
    const uint8_t* data = length > 0 ? file.ReadAll() : nullptr;
    if (length > 0 && !data) fatal_out_of_memory("Scripts", __LINE__);
    ByteReader in(data, data ? static_cast<size_t>(length) : 0);
    const uint32_t magic = in.u32();
    if (in.failed()) {
        g_failure = format("short: %lld bytes, not even a signature", static_cast<long long>(length));
        return nullptr;
    }
    // Nothing is allocated yet, so this and the test above just return null, with a region too;
    // group_load_failure gives the reason.
    if (magic != kGroupFileMagic) {
        g_failure = format("bad signature %08X (a group file starts with %08X)", magic, kGroupFileMagic);
        return nullptr;
    }

    auto* g = new (std::nothrow) object_group{};
    if (!g) fatal_out_of_memory("Scripts", __LINE__);
    std::string stored_name;
    const bool named = read_text(in, &stored_name);
    const uint32_t size = in.u32();
    read_header(in, g);
    GroupReader reader(in);
    bool ok = false;
    // The reads above run unchecked, and this chain picks the first thing that went wrong. If
    // read_data is not reached, the group's pointers are still null and free_group has only the
    // group itself to delete.
    if (!named) g_failure = "bad name after the signature";
    else if (in.failed()) g_failure = "short: the file ends inside the header";
    else if (!(ok = reader.read_data(g, size, 0))) g_failure = reader.why();
    g->model = nullptr;
    if (!ok) {
        free_group(g);
        if (r) fatal_bad_group(file_name);
        return nullptr;
    }
    if (!r) {
        // Read to check it, kept by nobody.
        free_group(g);
        return nullptr;
    }
    if (!bind_region(g, r)) {
        // bind_region has already stored g in the region, so the pointer is cleared before the
        // group is freed and fatal_bad_group runs the shutdown.
        r->group = nullptr;
        free_group(g);
        fatal_bad_group(file_name);
    }
    // Every entry of the region must have been claimed by an object of the file; the first one
    // left empty ends the game.
    for (int i = 0; i < r->entry_count; ++i) {
        if (!r->entries[i].static_object) {
            std::string text = std::string(r->name) + " " + msgtree_lookup("SCRIPT_REGION_STATIC_ERR") + " " +
                               r->entries[i].label;
            fatal_exit(text.c_str());
        }
    }
    g->name = copy_text(file_name);
    return group_register(g);
}

bool group_flush() {
    object_group* g = loaded_groups_tail;
    if (!g) return false;
    if (debug_level >= 3) debug_log_printf("Flushing group %s\n", g->name ? g->name : "");
    // The group is unlinked before it is freed. Other holders of its address, such as a region's
    // group pointer, are not told, so they must not use it after this.
    loaded_groups_tail = g->prev;
    if (loaded_groups_tail) loaded_groups_tail->next = nullptr;
    else loaded_groups_head = nullptr;
    if (g->model) seam_model_delete(g->model);
    g->group_flags &= static_cast<uint16_t>(~kGroupRegistered);
    free_group(g);
    return true;
}

namespace {
float group_radius(const object_group* g) { return g->radius; }
const char* group_name(const object_group* g) { return g->name ? g->name : ""; }
}  // namespace

void group_install_seams() {
    seam_group_find_or_load = group_find_or_load;
    seam_group_radius = group_radius;
    seam_group_file_name = group_name;
}
