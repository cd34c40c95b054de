// libFuzzer target for COMMLINK's reader of the message log "save\player.log":
// any bytes, read in pieces up to each NUL and wrapped into display lines.
// The size it reports is the file's, every character other than a blank
// reaches a display line, and the first line of the last page exists.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/commlink_log_fuzz -max_total_time=600 -max_len=65536 -rss_limit_mb=4096
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/fuzz/fuzz_work_dir.h"
#include "computers/commlink/commlink.h"
#include "player/texts/player_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz_support::enter_work_dir("commlink_log_fuzz");
        std::filesystem::create_directories(std::filesystem::path(player_log_path()).parent_path());
        return true;
    }();
    (void)ready;
    {
        std::ofstream out(player_log_path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    commlink = commlink_state_t{};
    const int32_t bytes = commlink_read_log();
    if (bytes != static_cast<int32_t>(size)) std::abort();
    size_t shown = 0, given = 0;
    for (const std::string& line : commlink.log_lines)
        for (char c : line) shown += c != ' ';
    for (size_t i = 0; i < size; ++i) given += data[i] != 0 && data[i] != ' ';
    if (shown != given) std::abort();
    const int lines = static_cast<int>(commlink.log_lines.size());
    if (commlink.page_start < 0 || (lines > 0 && commlink.page_start >= lines) || commlink.page_start % kCommlinkPageLines)
        std::abort();
    return 0;
}
