/*
 * Offers plain file helpers and a directory object that moves the process's working directory for
 * as long as it lives. The working directory belongs to the whole process, so nested objects must
 * end in reverse order, each returning to the one it found. Failed writes are reported by
 * throwing, while a missing file reads as an empty string.
 */
#include "tests/support/scratch_dir.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace test_support {

void write_file(const fs::path& path, std::string_view bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    // Process id and counter keep simultaneous directories apart; leftovers under a reused id are
    // cleared first.
    const fs::path base = fs::temp_directory_path() /
        ("game-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(base);
    fs::create_directories(base);
    path_ = fs::canonical(base);
    previous_cwd_ = fs::current_path();
    fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Left before it is removed, with error codes because a destructor must not throw.
    fs::current_path(previous_cwd_, ec);
    fs::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& relative, std::string_view bytes) const {
    write_file(path_ / relative, bytes);
}

std::string ScratchDir::read(const std::string& relative) const { return read_file(path_ / relative); }

bool ScratchDir::exists(const std::string& relative) const { return fs::exists(path_ / relative); }

}  // namespace test_support
