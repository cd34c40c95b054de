// The world save file "save/player.sav": every region with its altered
// statics and its objects, the cached routes, the transits in progress, the
// timed event queues, the player craft's waypoints and the world settings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// In the save directory beside the slots (save_file_path).
inline constexpr const char* kWorldSaveFile = "player.sav";

// The whole file for the current world.
std::vector<uint8_t> world_save_bytes();
// Rebuilds the world from a whole file. Empty on success; otherwise the
// game's message, and the regions are emptied again so that nothing of the
// damaged file stays in play.
std::string world_load_bytes(const uint8_t* data, size_t size);

// Writes the file beside the old one, verifies it and only then replaces
// the old save; false (the old save intact) when any step fails. Null: the
// world file of the save directory.
bool world_save_file(const char* path = nullptr);
// 1 when a saved world was restored; 0 when there is none; -1 when the file
// is damaged (the message is shown, the world stays empty).
int32_t world_load_file(const char* path = nullptr);

// `world_save`: the world file of the current profile, when one may be
// written: not in an instant-action game, and only while the world belongs
// to a profile slot 0-9 (otherwise the flown craft is let go and nothing is
// written). False only when the file was due and could not be written (the
// old file stays).
bool world_save();

// `world_load` of a restart: the current profile's slot is taken; nothing
// is loaded on a multiplayer client or without a player object, otherwise
// the world file is restored. 1 when a saved world was restored. A damaged file
// shows its message and gives 0, so that a new world starts.
int32_t world_load();
