/*
 * Turns the ids that scripts use into objects and keeps one word of latch bits per global id. Ids
 * from 1 to 2047 go through a region's entry table, ids from 2048 to 4095 are compared with an
 * object's own script_id, and ids from 4096 on mean a role such as self or, failing that, a
 * default_script_id. The latch words are kept apart from the objects, so a script can still ask
 * about one that is gone. The object flag functions reduce their operand to a global id and then
 * use the plain flag functions.
 */
#include "mission/script_ids.h"

#include "shell/debug_log.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

// The order targets: first `leader`, second `defended`, third `order_target`.

detection_context script_detection;

namespace {

// Indexed by the id itself, so the words below kLatchFirst stay zero.
constexpr int kLatchWords = 4096;
uint32_t latches[kLatchWords];

bool is_latch_id(int id) { return id >= kLatchFirst && id <= kLatchLast; }

bool is_live(const dynamic* d) { return d && (d->flags & kDynFull) && d->status != kStatusGone; }

// With first_entry 100, id 103 reads entries[3]. Callers ask holds_static_id first, which also
// rules out a region without an entry table.
dynamic* static_object_of(const region* r, int id) {
    if (!r || id < r->first_entry || id >= r->first_entry + r->entry_count) return nullptr;
    return r->entries[id - r->first_entry].static_object;
}

bool holds_static_id(const region* r, int id) {
    return r && r->entries && id >= r->first_entry && id < r->first_entry + r->entry_count;
}

dynamic* first_match(dynamic* self, region* r, int id) {
    if (id < kIdSelf) {
        // A plain global id: the own id decides. The region's index gives the
        // first holder; should that one be dead, a later holder may not be.
        for (dynamic* d = region_first_with_script_id(r, static_cast<int16_t>(id)); d; d = d->next_dynamic())
            if (d->script_id == id && is_live(d)) return d;
        return nullptr;
    }
    // Role and group ids have no index here, so the region's objects are tried in list order.
    for (dynamic* d = r ? r->objects : nullptr; d; d = d->next_dynamic())
        if (script_id_matches(self, d, id)) return d;
    return nullptr;
}

}  // namespace

const char* script_label(const dynamic* d) {
    if (!d) return "";
    if (const char* label = seam_object_label(d)) return label;
    const uint8_t* name = d->mission_buffers[kMissionStringDisplayName];
    return name ? reinterpret_cast<const char*>(name) : "";
}

int16_t script_wing_number(const dynamic* d) { return d->script_id != 0 ? d->script_id : d->default_script_id; }

bool script_id_matches(const dynamic* self, const dynamic* other, int id) {
    if (!is_live(other)) return false;
    switch (id) {
        case kIdSelf: return other == self;
        case kIdAny: return true;
        case kIdPlayerCraft: return other == player_craft;
        case kIdHome: return self && other == self->home();
        case kIdFirstOrderTarget: return self && other == self->leader;
        case kIdCurrentTarget: return self && other == self->target;
        case kIdDetected: return other == script_detection.detected;
        case kIdAnyDisabled: return other->disabled != 0;
        case kIdAnySos: return (other->sos & 1) != 0;
        default: break;
    }
    // Ids from 4096 on that no case took name a group: 4200 is compared with default_script_id,
    // 3000 with script_id.
    if (id < kIdSelf) return other->script_id == id;
    return other->default_script_id == id;
}

dynamic* script_find_object(dynamic* self, int id) {
    if (id == 0) return nullptr;
    dynamic* found = nullptr;
    // These roles are returned as stored, live or not; script_find_live_object adds that check.
    // kIdPlayerCraft is not among them, so it goes through the region search below and must be
    // live to be found.
    switch (id) {
        case kIdSelf: return self;
        case kIdHome: return self ? self->home() : nullptr;
        case kIdFirstOrderTarget: return self ? self->leader.get() : nullptr;
        case kIdCurrentTarget: return self ? self->target.get() : nullptr;
        case kIdDetected: return script_detection.detected;
        default: break;
    }
    region* own = self ? self->region : nullptr;
    if (id > 0 && id < kLatchFirst) {
        // The first region whose range holds the id decides, even when its entry has no static
        // object.
        if (holds_static_id(own, id)) {
            found = static_object_of(own, id);
        } else {
            for (region* r = loaded_regions; r; r = r->next_loaded) {
                if (!holds_static_id(r, id)) continue;
                found = static_object_of(r, id);
                break;
            }
        }
    } else if (id >= kLatchFirst) {
        // The own region comes first, so its holder of an id wins over one elsewhere.
        found = first_match(self, own, id);
        for (region* r = loaded_regions; !found && r; r = r->next_loaded) found = first_match(self, r, id);
    }
    if (!found && self && debug_log)
        debug_log_printf("SCRIPT ERROR: %s failed to locate id %d\n", script_label(self), id);
    return found;
}

dynamic* script_find_live_object(dynamic* self, int id) {
    dynamic* d = script_find_object(self, id);
    return is_live(d) ? d : nullptr;
}

int32_t script_object_id(region* r, dynamic* object) {
    if (!object) return -1;
    if (is_live(object)) return script_wing_number(object);
    // The reverse of static_object_of: entry 3 of a region whose first_entry is 100 gives 103.
    for (int i = 0; r && i < r->entry_count; ++i)
        if (r->entries[i].static_object == object) return r->first_entry + i;
    return -1;
}

bool region_has_script_id(const region* r, int id) {
    // Objects that are not live count too, unlike in script_id_matches.
    for (const dynamic* d = r ? r->objects : nullptr; d; d = d->next_dynamic())
        if (script_wing_number(d) == id) return true;
    return false;
}

void script_flag_set(uint32_t bits, int id) {
    if (is_latch_id(id)) latches[id] |= bits;
}

void script_flag_clear(uint32_t bits, int id) {
    if (is_latch_id(id)) latches[id] &= ~bits;
}

uint32_t script_flag_test(uint32_t bits, int id) { return is_latch_id(id) ? latches[id] & bits : 0; }

namespace {
// The global id an id operand stands for: itself, or the global id of the live object it names.
int latch_id_of(dynamic* self, int id) {
    // A global id needs no lookup, so its latches can be read and written after the object is
    // gone.
    if (is_latch_id(id)) return id;
    const dynamic* d = script_find_live_object(self, id);
    const int own = d ? script_wing_number(d) : 0;
    // 0 is no latch id, so the flag functions then write nothing and read 0.
    return is_latch_id(own) ? own : 0;
}
}  // namespace

void script_object_flag_set(uint32_t bits, dynamic* self, int id) { script_flag_set(bits, latch_id_of(self, id)); }

void script_object_flag_clear(uint32_t bits, dynamic* self, int id) {
    script_flag_clear(bits, latch_id_of(self, id));
}

uint32_t script_object_flag_test(uint32_t bits, dynamic* self, int id) {
    return script_flag_test(bits, latch_id_of(self, id));
}

void script_latches_save(uint32_t words[kLatchCount]) {
    // Word 0 belongs to id 2048, word 2047 to id 4095.
    for (int i = 0; i < kLatchCount; ++i) words[i] = latches[kLatchFirst + i];
}

void script_latches_restore(const uint32_t words[kLatchCount]) {
    for (int i = 0; i < kLatchCount; ++i) latches[kLatchFirst + i] = words[i];
}

void script_latches_clear() {
    for (uint32_t& word : latches) word = 0;
}
