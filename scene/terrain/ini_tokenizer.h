// The line reader of every terrain configuration file: a text stream over a
// file's content, lines split into the engine's token store, and the search
// for a section's opening line.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// A read position over a whole file held in memory. A line too long for the
// reader's buffer puts it into its failed state, which only `rewind` clears.
struct pte_text {
    std::string content;
    size_t pos = 0;
    bool failed = false;

    void rewind() {
        pos = 0;
        failed = false;
    }
    // The next line without its line feed, at most max_chars long; false at
    // the end of the text or when the line is longer (the stream then fails).
    bool read_line(size_t max_chars, std::string_view& line);
};

// Splits the next line into `pte_state.tokens`: the token count (0 for a
// comment or empty line), or -1 when no line can be read.
int pte2NextToken(pte_text& in);
// Reads on to the first line with a piece that contains the section text:
// 1 (the stream stands after that line) or -1 at the end of the text.
int pte2FindSection(const char* section, pte_text& in);

// Token i of the current line ("" beyond the store).
const char* pte_token(int i);
// The C library's decimal conversions: leading blanks, a sign, digits; a
// value without digits reads 0 and an out-of-range one is held at the limit.
int pte_int(const char* text);
double pte_real(const char* text);
