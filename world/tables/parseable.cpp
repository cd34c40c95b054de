/*
 * Finds blocks and tokens in brace-structured text and reads plain text line by line. A caller
 * typically gets a position inside a block from FindKey, then advances through its tokens by the
 * step that ReadToken returns. These helpers keep no state between calls, whereas text_line_reader
 * holds its own text and position.
 */
#include "world/tables/parseable.h"

#include <cstring>
#include <strings.h>

namespace {

bool printable(char c) { return c >= 0x20 && c < 0x7f; }

}  // namespace

const char* Parseable::FindKey(const char* text, const char* key) {
    if (!text) return nullptr;
    // Without a key the search looks for ";", which only a skipped comment
    // line could begin with, so it never finds one.
    const char* wanted = key ? key : ";";
    const size_t wanted_len = std::strlen(wanted);
    // Depth is relative to the starting point: keys count only at 0, and -1 means that the
    // enclosing block has closed.
    int depth = 0;
    bool found = false;
    const char* p = text;
    while (*p) {
        while (*p && !printable(*p)) ++p;
        if (!*p) break;
        const char* end = p;
        while (*end && *end != '\r' && *end != '\n') ++end;
        const char* q = p;
        while (q < end && (*q == ' ' || *q == '\t')) ++q;
        if (q == end || *q == ';') {
            p = end;
            continue;
        }
        // The flag stays set across lines, so the opening brace may stand on a line below the key.
        if (depth == 0 && static_cast<size_t>(end - q) >= wanted_len && strncasecmp(q, wanted, wanted_len) == 0)
            found = true;
        for (const char* s = q; s < end; ++s) {
            // Braces behind a ";" are comment text and do not change the depth.
            if (*s == ';') break;
            if (*s == '{') ++depth;
            else if (*s == '}') --depth;
            else continue;
            if (found && depth == 1) return s + 1;
            if (depth < 0) return key ? nullptr : s + 1;
        }
        p = end;
    }
    return nullptr;
}

int Parseable::ReadToken(const char* text, char* token, size_t size) {
    if (size > 0) token[0] = 0;
    if (!text) return 0;
    int skipped = 0;
    const char* p = text;
    while (*p && (*p == ' ' || !printable(*p))) {
        ++p;
        ++skipped;
    }
    const char* start = p;
    while (*p && *p != ';' && *p != ',' && *p != '}') ++p;
    const size_t length = static_cast<size_t>(p - start);
    // An empty field returns 0 even when blanks were skipped, so read_token_at does not move; a
    // caller's loop must not wait for it to advance.
    if (length == 0) return 0;
    size_t cut = length;
    while (cut > 0 && start[cut - 1] == ' ') --cut;
    if (size > 0) {
        const size_t n = cut < size - 1 ? cut : size - 1;
        std::memcpy(token, start, n);
        token[n] = 0;
    }
    // For " ab , c" this is 1 skipped plus 3 for "ab ", and the comma makes it 5; the token is
    // "ab".
    int result = skipped + static_cast<int>(length);
    // The separator is stepped over, except a "}" right after the token (it
    // closes the block) and the end of the text (nothing lies beyond it).
    if (*p && !(start[cut] == '}')) ++result;
    return result;
}

size_t read_token_at(const char** pos, char* token, size_t size) {
    const int step = Parseable::ReadToken(*pos, token, size);
    if (*pos) *pos += step;
    return size > 0 ? std::strlen(token) : 0;
}

const char* text_line_reader::ReadLine() {
    if (AtEnd()) return nullptr;
    size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();
    std::string line = text_.substr(pos_, end - pos_);
    pos_ = end < text_.size() ? end + 1 : end;
    if (line.size() > sizeof line_ - 1) line.resize(sizeof line_ - 1);
    const size_t cr = line.find('\r');
    if (cr != std::string::npos) line.resize(cr);
    std::memcpy(line_, line.c_str(), line.size() + 1);
    // The buffer is reused, so the result holds only until the next read. An empty line gives an
    // empty string, not null.
    return line_;
}

const char* text_line_reader::FindLine(const char* prefix) {
    const size_t n = std::strlen(prefix);
    while (const char* line = ReadLine())
        if (std::strncmp(line, prefix, n) == 0) return line;
    return nullptr;
}
