#include "player/save/save_commit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/file_ops.h"

namespace {

// The file on disk is the bytes, no more and no less.
bool holds_exactly(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> back(bytes.size() + 1);
    const size_t n = std::fread(back.data(), 1, back.size(), f);
    std::fclose(f);
    return n == bytes.size() && std::equal(bytes.begin(), bytes.end(), back.begin());
}

}  // namespace

bool (*save_write_durable)(const std::string& path, std::string_view bytes) = platform::file_replace_atomic;

bool save_replace_verified(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    const std::string temp = path + ".new";
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    bool ok = save_write_durable(temp, view);
    if (ok) ok = holds_exactly(temp, bytes);
    // POSIX rename replaces the old save in one step.
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) platform::file_delete(temp);
    return ok;
}

std::optional<std::vector<uint8_t>> save_read_file(const std::string& path) {
    const std::optional<uint64_t> size = platform::file_size(path);
    if (!size) return std::nullopt;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    // One read of the size the file has; a file that changes meanwhile is
    // taken as far as it goes.
    std::vector<uint8_t> bytes(static_cast<size_t>(*size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
}
