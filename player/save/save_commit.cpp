#include "player/save/save_commit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "platform/file_ops.h"
#include "platform/paths.h"
#include "player/base_dir.h"

namespace {

std::string temp_path(const std::string& path) { return path + ".new"; }

// A temporary copy of a save file: "player.sav", "player.log", a slot
// "player%d.sgd" or a labelled save "player%d.sg%d", with ".new" and
// perhaps the platform's own ".tmp" of that copy.
bool is_stale_copy(const std::string& file_name) {
    static const std::regex pattern(R"(player([0-9]+\.sg[d0-9]|\.sav|\.log)\.new(\.tmp)?)", std::regex::icase);
    return std::regex_match(file_name, pattern);
}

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

std::string save_file_path(const char* name) {
    const std::string dir = base_dir()[0] ? base_dir() : ".";
    return platform::path_resolve(dir + "\\save\\" + name);
}

bool save_stage_verified(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    const std::string temp = temp_path(path);
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const bool ok = save_write_durable(temp, view) && holds_exactly(temp, bytes);
    if (!ok) platform::file_delete(temp);
    return ok;
}

bool save_stage_commit(const std::string& path) {
    const bool ok = platform::file_move_over(temp_path(path), path);
    if (!ok) save_stage_discard(path);
    return ok;
}

void save_stage_discard(const std::string& path) { platform::file_delete(temp_path(path)); }

bool save_replace_verified(const std::string& path, const std::vector<uint8_t>& bytes) {
    return save_stage_verified(path, bytes) && save_stage_commit(path);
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

void save_discard_stale_copies() {
    const std::string probe = save_file_path("x");
    const std::filesystem::path dir = std::filesystem::path(probe).parent_path();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (is_stale_copy(it->path().filename().string())) platform::file_delete(it->path().string());
}
