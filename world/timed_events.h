// The two timed event queues: `event_queue` in game minutes (AG wings, mission
// signals, resupply, re-arming of detection triggers) and `sound_event_queue`
// in milliseconds of the world clock (repeating mission sounds), kept in order
// of due time, fired by the world step and saved with the world.
#pragma once
#include <cstdint>
#include <string>

struct dynamic;
struct region;
class ByteReader;
class ByteWriter;

enum : int32_t {
    kEventRegionUpdate = 0,
    kEventReach = 1,
    kEventAg = 2,
    kEventOneOff = 3,
    kEventResupply = 4,
    kEventCyclic = 5,
    kEventRstDetect = 6,
    kEventSetSound = 7,
};

// Resupply flags.
inline constexpr int32_t kResupplyStores = 0x01;
inline constexpr int32_t kResupplyBays = 0x08;
inline constexpr int32_t kResupplyRepair = 0x20;

struct timed_event {
    timed_event* next = nullptr;
    int32_t type = 0;
    int32_t due = 0;
    int32_t param = 0;
    int16_t id = 0;
    void* target = nullptr;  // the dynamic, the AG record, or a Set Sound's name (owned)
    int16_t repeats = 0;     // Set Sound: plays still to come after the next; 0 for ever, -1 stopped
};

extern timed_event* event_queue;
extern timed_event* sound_event_queue;
// The region in which AG wings may appear during the events pass under way.
extern region* event_region;

void event_insert(timed_event* node, timed_event** queue);
void event_add(int32_t type, dynamic* target, int32_t due, timed_event** queue, int32_t param, int16_t id,
               int32_t flags);
void event_add_ag(void* ag_record, int32_t due, timed_event** queue);
// Updates the queued Set Sound event whose key matches (true), else queues a new one (false).
bool event_set_sound(const char* name, int32_t due, timed_event** queue, int16_t repeats, int32_t period,
                     int16_t volume, int16_t key);
void events_process(timed_event** queue, int32_t now);
const char* event_type_name(int32_t type);
bool event_id_queued(timed_event* const* queue, int16_t key);
void events_remove_for(timed_event** queue, const dynamic* object);
void events_stop_sounds(timed_event** queue);
void events_free(timed_event** queue);

// The save block of one queue. `clock_ms` is the millisecond world clock for
// `sound_event_queue` (saved times are relative to it) and 0 for `event_queue`.
void events_save(ByteWriter& out, timed_event* const* queue, int32_t clock_ms);
// Replaces the queue by the saved one. False when the block is cut short;
// the queue then holds what was read. An AG event outside the regions' AG
// tables ends the program, or with `error` given fails with its message.
bool events_load(ByteReader& in, timed_event** queue, std::string* error = nullptr);

// Plays a Set Sound event's sound; the sound manager's `sound_play` unless a
// test listens in.
extern void (*event_sound_play)(const char* name, float volume);
