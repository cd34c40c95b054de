// COMMLINK's log: the records of "save\player.log" read in pieces and
// wrapped into display lines, the command letters and the verdict.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "computers/commlink/commlink.h"
#include "frontend/screen_kit.h"
#include "player/texts/player_log.h"

// The single record that the reader and the screen share: commlink_read_log fills the lines and
// picks the page, and the screen functions page through it and change the mode.
commlink_state_t commlink;

// Only the first letter counts, except that "T12" also stores 12 weeks; a "T" without digits
// stores 0. The other letters leave verdict_weeks untouched.
int commlink_parse_mode(const char* command, bool instant_action, int32_t* verdict_weeks) {
    if (!command || !*command) return 0;
    switch (command[0]) {
    case 'C': return 1;
    case 'D': case 'K': return instant_action ? 14 : 5;
    case 'M': return 6;
    case 'R': return instant_action ? 16 : 17;
    case 'S': return 15;
    case 'T':
        if (verdict_weeks) *verdict_weeks = std::atoi(command + 1);
        return 7;
    default: return -1;
    }
}

void commlink_add_log_line(const std::string& record, std::vector<std::string>& out, int (*text_width)(const char*)) {
    if (!text_width) text_width = fe_text_width;
    std::string line;
    bool first = true;
    auto emit = [&] {
        out.push_back(first ? line : "    " + line);
        first = false;
    };
    size_t i = record.find_first_not_of(' ');
    while (i != std::string::npos && i < record.size()) {
        const size_t end = record.find(' ', i);
        const std::string word = record.substr(i, end == std::string::npos ? std::string::npos : end - i);
        size_t next = end == std::string::npos ? std::string::npos : record.find_first_not_of(' ', end);
        // Blanks stay with the word before them but are left out of the width test, so trailing
        // blanks alone never push a word to the next line.
        const size_t blanks = end == std::string::npos ? 0 : (next == std::string::npos ? record.size() : next) - end;
        const std::string piece = word + std::string(blanks, ' ');
        if (text_width((line + word).c_str()) < kCommlinkWrapWidth) {
            line += piece;
        } else {
            emit();
            line = piece;
        }
        i = next;
    }
    // Runs even when nothing is left, so an empty or all-blank record still takes one display
    // line.
    emit();
}

int32_t commlink_read_log() {
    std::FILE* f = std::fopen(player_log_path(), "rb");
    if (!f) return 1;
    commlink.log_lines.clear();
    int32_t bytes = 0;
    // A record longer than a piece is read as several pieces, none of its
    // characters lost; only the NUL that ends a record is consumed.
    std::string piece;
    bool any = false;
    for (int c; (c = std::fgetc(f)) != EOF;) {
        any = true;
        if (c == 0) {
            commlink_add_log_line(piece, commlink.log_lines);
            bytes += static_cast<int32_t>(piece.size()) + 1;
            piece.clear();
            any = false;
            continue;
        }
        // Tested before the character is added: 254 characters and a NUL make one piece of 255
        // bytes, while 255 characters make two pieces and 256 bytes.
        if (piece.size() == kCommlinkRecordChars) {
            commlink_add_log_line(piece, commlink.log_lines);
            bytes += kCommlinkRecordChars;
            piece.clear();
        }
        piece.push_back(static_cast<char>(c));
    }
    // A last record without its NUL is still shown, and counted without the extra byte.
    if (any && !piece.empty()) {
        commlink_add_log_line(piece, commlink.log_lines);
        bytes += static_cast<int32_t>(piece.size());
    }
    std::fclose(f);
    commlink.shown = true;
    const int n = static_cast<int>(commlink.log_lines.size());
    // Opens at the last page: 50 lines give 49 / 24 * 24 = 48. Dividing n - 1 keeps 48 lines at 24
    // instead of an empty page at 48.
    commlink.page_start = n == 0 ? 0 : (n - 1) / kCommlinkPageLines * kCommlinkPageLines;
    return bytes;
}

// With 3 weeks and 5 violations the sum is 11, so a draw of 10 convicts and a draw of 11 does not.
bool commlink_verdict_guilty(int weeks, int violations, float draw) {
    return weeks > 7 || static_cast<float>(violations + 2 * weeks) > draw;
}
