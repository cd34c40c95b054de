#include "player/base_dir.h"

#include <filesystem>
#include <string>

namespace {
char g_base_dir[kBaseDirChars + 1];
}

void base_dir_init() {
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    // A longer path is cut with its terminator kept, never written past the field.
    const size_t n = cwd.copy(g_base_dir, kBaseDirChars);
    g_base_dir[n] = '\0';
}

const char* base_dir() { return g_base_dir; }
