#include "player/texts/player_log.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "player/base_dir.h"
#include "player/player_state.h"
#include "player/texts/info_texts.h"
#include "shell/clock_text.h"

namespace {

// One line as the file holds it: control characters (a newline would split
// a line for the readers) dropped, cut to the longest line, one NUL.
void put_line(std::FILE* f, const std::string& line) {
    std::string out;
    for (char c : line)
        if (static_cast<unsigned char>(c) >= 32 && out.size() < size_t(kPlayerLogLineChars)) out += c;
    std::fwrite(out.data(), 1, out.size(), f);
    std::fputc('\0', f);
}

// A new pilot's tree may have no save folder yet: the log makes it.
std::FILE* open_log() {
    const std::string path = player_log_path();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return std::fopen(path.c_str(), "ab");
}

}  // namespace

const char* player_log_path() {
    static std::string path;
    // Before the base directory is known the log lies under the working directory.
    const std::string dir = base_dir()[0] ? base_dir() : ".";
    path = platform::path_resolve(dir + "\\save\\player.log");
    return path.c_str();
}

void player_log_day_header() {
    const player_state* p = g_player_state;
    std::FILE* f = open_log();
    if (!f) return;
    put_line(f, std::string("[") + format_minutes_date(p ? int32_t(p->game_minute) : game_minutes()) + "]");
    put_line(f, " ");
    std::fclose(f);
}

void player_log_write(const char* title, const char* text) {
    std::FILE* f = open_log();
    if (!f) return;
    put_line(f, std::string("    ") + format_minutes_time(game_minutes()) + " - " + (title ? title : ""));
    put_line(f, std::string("    ") + (text ? text : ""));
    put_line(f, " ");
    std::fclose(f);
}
