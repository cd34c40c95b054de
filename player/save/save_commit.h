// How a save reaches the disk: the new bytes go to a temporary file beside
// the old save, are flushed and read back, and only an exact copy replaces
// the old save; a crash or a full disk at any point leaves the old one whole.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes a whole file durably (the temporary copy); replaceable by tests to
// fail a write part-way. Default: the platform's flushed write.
extern bool (*save_write_durable)(const std::string& path, std::string_view bytes);

// A file of the save directory "save" under the game's base directory (the
// working directory until the base directory is known). The world file, the
// message log and the slots all live there.
std::string save_file_path(const char* name);

bool save_replace_verified(const std::string& path, const std::vector<uint8_t>& bytes);
// The same in two steps, for files that must change together: every new
// copy is written and verified beside its file first, and only when all of
// them are good are they put in place. A failed stage leaves no temporary.
bool save_stage_verified(const std::string& path, const std::vector<uint8_t>& bytes);
bool save_stage_commit(const std::string& path);
void save_stage_discard(const std::string& path);
std::optional<std::vector<uint8_t>> save_read_file(const std::string& path);
// Deletes the temporary copies a save killed part-way left in the save
// directory (the slots', the world file's and the log's), at start-up.
void save_discard_stale_copies();
