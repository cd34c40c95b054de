// The officers' announcements. A report is a row of the sound-effects table
// (text and voice) spoken by one officer; it waits in the player object's
// comms queue until the world step hands it to crew speech. A standing
// condition is spoken once: its key stays in the checklist until the
// condition ends. This is the one way the ship's systems, stores and crew
// announce anything:
//
//     announce_once(kChiefEngineer, 407);      // spoken once ...
//     announce_clear(407);                     // ... until cleared
//
// Keys that report one condition of many things give the thing as row, the
// condition as event and its number as instance.
#pragma once
#include <cstdint>

class ByteReader;
class ByteWriter;
struct comms_entry;
struct checklist_entry;

inline constexpr int kSavedStringMax = 127;
inline constexpr int kFormattedTextMax = 259;

// Officers by crew_index.
enum : int {
    kChiefEngineer = 1,
    kFlightOfficer = 2,
    kCommsOfficer = 3,
    kNavigationsOfficer = 4,
    kCombatOfficer = 5,
    kMedicalOfficer = 6,
    kResearchEngineer = 7,
    kTacticalOfficer = 8,
};

// Queues {row, speaker, the row's text and voice}.
void comms_add(int speaker, int row);
// Row c's text with row b's text in place of its "%s"; row b's voice then row c's.
void comms_add_formatted(int speaker, int row_b, int row_c);

// The queue's first entry (after comms_count).
int comms_count();
int comms_kind();
const char* comms_text();
const char* comms_voice();
const char* comms_extra();
void comms_pop();
// Every queued report posted to crew speech, in order (each world step).
void comms_post_all();
// A client that connects drops the reports queued before.
void comms_discard_all();

bool checklist_has(int row, int event = 0, int instance = 0);
void checklist_add(int row, int event = 0, int instance = 0);
void checklist_remove(int row, int event = 0, int instance = 0);

// Speaks the row unless its key is in the checklist, and records the key.
void announce_once(int speaker, int row, int event = 0, int instance = 0);
// Withdraws the key, so the row is spoken again when the condition returns.
void announce_clear(int row, int event = 0, int instance = 0);

// Saved forms: a comms entry is row, speaker and three strings of a signed
// length byte and the text (so at most 127 characters each); a checklist key
// is three 16-bit values.
void comms_entry_write(ByteWriter& out, const comms_entry& e);
void comms_entry_read(ByteReader& in, comms_entry& e);
void checklist_entry_write(ByteWriter& out, const checklist_entry& e);
void checklist_entry_read(ByteReader& in, checklist_entry& e);
