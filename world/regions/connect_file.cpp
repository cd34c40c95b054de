// Loader of "connect.dat": the region table with every region's entries and links.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/paths.h"
#include "shell/byte_reader.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/files/vfs.h"
#include "world/regions/region.h"
#include "world/string_pool.h"

region* region_table = nullptr;
int16_t region_count = 0;
region* loaded_regions = nullptr;
region* viewed_region = nullptr;
int16_t nulspace_index = -1;

namespace {

constexpr int kMaxText = 259;

[[noreturn]] void fail_loading(const char* file_name, const std::string& why) {
    char text[300];
    std::snprintf(text, sizeof text, "Error Loading %s", file_name);
    fatal_error_with_reason(text, file_name, why);
    std::exit(1);
}

std::string format(const char* pattern, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

class ConnectReader {
public:
    ConnectReader(const uint8_t* data, size_t size, const char* file_name)
        : in_(data, size), file_name_(file_name) {}

    // Each of these takes its value first and lets check test the reader's failure mark
    // afterwards, so a number from a read past the end of the file never reaches a caller.
    int16_t i16() { return check(in_.i16()); }
    uint8_t u8() { return check(in_.u8()); }
    uint32_t u32() { return check(in_.u32()); }
    float f32() { return check(in_.f32()); }
    void bytes(void* out, size_t n) {
        in_.bytes(out, n);
        check(0);
    }

    // An i16 length, the text and its terminating zero.
    const char* text() {
        // For a length of 5 the view takes 6 bytes, zero included, and the interned text is the
        // first 5. The length itself has been read by then, hence position() - 2 in the message.
        const int16_t n = i16();
        if (n < 0 || n > kMaxText) fail(format("text of length %d at byte %zu (0 to %d)", n, in_.position() - 2, kMaxText));
        const uint8_t* p = in_.view(static_cast<size_t>(n) + 1);
        if (!p) fail("short: the file ends inside a text");
        return string_pool_intern(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n)));
    }

    // May give the address of a record that has not been read yet. Links to later regions work
    // because connect_load allocates the whole table before it reads the first region.
    region* region_at(int16_t index) {
        if (index < 0 || index >= region_count) fail(format("region number %d of %d regions", index, region_count));
        return &region_table[index];
    }

    // Where the reading is, for the reason: "region 3 of 9, entry 2 of 4".
    void at(std::string where) { where_ = std::move(where); }
    [[noreturn]] void fail(const std::string& why) { fail_loading(file_name_, where_.empty() ? why : where_ + ": " + why); }

private:
    template <typename T>
    T check(T v) {
        if (in_.failed()) fail(format("short: the file ends at byte %zu", in_.position() + in_.remaining()));
        return v;
    }

    ByteReader in_;
    const char* file_name_;
    std::string where_;
};

// Entry numbers count from first_entry: with first_entry 40 and entry_count 3, numbers 40 to 42
// are accepted and 41 fills entries[1], whatever order they come in. read_region has to set
// first_entry, entry_count and entries before calling this.
void read_entry(ConnectReader& in, region& r) {
    const int16_t number = in.i16();
    const int position = number - r.first_entry;
    if (position < 0 || position >= r.entry_count)
        in.fail(format("entry number %d outside %d to %d", number, r.first_entry, r.first_entry + r.entry_count - 1));
    region_entry& e = r.entries[position];
    std::free(e.links);  // a number given twice: its earlier links go
    // A fresh record keeps the radius or percentages of an earlier entry with this number from
    // surviving when the new kind reads none.
    e = region_entry{};
    e.number = number;
    e.kind = in.i16();
    e.value = in.i16();
    in.bytes(e.geometry, sizeof e.geometry);
    e.link_count = in.i16();
    // Tested before the cast to size_t, which would turn -1 into an enormous count.
    if (e.link_count < 0) in.fail(format("bad count: %d links", e.link_count));
    if (e.link_count > 0) {
        e.links = static_cast<region**>(std::calloc(static_cast<size_t>(e.link_count), sizeof(region*)));
        if (!e.links) fatal_out_of_memory("game_main", 405);
        for (int i = 0; i < e.link_count; ++i) e.links[i] = in.region_at(in.i16());
    }
    e.label = in.text();
    e.label2 = in.text();
    // The kind alone tells which fields follow, and no record length is stored to resynchronise
    // by. Reading a field too many or too few here shifts everything read after it.
    if (e.kind >= kEntryPlanetFirst && e.kind <= kEntryPlanetLast) {
        e.radius = in.f32();
        e.body_value = in.u32();
        e.body_byte = in.u8();
        e.inner_percent = in.i16();
        e.outer_percent = in.i16();
        e.third_percent = in.i16();
        e.body_type = in.text();
    } else if (e.kind == kEntryAsteroidsA || e.kind == kEntryAsteroidsB) {
        e.radius = in.f32();
        e.inner_percent = in.i16();
        e.outer_percent = in.i16();
        e.third_percent = in.i16();
    }
}

void read_region(ConnectReader& in, region& r) {
    in.at(format("region %d of %d", r.index + 1, region_count));
    r.name = in.text();
    if (platform::iequals(r.name, "nulspace")) nulspace_index = r.index;
    r.display_name = in.text();
    for (const char*& t : r.texts) t = in.text();
    r.flags = 0;
    r.surface = in.u8();
    r.routing = in.u8();
    if (r.surface != 0) {
        // The parent and the surface texts are in the file only when the surface byte is not zero.
        r.parent = in.region_at(in.i16());
        for (const char*& t : r.surface_texts) t = in.text();
    }
    r.first_entry = in.i16();
    r.entry_count = in.i16();
    if (r.entry_count < 0) in.fail(format("bad count: %d entries", r.entry_count));
    if (r.entry_count > 0) {
        r.entries = new (std::nothrow) region_entry[static_cast<size_t>(r.entry_count)];
        if (!r.entries) fatal_out_of_memory("game_main", 381);
    }
    const std::string region_at = format("region %d of %d", r.index + 1, region_count);
    for (int i = 0; i < r.entry_count; ++i) {
        in.at(region_at + format(", entry %d of %d", i + 1, r.entry_count));
        read_entry(in, r);
    }
}

// A planet's entry makes the region below it a surface of the planet's kind.
void link_surfaces() {
    // Indexed by the entry's kind: 1 gives 7, 2 gives 5, 3 gives 6. The planet range test below
    // has to come before the lookup.
    static constexpr uint8_t kSurfaceByKind[] = {0, 7, 5, 6};
    for (int i = 0; i < region_count; ++i) {
        region& r = region_table[i];
        for (int k = 0; k < r.entry_count; ++k) {
            region_entry& e = r.entries[k];
            region* below = e.first_link();
            if (e.kind < kEntryPlanetFirst || e.kind > kEntryPlanetLast || !below) continue;
            // Points into the entries array, so it lasts only until connect_free. If two planets
            // link to the same region, the later one in table order wins.
            below->link_entry = &e;
            below->surface = kSurfaceByKind[e.kind];
        }
    }
}

}  // namespace

void region_free_craters(region* r) {
    while (r->craters) {
        crater_node* next = r->craters->next;
        delete r->craters;
        r->craters = next;
    }
}

// Links come from calloc and entries from new[], hence free for the one and delete[] for the
// other. With no table the loop does not run and deleting null does nothing, so connect_load can
// call this before a first load.
void connect_free() {
    for (int i = 0; i < region_count; ++i) {
        region& r = region_table[i];
        region_free_craters(&r);
        for (int k = 0; k < r.entry_count; ++k) std::free(r.entries[k].links);
        delete[] r.entries;
    }
    delete[] region_table;
    region_table = nullptr;
    region_count = 0;
    loaded_regions = nullptr;
    nulspace_index = -1;
}

void connect_load(const char* file_name) {
    debug_log_printf("Loading %s\n", file_name);
    connect_free();
    vfs_file file(file_name);
    const uint8_t* data = file.IsOpen() ? file.ReadAll() : nullptr;
    if (!data) fail_loading(file_name, file.IsOpen() ? "the file could not be read" : "no such file in the data");
    ConnectReader in(data, static_cast<size_t>(file.Length()), file_name);

    const int16_t count = in.i16();
    if (count < 0) in.fail(format("bad count: %d regions", count));
    region_table = new (std::nothrow) region[static_cast<size_t>(count)];
    if (!region_table) fatal_out_of_memory("game_main", 346);
    // region_at tests against region_count, so it has to be set before the first read_region.
    region_count = count;
    nulspace_index = -1;
    for (int16_t i = 0; i < count; ++i) {
        region_table[i].index = i;
        read_region(in, region_table[i]);
    }
    // Has to wait for the full table. If region 2 links down to region 5, a surface set while
    // reading region 2 would be overwritten by the file's own byte when region 5 is read.
    link_surfaces();

    if (nulspace_index < 0) {
        debug_log_printf("NULLSPACE region not found\n");
        fatal_error("NULLSPACE region not found");
        std::exit(1);
    }
}

// The region's own name: the same text as its table entry's, and sound for a
// region record that is not in the table.
const char* region_name(const region* r) { return r->name; }

void region_clear_search_marks() {
    for (int i = 0; i < region_count; ++i) region_table[i].flags &= ~kRegionSearchMark;
}
