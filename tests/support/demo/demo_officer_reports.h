// The demo's soundfx.ini: the words of the carrier officers' numbered
// reports (COMMLINK's log and the top line show them).
#pragma once
#include <filesystem>

namespace test_support {

void write_demo_officer_reports(const std::filesystem::path& dir);

}  // namespace test_support
