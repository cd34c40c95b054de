/*
 * Reads configuration text held in memory line by line. pte2FindSection moves the stream past a
 * section's opening line, then repeated pte2NextToken calls split the following lines into the one
 * token store in pte_state. Each call overwrites that store, so values must be used or copied
 * before the next line is read.
 */
#include "scene/terrain/ini_tokenizer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "scene/terrain/pte_state.h"

namespace {

constexpr size_t kTokenLineChars = 511;
constexpr size_t kSectionLineChars = 1023;

// The carriage return is not a separator, which is why pte2NextToken strips it itself.
bool is_separator(char c, bool comma) {
    return c == ' ' || c == '=' || c == ':' || c == '\t' || c == '\n' || (comma && c == ',');
}

}  // namespace

bool pte_text::read_line(size_t max_chars, std::string_view& line) {
    if (failed || pos >= content.size()) {
        failed = true;
        return false;
    }
    const size_t end = content.find('\n', pos);
    const size_t stop = end == std::string::npos ? content.size() : end;
    if (stop - pos > max_chars) {
        failed = true;
        return false;
    }
    // The view points into content and is valid only while that string is unchanged.
    line = std::string_view(content).substr(pos, stop - pos);
    pos = end == std::string::npos ? content.size() : end + 1;
    return true;
}

int pte2NextToken(pte_text& in) {
    pte_state.token_count = 0;
    // Clears the slots of optional trailing values, so a short line does not show those of the
    // line before. Other slots keep old text beyond the returned count.
    for (int i = 3; i <= 5; ++i) pte_state.tokens[i][0] = '\0';
    std::string_view line;
    if (!in.read_line(kTokenLineChars, line)) return -1;
    if (!line.empty() && line[0] == ';') return 0;
    // Lines end in CR LF; only a carriage return is dropped, so a file with
    // bare line feeds keeps the last character of each line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_separator(line[i], true)) ++i;
        if (i >= line.size()) break;
        // "size = 10,20 ;big" gives three tokens, but "20;big" stays one piece because the
        // semicolon is not at its start.
        if (line[i] == ';') break;  // a piece that starts with ';' begins a comment
        const size_t start = i;
        while (i < line.size() && !is_separator(line[i], true)) ++i;
        if (pte_state.token_count >= kTokenSlots) break;  // the store is full: the rest is dropped
        // Longer pieces are cut to leave room for the terminating zero.
        const size_t length = std::min(i - start, static_cast<size_t>(kTokenChars - 1));
        char* slot = pte_state.tokens[pte_state.token_count++];
        std::memcpy(slot, line.data() + start, length);
        slot[length] = '\0';
    }
    return pte_state.token_count;
}

int pte2FindSection(const char* section, pte_text& in) {
    const std::string_view wanted(section);
    std::string_view line;
    while (in.read_line(kSectionLineChars, line)) {
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && is_separator(line[i], false)) ++i;
            const size_t start = i;
            while (i < line.size() && !is_separator(line[i], false)) ++i;
            // A containment test, so a trailing carriage return does no harm. Pieces hold no
            // separators, so section text with a blank, '=' or ':' cannot match.
            if (i > start && line.substr(start, i - start).find(wanted) != std::string_view::npos) return 1;
        }
    }
    return -1;
}

const char* pte_token(int i) {
    if (i < 0 || i >= kTokenSlots) return "";
    return pte_state.tokens[i];
}

int pte_int(const char* text) {
    errno = 0;
    const long v = std::strtol(text, nullptr, 10);
    // Needed where long is wider than int; strtol already holds values at the limits of long.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double pte_real(const char* text) { return std::strtod(text, nullptr); }
