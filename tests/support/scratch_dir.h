// A fresh temporary directory that a test works in; the working directory
// moves there for the test's lifetime and everything is removed afterwards.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the directory, creating its parent directories.
    void write(const std::string& relative, std::string_view bytes) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_cwd_;
};

// Writes bytes to a file at path, creating parent directories.
void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);

}  // namespace test_support
