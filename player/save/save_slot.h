// Save slots: one signed file that holds everything needed to resume a
// career (the player object, the markets, the message log and a copy of the
// world file). Slots "player%d.sgd" are the profiles' current games,
// "player%d.sg%d" the labelled saves of a profile; both share the layout:
// signature line, stamp, 32-byte label, player part, log, world file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ByteWriter;

inline constexpr int kNoSaveSlot = 99;
inline constexpr size_t kSlotLabelBytes = 32;
inline constexpr const char* kEndOfLog = "<END OF LOG>";
inline constexpr const char* kPlayerLogFile = "player.log";

std::string savegame_slot_path(int slot);
std::string profile_save_path(int profile, int slot);

// The stamp and the label, zero-padded to 32 bytes (cut to 31 characters).
void slot_write_head(ByteWriter& out, const char* label);
// The message log's entries, "<END OF LOG>", then the world file's bytes.
void slot_write_tail(ByteWriter& out);
// Signs the content and puts the file in place whole, or leaves the old one.
bool slot_commit(const std::string& path, const std::vector<uint8_t>& content);

// 0 when written; 1 for slot 99 (nothing written), without a player object
// or when the world file or the slot could not be written (the old slot
// stays; the failure goes to the fatal-error log).
int savegame_write(int slot);
// 0 when the slot was read and the game restored from it; 1 otherwise, and
// then the player object, the markets, the log and the world file on disk
// are as they were. The slot's world part is loaded as its check: the world
// in memory is then the slot's, or empty when that part is damaged.
int savegame_read(int slot);
int savegame_read_file(const std::string& path);
// The same for a whole slot file's bytes, signature line first.
int savegame_read_bytes(const uint8_t* data, size_t size);
// Only the reading and checks savegame_read_bytes makes before it restores
// anything (its world part loaded as above): 0 when the slot would be taken;
// 1 otherwise, its refusal logged. The player object, the markets, the log
// and the files are left as they were.
int savegame_check_bytes(const uint8_t* data, size_t size);
// The configuration's "PlayerProfile" slot; always 1.
int savegame_save_current();
// 0 when the "PlayerProfile" slot was restored; 1 when not, with
// "ExitOption" 0x4000 saved in the configuration.
int savegame_load_current();
