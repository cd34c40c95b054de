/*
 * Keeps a copy of the working directory, so later directory changes leave it unaffected.
 */
#include "player/base_dir.h"

#include <filesystem>
#include <string>

namespace {
std::string g_base_dir;
}

void base_dir_init() {
    std::error_code ec;
    g_base_dir = std::filesystem::current_path(ec).string();
}

const char* base_dir() { return g_base_dir.c_str(); }
