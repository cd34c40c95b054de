// Who a crew_index is: its group, its person type code, its names as a
// speaker and in lists, its portrait and its model. 0 is the commander, 1-8
// the bridge officers, 9-16 the pilots, then system and flight engineers,
// medics, marines, guests, prisoners and intruders up to 236; -1 to -39 are
// the named characters that mission scripts speak through.
#pragma once
#include <cstddef>
#include <cstdint>

class PERSON_CLASS;
class GUEST_CLASS;

inline constexpr int kRosterSize = 39;

inline bool is_officer_index(int i) { return i >= 0 && i <= 8; }
inline bool is_pilot_index(int i) { return i >= 9 && i <= 16; }
inline bool is_system_engineer_index(int i) { return i >= 17 && i <= 36; }
inline bool is_flight_engineer_index(int i) { return i >= 37 && i <= 56; }
inline bool is_medic_index(int i) { return i >= 57 && i <= 76; }
inline bool is_marine_index(int i) { return i >= 77 && i <= 116; }
inline bool is_guest_index(int i) { return i >= 117 && i <= 156; }
inline bool is_prisoner_index(int i) { return i >= 157 && i <= 196; }
inline bool is_intruder_index(int i) { return i >= 197 && i <= 236; }
bool is_space_force_marine(int crew_index);

// The person of an index 0-236; null for any other index or without a crew.
PERSON_CLASS* crew_member_checked(int crew_index);
// 0x1007 officer ... 0x1015 medic; 0 for no person.
int crew_person_type(int crew_index);
// The name a speaker goes by on the message strip.
const char* crew_speaker_name(int crew_index);
// The name in lists and labels; formatted ones are written into out.
const char* crew_display_title(char* out, size_t size, int crew_index);
const char* guest_name(const GUEST_CLASS& guest);
// Null when there is none (and always on a machine without a local player).
const char* crew_portrait_file(int crew_index);
int crew_index_by_portrait(const char* file);
const char* crew_model_file(int crew_index);
// The marine picture of a corps (1 EFORCE ... 7 MCORPS, others the infantry).
const char* marine_portrait(int corps);
// Pilot slot 0-7: the two letters that voice file names carry; "" otherwise.
const char* pilot_code(int pilot);

// The commander's own portrait file, chosen at start-up; null when none.
const char* commander_portrait_setting();
void commander_portrait_set(const char* file);

// Who speaks for a broadcasting object that is not crew: its label, kept
// until the next broadcast (null: none yet).
void crew_external_speaker_set(const char* label);

// The portrait panel of the HUD and the officers page: the picture, the
// status gauges and the caption of a crew_index, in column `column` at (x, y)
// of the 640 x 480 layout. Flags: 1 picture, 2 caption, 4 skill gauge,
// 8 experience gauge, 0x10 no numbers on the stress, life and hunger gauges.
enum : int { kPanelPicture = 1, kPanelCaption = 2, kPanelSkill = 4, kPanelExperience = 8, kPanelNoNumbers = 0x10 };
void crew_portrait_draw(int crew_index, int column, int x, int y, int size, int bar_height, int flags, int colour);

// 100 x the integer part of log10 of the value (limited to 1..cap) / digits.
int log_scale_percent(int value, int cap, int digits);
