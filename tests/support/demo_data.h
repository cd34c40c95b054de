// The demo data tree: a small, complete set of data files made with the
// fixture writers, so the programs start on a machine without a player's data.
#pragma once
#include <filesystem>

namespace test_support {

void write_demo_data(const std::filesystem::path& dir);

}  // namespace test_support
