/*
 * Turns the mission's .MIS and .DAT files into craft, region lists, debris, timed signals, phases
 * and texts. The load functions read a whole file and pass its bytes to a matching "from"
 * function, which parses them in memory. The .MIS header holds offsets: world lists at 0, timed
 * signals at 4, phases at 8, then one craft offset per region from 12. A missing file ends the
 * game, while damaged data is logged and stops that parse, keeping what was already built. Texts
 * are read at first use and stay until freed.
 */
#include "mission/mission_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "mission/mission_phases.h"
#include "mission/script_code.h"
#include "mission/script_ids.h"
#include "player/player_state.h"
#include "shell/byte_reader.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/files/vfs.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "shell/startup.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/session/spawning.h"
#include "world/timed_events.h"

namespace {

// Sizes as laid out in the file, not in memory. The 22 bytes are the fields read_ag_lists reads
// for one record; the region index is not among them.
constexpr size_t kAgFileBytes = 22;
constexpr size_t kDebrisBytes = 12;
constexpr size_t kAcmRecordBytes = 40;
constexpr size_t kTextEntryBytes = 20;

std::vector<std::string> texts;
bool texts_loaded = false;

[[noreturn]] void fatal_exit_key(const char* key, const std::string& file) {
    // If the key has no text, the key itself is shown. The exit at the end keeps the noreturn
    // promise even if fatal_error returns.
    const char* text = msgtree_lookup(key);
    const std::string line = std::string(text ? text : key) + " " + file;
    fatal_error(line.c_str());
    game_shutdown();
    std::exit(1);
}

std::string file_name(const char* extension) { return mission_scenario_name() + extension; }

// The whole file, or the fatal message of the key when it is missing.
std::vector<uint8_t> read_or_die(const char* extension, const char* key) {
    const std::string name = file_name(extension);
    vfs_file f(name.c_str());
    if (!f.IsOpen()) fatal_exit_key(key, name);
    const uint8_t* bytes = f.ReadAll();
    const int64_t length = f.Length();
    // A file that opens but yields no bytes gives an empty vector; the parser then reports it as
    // damaged instead of ending the game here.
    std::vector<uint8_t> out(bytes ? bytes : nullptr, bytes ? bytes + length : nullptr);
    return out;
}

void damaged(const char* what) { debug_log_printf("Mission file %s: %s damaged, read no further\n", file_name(".MIS").c_str(), what); }

// A section's start from the header; false when the header or the offset lies outside the file.
bool seek_section(ByteReader& in, size_t header_offset, size_t size) {
    in.seek(header_offset);
    const uint32_t offset = in.u32();
    // An offset equal to the size passes, and the section's first read fails instead.
    if (in.failed() || offset > size) return false;
    in.seek(offset);
    return !in.failed();
}

// A string: a 16-bit length m; none (and one pad byte) for 0, else m bytes and a zero.
bool read_string(ByteReader& in, uint8_t** out) {
    *out = nullptr;
    // A length of 5 uses 8 bytes in all: two for the length, five of text and the zero. A length
    // of 0 uses 3 and leaves the result null, which is not a failure.
    const uint16_t m = in.u16();
    if (in.failed()) return false;
    if (m == 0) {
        in.u8();
        return !in.failed();
    }
    const uint8_t* text = in.view(static_cast<size_t>(m) + 1);
    if (!text) return false;
    // The caller owns the copy and must release it with delete[].
    uint8_t* copy = new (std::nothrow) uint8_t[m + 1];
    if (!copy) fatal_out_of_memory("Scripts", __LINE__);
    std::memcpy(copy, text, m);
    copy[m] = 0;  // the file's own zero is not trusted
    *out = copy;
    return true;
}

// Holds one craft between reading and creation. It owns its strings and script until create_craft
// takes them over and nulls the pointers here; the destructor frees whatever is left, which covers
// half-read and dropped records.
struct craft_record {
    uint16_t own_id = 0;
    uint32_t class_record = 0;
    uint8_t* strings[kMissionStringCount] = {};
    int8_t shields_percent = 0;
    int8_t hull_percent = 0;
    uint8_t systems[4] = {};
    uint8_t cloaked = 0;
    uint16_t class_index = 0;
    uint8_t race = 0;
    uint8_t caste = 0;
    int16_t script_length = 0;
    uint8_t* script = nullptr;

    ~craft_record() {
        for (uint8_t* s : strings) delete[] s;
        delete[] script;
    }
};

// The reads follow the file's field order and cannot be rearranged. False means the position of
// the next record is unknown, so the caller has to stop.
bool read_craft(ByteReader& in, craft_record& c) {
    c.own_id = in.u16();
    c.class_record = in.u32();
    for (uint8_t*& s : c.strings)
        if (!read_string(in, &s)) return false;
    c.shields_percent = in.i8();
    c.hull_percent = in.i8();
    in.bytes(c.systems, 4);
    c.cloaked = in.u8();
    c.class_index = in.u16();
    c.race = in.u8();
    c.caste = in.u8();
    // This byte is not kept, but it must be consumed or the script length would be read from the
    // wrong place.
    in.u8();
    c.script_length = in.i16();
    // One check covers the whole run of reads above. It must precede the allocation, which relies
    // on a length that is not negative.
    if (in.failed() || c.script_length < 0) return false;
    const uint8_t* bytes = in.view(static_cast<size_t>(c.script_length));
    if (!bytes && c.script_length > 0) return false;
    // The extra byte holds the terminator, which script_length does not count. An empty script
    // therefore still has a buffer with the terminator in it.
    c.script = new (std::nothrow) uint8_t[c.script_length + 1];
    if (!c.script) fatal_out_of_memory("Scripts", __LINE__);
    if (c.script_length > 0) std::memcpy(c.script, bytes, c.script_length);
    c.script[c.script_length] = kScriptTerminator;
    return true;
}

// A record of the class table whose object class exists: anything else would
// end the game when the object is made.
bool class_usable(uint16_t index) {
    // Both tests are needed: the index must lie within the object definitions, and some class
    // table entry must name it as its concrete class.
    if (index >= objdefs_count) return false;
    for (int i = 0; i < class_count; ++i)
        if (class_table[i].concrete_index == index) return true;
    return false;
}

void create_craft(region* r, craft_record& c) {
    if (region_has_script_id(r, c.own_id)) return;  // a reloaded region keeps its craft
    // The class record number counts from 1, with 0 for none, so a value equal to class_count is
    // valid: with 10 classes, 10 means entry 9 and 11 is dropped.
    if (!class_usable(c.class_index) || c.class_record > static_cast<uint32_t>(class_count)) {
        debug_log_printf("Mission craft %d: class %d or object class %u unknown, dropped\n", c.own_id,
                         c.class_index, c.class_record);
        return;
    }
    dynamic* d = new (std::nothrow) dynamic;
    if (!d) fatal_out_of_memory("Scripts", __LINE__);
    // Has to come before the fields below: the file's race, caste and class replace what init
    // sets, and the percentages need the maximums.
    d->init(r, static_cast<int16_t>(c.class_index), nullptr, 0, 1);
    if (c.class_record >= 1) d->class_node = &class_table[c.class_record - 1];
    d->race = c.race;
    d->caste = c.caste;
    d->script_id = static_cast<int16_t>(c.own_id);
    for (int i = 0; i < kMissionStringCount; ++i) {
        // Ownership passes to the object. Without the null, the record's destructor would free a
        // string the object still uses.
        d->mission_buffers[i] = c.strings[i];
        c.strings[i] = nullptr;
    }
    d->mission_buffers[kScriptBuffer] = c.script;
    d->script_length = c.script_length;
    c.script = nullptr;
    // The script buffer and its length must already be on the object, since script_of works from
    // the object.
    const script_view code = script_of(d);
    d->script_triggers = const_cast<uint8_t*>(script_find_acm_block(code.base, code.end));
    // The file gives percentages: 75 with a maximum of 400 makes 300.
    d->shields = mul_div(d->shields_max, c.shields_percent, 100);
    d->hull = mul_div(d->hull_max, c.hull_percent, 100);
    std::memcpy(d->system_condition, c.systems, 4);
    if (c.cloaked) d->cloak_now();
    if (d->is_person()) seam_fp_attach_gear(d);
    // Added last, so the region's list receives the object only when it is complete.
    region_add_dynamic(r, d, nullptr);
}

void free_ag_list(region& r) {
    // The cast restores the type the array was allocated with, as delete[] requires. Pointer and
    // count are reset together, so a second call finds nothing to free.
    delete[] static_cast<ag_record*>(r.ag_records);
    r.ag_records = nullptr;
    r.ag_count = 0;
}

// The file stores these fields in another order, with e last, so read_debris fills them one by one
// instead of copying the block.
struct debris_record {
    uint32_t e;
    int16_t b, c, d;
    uint16_t a;
};
static_assert(sizeof(debris_record) == kDebrisBytes, "debris records are kept as 12 bytes");

void free_debris(region_entry& e) {
    delete[] static_cast<debris_record*>(e.debris);
    e.debris = nullptr;
    e.debris_count = 0;
}

bool read_ag_lists(ByteReader& in) {
    const int16_t n = in.i16();
    if (in.failed() || n < 0) return false;
    for (int i = 0; i < n; ++i) {
        const int16_t index = in.i16();
        const int16_t k = in.i16();
        // The space check comes before the old list is freed and the new one allocated: 3 records
        // need 66 bytes left. A bad list thus leaves its region untouched, while lists read
        // earlier stay in place.
        if (in.failed() || index < 0 || index >= region_count || k < 0 || in.remaining() < k * kAgFileBytes)
            return false;
        if (k == 0) continue;  // the region keeps the list it has
        region& r = region_table[index];
        free_ag_list(r);
        auto* records = new (std::nothrow) ag_record[k];
        if (!records) fatal_out_of_memory("Scripts", __LINE__);
        for (int j = 0; j < k; ++j) {
            ag_record& a = records[j];
            a.period = in.i32();
            a.word = in.i32();
            a.chance = in.u16();
            // Taken from the head of the list, since the file's records do not repeat it.
            a.region_index = index;
            a.race_code = in.u16();
            a.caste_code = in.u16();
            a.class_position = in.i16();
            in.bytes(a.bytes, 3);
            a.intruder_mask = in.u8();
            a.intruder_chance = in.u16();
        }
        r.ag_records = records;
        r.ag_count = k;
    }
    return true;
}

bool read_debris(ByteReader& in) {
    debug_log_printf("Reading Debris Field Info\n");
    for (;;) {
        const int16_t id = in.i16();
        if (in.failed()) return false;
        // The list has no count; a negative id ends it. Running out of data before that counts as
        // damage.
        if (id < 0) return true;
        const int16_t index = in.i16();
        const int16_t m = in.i16();
        if (in.failed() || index < 0 || index >= region_count || m < 0 || in.remaining() < m * kDebrisBytes)
            return false;
        region& r = region_table[index];
        region_entry* entry = r.entry_by_number(id);
        // An id without an entry in that region ends the reading, and the fields after it are not
        // skipped.
        if (!entry) return false;
        if (entry->debris_count != 0 && entry->debris) free_debris(*entry);
        auto* records = m ? new (std::nothrow) debris_record[m] : nullptr;
        if (m && !records) fatal_out_of_memory("Scripts", __LINE__);
        if (debug_level > 1) debug_log_printf("Debris %d,%d,%d,%s\n", index, id, m, entry->label);
        for (int j = 0; j < m; ++j) {
            debris_record& d = records[j];
            d.a = in.u16();
            d.b = in.i16();
            d.c = in.i16();
            d.d = in.i16();
            d.e = in.u32();
            if (debug_level > 1)
                debug_log_printf("Debris %d,%d,%d,%d,%d,%d,%d\n", index, id, d.a, d.b, d.c, d.d, d.e);
        }
        // Null if free_debris ran above. It still matters for an entry that has an array but a
        // count of zero, which the earlier test passes over.
        delete[] static_cast<debris_record*>(entry->debris);
        entry->debris = records;
        entry->debris_count = m;
    }
}

bool read_timed_signals(ByteReader& in) {
    const int16_t n = in.i16();
    if (in.failed() || n < 0) return false;
    for (int i = 0; i < n; ++i) {
        const int16_t id = in.i16();
        const int16_t k = in.i16();
        // Each signal takes eight bytes, two 32-bit values.
        if (in.failed() || k < 0 || in.remaining() < k * size_t{8}) return false;
        for (int j = 0; j < k; ++j) {
            const int32_t due = in.i32();
            const int32_t period = in.i32();
            // A period of zero makes a one-off event, any other a cyclic one. The due time is
            // queued as it stands in the file, with no clock added. Events queued before a damaged
            // entry stay queued.
            if (period != 0) event_add(kEventCyclic, nullptr, due, &event_queue, period, id, 0);
            else event_add(kEventOneOff, nullptr, due, &event_queue, 0, id, 0);
        }
    }
    return true;
}

}  // namespace

std::string mission_scenario_name() {
    // All three conditions must hold for the name to come from the player state. The length is
    // bounded by the field's size because the name may fill it without a closing zero.
    if (local_player && server_mode && g_player_state) {
        const char* name = g_player_state->ScenarioFile;
        return std::string(name, strnlen(name, sizeof g_player_state->ScenarioFile));
    }
    return scenario_name;
}

void mission_craft_from(region* r, const uint8_t* data, size_t size) {
    // A negative index has to be turned away before the cast to size_t, which would make it huge.
    if (!r || r->index < 0) return;
    ByteReader in(data, size);
    // Region 0 has its offset at byte 12 and region 5 at 12 + 20 = 32.
    in.seek(12 + 4 * static_cast<size_t>(r->index));
    const uint32_t offset = in.u32();
    if (in.failed()) return damaged("header");
    // Zero means the region has no craft, which is not damage.
    if (offset == 0) return;
    if (offset > size) return damaged("craft section offset");
    in.seek(offset);
    const int16_t n = in.i16();
    if (in.failed() || n < 0) return damaged("craft count");
    for (int i = 0; i < n; ++i) {
        // Made anew on each pass, so its destructor frees whatever create_craft did not take.
        // Craft created before a damaged record stay in the region.
        craft_record c;
        if (!read_craft(in, c)) return damaged("craft record");
        create_craft(r, c);
    }
}

void mission_load_craft(region* r) {
    // The file's bytes can go when this returns, because strings and scripts are copied out of
    // them.
    const std::vector<uint8_t> file = read_or_die(".MIS", "SCRIPT_BAD_MISSION");
    mission_craft_from(r, file.data(), file.size());
}

void mission_world_from(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    if (!seek_section(in, 0, size) || !read_ag_lists(in)) return damaged("world section");
    // Debris has no offset in the header: it follows the region lists directly, so it can be read
    // only after they were read to their end. The signals have an offset of their own.
    if (!read_debris(in)) return damaged("debris list");
    if (!seek_section(in, 4, size) || !read_timed_signals(in)) return damaged("timed signals");
}

void mission_load_world() {
    const std::vector<uint8_t> file = read_or_die(".MIS", "SCRIPT_BAD_ACM");
    mission_world_from(file.data(), file.size());
}

void mission_acm_from(const uint8_t* data, size_t size) {
    // The old phases go first, so a damaged file leaves only those read before the damage, none
    // from the earlier set.
    acm_free();
    ByteReader in(data, size);
    if (!seek_section(in, 8, size)) return damaged("phase section");
    const uint32_t n = in.u32();
    // Bounding the count by the bytes left keeps a damaged one from reserving huge memory: 400
    // bytes allow at most 10 records.
    if (in.failed() || n > in.remaining() / kAcmRecordBytes) return damaged("phase count");
    acm.records.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        acm_record r;
        r.id = in.u32();
        r.region_index = in.u32();
        r.start_signal = in.u32();
        r.stage2_signal = in.u32();
        r.stage3_signal = in.u32();
        r.repeat_signal = in.u32();
        for (uint32_t& d : r.duration) d = in.u32();
        const uint32_t t = in.u32();
        // Each text number takes two bytes. A record that fails here is dropped whole, as it joins
        // the list only at the end.
        if (in.failed() || t > in.remaining() / 2) return damaged("phase record");
        r.texts.resize(t);
        for (uint16_t& text : r.texts) text = in.u16();
        acm.records.push_back(std::move(r));
    }
}

void mission_load_acm() {
    const std::vector<uint8_t> file = read_or_die(".MIS", "SCRIPT_BAD_ACM");
    mission_acm_from(file.data(), file.size());
}

void mission_world_free() {
    // Handles a region table or entry list that does not exist yet, and can be called again after
    // everything is freed.
    for (int i = 0; region_table && i < region_count; ++i) {
        region& r = region_table[i];
        free_ag_list(r);
        for (int j = 0; r.entries && j < r.entry_count; ++j) free_debris(r.entries[j]);
    }
}

void mission_text_from(const uint8_t* data, size_t size) {
    mission_text_free();
    // Must follow mission_text_free, which clears the flag. It is set before parsing so that a
    // damaged table is not read again at each text request.
    texts_loaded = true;
    ByteReader in(data, size);
    const uint32_t count = in.u32();
    if (in.failed() || count > in.remaining() / kTextEntryBytes) return damaged("text table");
    texts.resize(count);
    // Entry 0 is skipped and stays an empty string.
    for (uint32_t i = 1; i < count; ++i) {
        // Entries are 20 bytes after the 4-byte count, so entry 3 starts at 64. Only its first
        // four bytes, the text's offset, are used.
        in.seek(4 + i * kTextEntryBytes);
        const uint32_t offset = in.u32();
        // Two bytes precede the text. Subtracting from the size avoids the wrap that adding 2 to a
        // huge offset could cause. A bad entry stays empty and the rest are still read.
        if (offset > size || size - offset < 2) continue;
        const char* start = reinterpret_cast<const char*>(data) + offset + 2;
        // The text ends at its zero or, without one, at the end of the data.
        texts[i].assign(start, strnlen(start, size - offset - 2));
    }
}

void mission_text_load() {
    const std::vector<uint8_t> file = read_or_die(".DAT", "SCRIPT_BAD_ACM");
    mission_text_from(file.data(), file.size());
}

void mission_text_free() {
    texts.clear();
    texts_loaded = false;
}

const char* mission_text(int n) {
    // The first request loads the file, and so does the first one after mission_text_free.
    if (!texts_loaded) mission_text_load();
    if (n < 0 || n >= static_cast<int>(texts.size())) return "";
    // The pointer belongs to the table and holds only until the texts are freed or loaded again.
    return texts[n].c_str();
}
