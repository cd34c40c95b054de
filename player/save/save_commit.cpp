#include "player/save/save_commit.h"

#include <cstdio>
#include <filesystem>

#include "platform/file_ops.h"

bool (*save_write_durable)(const std::string& path, std::string_view bytes) = platform::file_replace_atomic;

bool save_replace_verified(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    const std::string temp = path + ".new";
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    bool ok = save_write_durable(temp, view);
    if (ok) {
        const std::optional<std::vector<uint8_t>> back = platform::file_read_all(temp);
        ok = back && *back == bytes;
    }
    // POSIX rename replaces the old save in one step.
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) platform::file_delete(temp);
    return ok;
}

std::optional<std::vector<uint8_t>> save_read_file(const std::string& path) { return platform::file_read_all(path); }
