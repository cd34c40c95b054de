// The vocabulary desk: names and codes of races and castes, career and rank
// titles, officer titles, waypoint orders, weapon items and the game date.
// Every text is borrowed (a fixed table, the language table or a buffer the
// next call may reuse) and every integer gets an answer.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kRaceNames = 15;
inline constexpr int kCasteNames = 23;
inline constexpr int kOfficerTitles = 9;

// Refill the tables from the language table (start-up and every restart).
void race_names_load();
void caste_names_load();
void officer_titles_load();

// "---" outside the ranges.
const char* race_name(int race);
const char* caste_name(int caste);
const char* race_code(int race);
const char* caste_code(int caste);
// Index of the first name equal to the text without case; 0 when none is.
int race_index(const char* text);
int caste_index(const char* text);
// crew_index 0-8; empty outside.
const char* officer_title(int crew_index);

// Empty text outside careers 0-9 and ranks 0-4.
const char* career_abbrev(int career);
const char* rank_short_title(int career, int rank);
const char* player_rank_short_title();

// "UNASSIGNED" for a code without a key.
const char* waypoint_order_text(int code);
const char* weapon_item_text(int item_type);
// Probe slot states 0-3 and the label of probe slot 0-9 of the player's carrier.
const char* probe_state_text(int state);
void probe_label(char* out, size_t size, int slot);

// The player object's minute clock with a local player, else the global one.
int32_t game_minutes();
// "%02d/%02d/%04d %02d:%02d:%02d" of the game clock; the first two ':' blink.
void format_game_datetime(char* out, size_t size);
