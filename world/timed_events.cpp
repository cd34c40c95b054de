/*
 * Runs delayed events from linked lists kept in order of due time, the general queue in game
 * minutes and the sound queue in milliseconds. events_process takes each due node off the head,
 * lets fire act on it and then frees it; a repeating event comes back as a new node. The pass sets
 * event_region and g_pass_now first, and fire depends on both. Saving turns pointers into region
 * and record numbers, and loading turns them back, so the regions must be in place before a queue
 * is loaded.
 */
#include "world/timed_events.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "audio/game_sound.h"
#include "shell/byte_reader.h"
#include "shell/clock_text.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/run_mode.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/session/spawning.h"
#include "world/seams.h"
#include "shell/startup.h"

timed_event* event_queue = nullptr;
timed_event* sound_event_queue = nullptr;
// Where AG events generate their wings; chosen anew at the start of each pass, and null on a
// multiplayer client or when no player craft is found.
region* event_region = nullptr;

namespace {

// Records are addressed as raw bytes here, so both numbers must follow any change to the record
// layout.
constexpr int kAgRecordBytes = 24;
constexpr int kAgRegionOffset = 10;

// The time of the pass under way: a repeating event whose next due time would
// not move past the time it fired at (a zero period) waits for the next pass
// instead of firing for ever within this one.
int32_t g_pass_now = 0;

void play_through_sound_manager(const char* name, float volume) {
    sound_play(name, nullptr, nullptr, 0.0f, volume, 0.0f);
}

// The braces zero the node, so fields a caller does not set, such as next or repeats, start as 0
// or null.
timed_event* new_event() {
    auto* node = new (std::nothrow) timed_event{};
    if (!node) fatal_out_of_memory("Event", __LINE__);
    return node;
}

// The copy comes from malloc and must be released with std::free, as free_event and
// event_set_sound do.
char* copy_name(const char* name) {
    const size_t n = std::strlen(name) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (!copy) fatal_out_of_memory("Event", __LINE__);
    std::memcpy(copy, name, n);
    return copy;
}

// Only a Set Sound event owns its target. The others point at objects or records that belong to
// the world and outlive the node.
void free_event(timed_event* node) {
    if (node->type == kEventSetSound) std::free(node->target);
    delete node;
}

const char* label_of(const dynamic* d) {
    const char* label = d ? seam_object_label(d) : nullptr;
    return label ? label : "";
}

// With base 100, period 30 and fired_due 100 the result is 130. If the base has stood still, say
// base 0, period 30 and fired_due 30 in a pass at 30, the sum 30 is not later than the old due
// time, so 31 is used.
int32_t next_due(int32_t base, int32_t period, int32_t fired_due) {
    const int32_t due = period > 0 ? base + period : g_pass_now + 1;
    return due > fired_due ? due : g_pass_now + 1;
}

// A Cyclic event comes back a period after the player record's minute. A
// dedicated server's record never ticks: its minute would stay where the
// session began, so the event would fall due again at once and then every
// minute; there the period runs from the minute the queue is at.
int32_t cycle_base() { return local_player ? seam_player_game_minute() : g_pass_now; }

// The index is copied out bytewise, which needs no alignment of the record.
int16_t ag_region_index(const void* record) {
    int16_t index;
    std::memcpy(&index, static_cast<const uint8_t*>(record) + kAgRegionOffset, sizeof index);
    return index;
}

// The node is already off its queue when this runs, so a handler may add events freely; the caller
// frees the node afterwards.
void fire(timed_event* e) {
    if (debug_log && !server_mode && (e->type != kEventAg || debug_level > 3))
        debug_log_printf("Firing %s event at %s\n", event_type_name(e->type),
                         format_minutes_datetime(seam_player_game_minute()));
    switch (e->type) {
        case kEventAg:
            ag_generate_wing(static_cast<ag_record*>(e->target), event_region);
            break;
        case kEventOneOff:
            debug_log_printf("Signalling user event %d\n", e->id);
            seam_script_signal(e->id);
            break;
        case kEventResupply: {
            auto* d = static_cast<dynamic*>(e->target);
            if (!d) break;
            // For this type param holds the flag bits that event_add stored, and several of them
            // can be set at once.
            if (e->param & kResupplyStores) seam_init_class_cargo(d);
            if (e->param & kResupplyBays) seam_reset_lost_bays(d);
            if (e->param & kResupplyRepair) seam_restore_full_strength(d);
            debug_log_printf("resupply of %s complete\n", label_of(d));
            break;
        }
        case kEventCyclic:
            debug_log_printf("Signalling user event %d\n", e->id);
            seam_script_signal(e->id);
            // The new event goes to event_queue whichever queue is being processed, and carries
            // the same period and id.
            event_add(kEventCyclic, nullptr, next_due(cycle_base(), e->param, e->due), &event_queue, e->param, e->id,
                      0);
            break;
        case kEventRstDetect:
            if (e->target) seam_script_rearm_detect(static_cast<dynamic*>(e->target), e->param);
            break;
        case kEventSetSound: {
            // events_stop_sounds marks an entry with -1; it is dropped here, unplayed, when it
            // falls due.
            if (e->repeats < 0) break;
            const char* name = static_cast<const char*>(e->target);
            event_sound_play(name, static_cast<float>(e->id));
            // A count of 3 plays three times: it requeues with 2, then with 1, and the third play
            // brings it to 0 and ends it. A count that starts at 0 is never lowered and repeats
            // without end.
            int16_t repeats = e->repeats;
            if (repeats > 0 && --repeats == 0) break;
            // The sound queue is processed with the millisecond world clock as its time.
            event_set_sound(name, next_due(g_pass_now, e->param, e->due), &sound_event_queue, repeats,
                            e->param, e->id, e->id);
            break;
        }
        default:
            break;
    }
}

}  // namespace

// Every Set Sound event plays through this pointer, so replacing it redirects them all.
void (*event_sound_play)(const char* name, float volume) = play_through_sound_manager;

// Walks by the address of each link, so the head needs no special case. The strict comparison puts
// a new node before others with the same due time: adding 20 to 10, 20 places it second, and it
// fires before the older 20.
void event_insert(timed_event* node, timed_event** queue) {
    timed_event** link = queue;
    while (*link && (*link)->due < node->due) link = &(*link)->next;
    node->next = *link;
    *link = node;
}

void event_add(int32_t type, dynamic* target, int32_t due, timed_event** queue, int32_t param, int16_t id,
               int32_t flags) {
    if (debug_log) {
        // Both times come from one static buffer: the first is copied out before the second is made.
        char due_text[32];
        std::snprintf(due_text, sizeof due_text, "%s", format_minutes_datetime(due));
        debug_log_printf("Adding %s event for %s at %s,(%s)\n", event_type_name(type), due_text,
                         format_minutes_datetime(seam_player_game_minute()), label_of(target));
    }
    timed_event* node = new_event();
    node->type = type;
    node->target = target;
    node->due = due;
    // A Resupply event has no period, so its flags take this field and the param argument is
    // ignored.
    node->param = type == kEventResupply ? flags : param;
    node->id = id;
    event_insert(node, queue);
}

// The record is borrowed, not copied, and must stay in place until the event has fired or been
// removed.
void event_add_ag(void* ag_record, int32_t due, timed_event** queue) {
    timed_event* node = new_event();
    node->type = kEventAg;
    node->target = ag_record;
    node->due = due;
    event_insert(node, queue);
}

// With a nonzero key, the first Set Sound entry whose id equals it is rewritten in place and the
// result is true; its due time and position stay as they were, and the due argument is unused.
// Otherwise a new entry is added and the result is false.
bool event_set_sound(const char* name, int32_t due, timed_event** queue, int16_t repeats, int32_t period,
                     int16_t volume, int16_t key) {
    if (key != 0) {
        for (timed_event* e = *queue; e; e = e->next) {
            if (e->type != kEventSetSound || e->id != key) continue;
            // Copied before the old name is freed, since the caller may have passed that very
            // string.
            char* copy = copy_name(name);
            std::free(e->target);
            e->target = copy;
            e->param = period;
            e->repeats = repeats;
            e->id = volume;
            return true;
        }
    }
    timed_event* node = new_event();
    node->type = kEventSetSound;
    node->target = copy_name(name);
    node->param = period;
    node->repeats = repeats;
    node->id = volume;
    node->due = due;
    event_insert(node, queue);
    return false;
}

void events_process(timed_event** queue, int32_t now) {
    event_region = nullptr;
    if (!mp_client && local_player) {
        if (player_craft) event_region = player_craft->region;
    } else if (!mp_client) {
        if (dynamic* craft = seam_mp_pick_random_player_craft()) event_region = craft->region;
    }
    // Restored at the end, so a pass started from inside a handler would leave the time of the
    // outer one intact.
    const int32_t outer_now = g_pass_now;
    g_pass_now = now;
    int fired = 0;
    // The head is read again on each turn, so an event that a handler adds with a due time already
    // reached fires in this same pass.
    while (*queue && now >= (*queue)->due) {
        // Unlinking comes before firing because handlers change the queue, and freeing comes last
        // because fire still reads the node and its name.
        timed_event* e = *queue;
        *queue = e->next;
        e->next = nullptr;
        fire(e);
        ++fired;
        free_event(e);
    }
    g_pass_now = outer_now;
    if (fired > 0 && *queue) debug_log_printf("Events fired this frame %d\n", fired);
}

const char* event_type_name(int32_t type) {
    // Indexed by the type value, so the order must follow the event types and there must be an
    // entry up to kEventSetSound.
    static const char* const kNames[] = {"Region Update", "Reach", "AG", "one-off",
                                         "Resupply", "Cyclic", "RST detect", "Set Sound"};
    return type >= 0 && type <= kEventSetSound ? kNames[type] : "Unknown";
}

// Compares the id of every event whatever its type; on Set Sound entries that field holds the
// volume.
bool event_id_queued(timed_event* const* queue, int16_t key) {
    for (const timed_event* e = *queue; e; e = e->next)
        if (e->id == key) return true;
    return false;
}

// Call this before an object is destroyed, or its queued events would keep a dangling pointer. A
// null object would match all events that have no target, such as Cyclic ones.
void events_remove_for(timed_event** queue, const dynamic* object) {
    for (timed_event** link = queue; *link;) {
        timed_event* e = *link;
        // A Set Sound event's target is its name, never an object.
        if (e->type != kEventSetSound && e->target == object) {
            *link = e->next;
            free_event(e);
        } else {
            // The link moves on only when nothing was removed; after a removal it already leads to
            // the following node.
            link = &e->next;
        }
    }
}

// Entries are only marked and stay queued until due. Setting a sound with a matching key before
// then gives the entry a new repeat count and so revives it.
void events_stop_sounds(timed_event** queue) {
    for (timed_event* e = *queue; e; e = e->next)
        if (e->type == kEventSetSound) e->repeats = -1;
}

void events_free(timed_event** queue) {
    while (*queue) {
        // Read before the node that holds it is freed.
        timed_event* next = (*queue)->next;
        free_event(*queue);
        *queue = next;
    }
}

namespace {

// An RST detect event without a target does nothing when fired, so it is left out. The count and
// the write loop must use this same test, or the reader would lose its place.
bool saved(const timed_event* e) { return !(e->type == kEventRstDetect && !e->target); }

void write_object_ref(ByteWriter& out, const timed_event* e) {
    const auto* d = static_cast<const dynamic*>(e->target);
    out.i16(d && d->region ? d->region->index : -1);
    out.i16(d ? seam_wing_number(d) : 0);
    out.i32(e->param);
}

// The first object of the region named by index with that wing number.
dynamic* find_object(int16_t region_index, int16_t number) {
    // The -1 written for a missing object or region ends here as a null target.
    if (region_index < 0 || region_index >= region_count) return nullptr;
    for (dynamic* d = region_table[region_index].objects; d; d = d->next_dynamic())
        if (seam_wing_number(d) == number) return d;
    return nullptr;
}

[[noreturn]] void fatal_exit_zero(const char* text) {
    fatal_error(text);
    game_shutdown();
    std::exit(0);
}

}  // namespace

// Writes a count, then type, remaining time and type-specific fields for each event. An event due
// at 5000 with clock_ms 4200 is stored as 800. The fields carry no tags, so their order and widths
// must mirror events_load exactly.
void events_save(ByteWriter& out, timed_event* const* queue, int32_t clock_ms) {
    int32_t count = 0;
    for (const timed_event* e = *queue; e; e = e->next) count += saved(e);
    out.i32(count);
    for (const timed_event* e = *queue; e; e = e->next) {
        if (!saved(e)) continue;
        out.i32(e->type);
        out.i32(e->due - clock_ms);
        switch (e->type) {
            case kEventAg: {
                const int16_t index = ag_region_index(e->target);
                // Stays -1 when the region index is out of range, a position that events_load
                // refuses.
                int32_t position = -1;
                if (index >= 0 && index < region_count) {
                    const auto* base = static_cast<const uint8_t*>(region_table[index].ag_records);
                    // Addresses do not survive a session, so the record is stored by its place in
                    // the region's array: 72 bytes past the start is record 3.
                    position = static_cast<int32_t>((static_cast<const uint8_t*>(e->target) - base) / kAgRecordBytes);
                }
                out.i16(index);
                out.i32(position);
                break;
            }
            case kEventOneOff:
                out.i16(e->id);
                break;
            case kEventResupply:
            case kEventRstDetect:
                write_object_ref(out, e);
                break;
            case kEventCyclic:
                out.i32(e->param);
                out.i16(e->id);
                break;
            case kEventSetSound: {
                const char* name = static_cast<const char*>(e->target);
                // The stored length counts the terminating zero, so even an empty name has length
                // 1.
                const size_t n = std::strlen(name) + 1;
                out.i32(static_cast<int32_t>(n));
                out.bytes(name, n);
                out.i32(e->param);
                out.i16(e->id);
                break;
            }
            default:
                break;
        }
    }
}

// A bad count returns false with the queue untouched. A later failure also returns false, but the
// old events are gone by then and those read so far remain queued.
bool events_load(ByteReader& in, timed_event** queue, std::string* error) {
    const int32_t count = in.i32();
    if (in.failed() || count < 0) return false;
    // The saved queue replaces whatever the queue held.
    events_free(queue);
    // Events are appended in stored order without sorting, which keeps the due order, and the
    // order among equal times, as it was saved.
    timed_event** link = queue;
    for (int32_t i = 0; i < count; ++i) {
        timed_event* e = new_event();
        e->type = in.i32();
        e->due = in.i32();
        switch (e->type) {
            case kEventAg: {
                const int16_t index = in.i16();
                const int32_t position = in.i32();
                // Leaves only the switch; the failure test after it frees the node and ends the
                // load.
                if (in.failed()) break;
                char text[200];
                if (index < 0 || index >= region_count) {
                    std::snprintf(text, sizeof text, "Loading out of bounds region (%d of %d)", index, region_count);
                    // Without a place to put the message the program ends here, so the code below
                    // can write through error without testing it.
                    if (!error) fatal_exit_zero(text);
                } else {
                    const region& r = region_table[index];
                    if (position < 0 || position >= r.ag_count || !r.ag_records) {
                        std::snprintf(text, sizeof text, "Loading out of bounds index (%d,%s,%d)", position, r.name,
                                      r.ag_count);
                        if (!error) fatal_exit_zero(text);
                    } else {
                        // An empty text marks the position as valid.
                        text[0] = '\0';
                    }
                }
                if (text[0]) {
                    *error = text;
                    free_event(e);
                    return false;
                }
                region& r = region_table[index];
                e->target = static_cast<uint8_t*>(r.ag_records) + static_cast<size_t>(position) * kAgRecordBytes;
                if (debug_level > 2) debug_log_printf("Event %d in %s\n", position, r.name);
                break;
            }
            case kEventOneOff:
                e->id = in.i16();
                break;
            case kEventResupply:
            case kEventRstDetect: {
                const int16_t index = in.i16();
                const int16_t number = in.i16();
                e->param = in.i32();
                // The target may be null if no such object is found; both event types then do
                // nothing when they fire.
                if (!in.failed()) e->target = find_object(index, number);
                break;
            }
            case kEventCyclic:
                e->param = in.i32();
                e->id = in.i16();
                break;
            case kEventSetSound: {
                const int32_t n = in.i32();
                // A length below 1 gives no name, and the reader is then marked as failed so that
                // the common test below handles it.
                const uint8_t* name = n >= 1 ? in.view(static_cast<size_t>(n)) : nullptr;
                if (!name) {
                    in.fail();
                    break;
                }
                char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(n)));
                if (!copy) fatal_out_of_memory("Event", __LINE__);
                std::memcpy(copy, name, static_cast<size_t>(n));
                // Forces an end to the string whatever the data held, so that later length scans
                // stay inside the copy.
                copy[n - 1] = '\0';
                e->target = copy;
                e->param = in.i32();
                e->id = in.i16();
                // The block keeps no repeat count: a loaded sound plays once more.
                e->repeats = 1;
                break;
            }
            default:
                break;
        }
        // One test covers all reads of this event. The node is not linked yet, so it has to be
        // freed here, along with any name it already owns.
        if (in.failed()) {
            free_event(e);
            return false;
        }
        *link = e;
        link = &e->next;
    }
    return true;
}
