// Writes a data tree for file-layer fixtures: plain files at relative paths
// (directories made as needed) and ZIP archives among them.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/writers/zip_writer.h"

namespace test_support {

struct tree_file {
    std::string path;  // relative, "/" between parts, names in any case
    std::string bytes;
};

struct tree_zip {
    std::string path;  // relative path of the archive itself
    std::vector<zip_member> members;
};

void write_tree(const std::filesystem::path& root, const std::vector<tree_file>& files,
                const std::vector<tree_zip>& zips = {});

}  // namespace test_support
