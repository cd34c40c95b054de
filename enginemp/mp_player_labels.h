// The texts that name players and their objects: object labels, the image a
// player's person wears, the chat log's sender cells and the player table
// of the "Online" pop-up.
#pragma once
#include <cstddef>

struct dynamic;
struct client_slot;

// "name (ship)", "name (call sign)", "name (deployed)", the name alone for a
// person, the ship name for a vessel its player has left; null for an object
// no player holds. The text stays until the next call.
const char* mp_craft_owner_label(const dynamic* d);
// The commander image of the player whose controlled object it is; "" none.
const char* mp_craft_player_name(const dynamic* d);
void mp_player_name_text(int entry, char* out, size_t size);
void mp_player_race_caste_text(int entry, char* out, size_t size);
// "TER/MIL": the three-letter race and caste codes of the slot's player.
void mp_slot_race_caste_text(const client_slot& s, char* out, size_t size);
// One line of the player table; "" for an entry not in use.
void mp_player_table_line(int entry, char* out, size_t size);
// Shows the player table for one frame.
void mp_online_popup();
