// Writes ZIP archives for file-layer fixtures: stored or deflated members,
// names in any case, directory members as names ending in "/".
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct zip_member {
    std::string name;   // "/" between parts; a trailing "/" makes a directory member
    std::string bytes;
    bool deflate = true;
};

// The bytes of a ZIP archive holding the members in order.
std::string zip_archive(const std::vector<zip_member>& members);
// The same archive with ZIP64 end records (the record and its locator) before
// the classic end record, as writers of large archives add them.
std::string zip64_archive(const std::vector<zip_member>& members);
// Writes the archive to path, creating parent directories.
void write_zip(const std::filesystem::path& path, const std::vector<zip_member>& members);

}  // namespace test_support
