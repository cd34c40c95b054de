/*
 * Paths are worked out on first use and kept in function-local statics, so the C strings handed
 * out stay valid while tests run. A built file's path is joined to the build folder, which is
 * found by climbing from the running executable. The source folder is read from the CMake cache in
 * that same build folder. A failed search aborts the process, so callers get no null or empty path
 * to check for.
 */
#include "tests/support/build_tree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <string>

namespace test_support {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void give_up(const std::string& why) {
    std::cerr << "build_tree: " << why << "\n";
    std::abort();
}

std::string find_build_dir() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) give_up("cannot read /proc/self/exe");
    for (fs::path dir = self.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / "CMakeCache.txt")) return dir.string();
        // The root is its own parent, so without this stop an unsuccessful climb would never end.
        if (dir == dir.root_path()) break;
    }
    give_up("no CMakeCache.txt above " + self.string());
}

std::string find_source_dir() {
    std::ifstream cache(std::string(build_dir()) + "/CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);)
        if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
    give_up(std::string("no ") + key + " in " + build_dir() + "/CMakeCache.txt");
}

}  // namespace

const char* build_dir() {
    static const std::string dir = find_build_dir();
    return dir.c_str();
}

const char* source_dir() {
    static const std::string dir = find_source_dir();
    return dir.c_str();
}

const char* built_file(const char* relative) {
    static std::mutex guard;
    static std::map<std::string, std::string> paths;  // nodes stay put: the pointers hold
    const std::lock_guard<std::mutex> lock(guard);
    std::string& path = paths[relative];
    // An empty string marks a name the map has just inserted; a finished path holds at least a
    // slash.
    if (path.empty()) path = std::string(build_dir()) + "/" + relative;
    return path.c_str();
}

}  // namespace test_support
