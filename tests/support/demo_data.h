// The demo data tree: a small, complete set of data files made with the
// fixture writers, so the programs start on a machine without a player's data.
#pragma once
#include <filesystem>

namespace test_support {

inline constexpr int kDemoServerPort = 2302;
inline constexpr const char* kDemoScenario = "MP0001";

void write_demo_data(const std::filesystem::path& dir);
// The dedicated server's "game_setupmp.ini" (no passwords) hosting on the
// port, and the description, mission file and texts of the scenario it names.
void write_server_setup(const std::filesystem::path& dir, int port);

}  // namespace test_support
