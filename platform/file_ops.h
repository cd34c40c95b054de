// Whole-file operations on the host file system for the files the game writes
// itself (configuration, logs, saves); data files are read through shell/files/vfs.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

bool file_exists(const std::string& path);
// Size in bytes, or none when the file does not exist.
std::optional<uint64_t> file_size(const std::string& path);
bool file_delete(const std::string& path);
// Renames like the Windows move: fails when the target already exists.
bool file_rename(const std::string& from, const std::string& to);
// Renames over an existing target in one step and syncs the folder, so the
// rename outlasts a power cut.
bool file_move_over(const std::string& from, const std::string& to);
// Writes a temporary file beside the target, flushes it to disk and renames it
// over the target, so a crash leaves either the old or the new file whole.
bool file_replace_atomic(const std::string& path, std::string_view bytes);
std::optional<std::vector<uint8_t>> file_read_all(const std::string& path);

}  // namespace platform
