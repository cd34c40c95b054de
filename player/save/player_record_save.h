// The player object's part of a save slot: the raw record, then the comms
// queue and checklist, the compartments with their links, the persons, and
// the markets.
#pragma once
#include <cstdint>
#include <string>

class ByteReader;
class ByteWriter;
struct player_state;

// The stamp at the head of every slot: the summed sizes of the records a
// save holds. A slot with another stamp was written with other layouts.
inline constexpr uint32_t kSaveDataSize = 368756;
uint32_t save_data_size();

// Runs the player tick back to its first phase, keeps the screen to resume
// with, then writes the record, the lists and the markets.
void player_state_save(player_state& ps, ByteWriter& out);
void player_state_save_lists(const player_state& ps, ByteWriter& out);

// Reads the record and its lists over ps, whose old members are freed
// first; the markets are not touched. 0 when everything was read whole and
// every id and index in it is in range; otherwise 1, the reason in `error`,
// and ps is fit only to be freed (player_state_free). The caller that
// keeps the record resumes at its `saved_screen`.
int player_state_load_record(player_state& ps, ByteReader& in, std::string* error);
int player_state_load_lists(player_state& ps, ByteReader& in, std::string* error);
