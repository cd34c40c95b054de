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

bool save_replace_verified(const std::string& path, const std::vector<uint8_t>& bytes);
std::optional<std::vector<uint8_t>> save_read_file(const std::string& path);
