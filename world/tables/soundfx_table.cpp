/*
 * Fills the message table from the entry lines of "soundfx.ini", numbering them in file order.
 * Each entry line gives a voice file and a quoted text, which is stored in upper case with its
 * format specifiers kept. Loading does nothing while the table is filled; soundfx_table_free
 * empties it so that the next load reads the file again.
 */
#include "world/tables/soundfx_table.h"

#include <cctype>

#include "world/tables/table_file.h"

std::vector<soundfx_entry> soundfx_table;

namespace {

constexpr size_t kLineMax = 254;
constexpr size_t kVoiceMax = 31;

// Upper case, except the character after each "%" (a format specifier).
std::string upper_keep_formats(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '%') {
            ++i;
            continue;
        }
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
    }
    return out;
}

// False for a line that is not an entry line: no voice word or no quoted text.
bool parse_entry(const std::string& line, soundfx_entry& entry) {
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    const size_t end = line.find(' ', start);
    if (end == std::string::npos) return false;
    std::string voice = line.substr(start, end - start);
    if (voice.size() > kVoiceMax) voice.resize(kVoiceMax);
    if (const size_t dot = voice.find('.'); dot != std::string::npos) voice.resize(dot);
    const size_t open = line.find('"', end + 1);
    if (open == std::string::npos) return false;
    const size_t close = line.find('"', open + 1);
    entry.voice = voice;
    // Without a closing quote the text runs to the end of the line.
    entry.text = upper_keep_formats(line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
    return true;
}

}  // namespace

int16_t soundfx_ini_load() {
    if (!soundfx_table.empty()) return 0;
    // Filled apart from the global table, which stays empty if the read fails. A short file leaves
    // the remaining entries blank.
    std::vector<soundfx_entry> entries(kSoundFxCount);
    const int result = line_table_read("soundfx.ini", [&entries](table_text& text) {
        std::string line;
        size_t next = 0;
        while (text.read_line(line, kLineMax)) {
            if (!line.empty() && line[0] == '$') break;
            if (!line.empty() && line[0] == '!') continue;
            // Lines past the 483rd entry have no place in the table.
            if (next >= entries.size()) continue;
            if (parse_entry(line, entries[next])) ++next;
        }
    });
    if (result != 0) return 1;
    soundfx_table = std::move(entries);
    return 0;
}

void soundfx_table_free() { soundfx_table.clear(); }
