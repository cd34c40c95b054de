#include "shell/msgtree.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/paths.h"
#include "shell/fatal_error.h"

namespace {

// Sorted by plain byte order (the order of lookups); a second index finds an
// existing key without regard to case.
std::map<std::string, std::string, std::less<>> g_entries;
std::unordered_map<std::string, std::map<std::string, std::string, std::less<>>::iterator> g_by_upper;

constexpr int kNoStop = 256;  // no byte equals it

bool is_line_end(int c) { return c == '\n' || c == '\r'; }

// Drops a "{...}" block whose "{" has been read; false when the stream ends inside it.
bool skip_block(std::FILE* stream) {
    int depth = 1;
    for (int c; (c = std::getc(stream)) != EOF;) {
        if (c == '{') ++depth;
        else if (c == '}' && --depth == 0) return true;
    }
    return false;
}

bool is_quote(char c, std::string_view key) {
    switch (c) {
        case '"': case '\'': case '/': case '\\': case '`': return true;
        case '|': return key.substr(0, 5) != "MENU_";  // menu texts may begin with a bar
        default: return false;
    }
}

void add_line(std::string_view line) {
    if (line.empty() || line.front() == '\t' || line.front() == ' ' || line.front() == '#') return;
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return;  // a key alone has no text
    const std::string_view key = line.substr(0, blank);

    std::string_view rest = line.substr(blank);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    std::string_view value;
    if (!rest.empty() && is_quote(rest.front(), key)) {
        const char quote = rest.front();
        rest.remove_prefix(1);
        value = rest.substr(0, rest.find(quote));  // an unclosed quote runs to the line's end
    } else {
        size_t end = rest.size();
        while (end > 1 && (rest[end - 1] == ' ' || rest[end - 1] == '\t')) --end;
        value = rest.substr(0, end);
    }

    // A later line of the same key in any case replaces the text; the key
    // keeps the spelling of its first line.
    const std::string upper = platform::to_upper(key);
    auto found = g_by_upper.find(upper);
    if (found != g_by_upper.end()) {
        found->second->second.assign(value);
        return;
    }
    auto inserted = g_entries.emplace(std::string(key), std::string(value)).first;
    g_by_upper.emplace(upper, inserted);
}

}  // namespace

int msgtree_read_line(char* buffer, std::FILE* stream, int stop) {
    int length = 0;
    int c = std::getc(stream);
    while (true) {
        if (c == EOF) {
            buffer[0] = '\0';
            return 0;
        }
        if (is_line_end(c)) break;
        if (c == stop) break;
        if (c == '\\') {
            const int next = std::getc(stream);
            if (is_line_end(next)) {
                // "\\\r\n" drops the backslash and the CR; the LF then ends the line.
                c = std::getc(stream);
                continue;
            }
            buffer[length++] = '\\';
            if (length == kMsgtreeLineMax) {
                if (next != EOF) std::ungetc(next, stream);
                break;
            }
            c = next;
            continue;
        }
        if (c == '{') {
            if (!skip_block(stream)) {
                buffer[0] = '\0';
                return 0;
            }
            c = std::getc(stream);
            continue;
        }
        buffer[length++] = static_cast<char>(c);
        if (length == kMsgtreeLineMax) break;
        c = std::getc(stream);
    }
    buffer[length] = '\0';
    return 1;
}

void msgtree_reset() { msgtree_free(); }

void msgtree_init() {
    const std::string path = platform::path_resolve(kLanguageFile);
    if (msgtree_load(path.c_str()) != 0) {
        char text[300];
        std::snprintf(text, sizeof text, "Cannot load %s", kLanguageFile);
        fatal_error(text);
        std::exit(-1);
    }
}

int msgtree_load(const char* file_name) {
    std::FILE* stream = std::fopen(file_name, "rb");
    if (!stream) return 1;
    try {
        char line[kMsgtreeLineMax + 2];
        while (msgtree_read_line(line, stream, kNoStop)) add_line(line);
    } catch (const std::bad_alloc&) {
        std::fclose(stream);
        fatal_out_of_memory("Msgtree", __LINE__);
    }
    std::fclose(stream);
    return 0;
}

const char* msgtree_lookup(const char* key) {
    if (!key) return key;
    const auto found = g_entries.find(std::string_view(key));
    return found == g_entries.end() ? key : found->second.c_str();
}

void msgtree_free() {
    g_by_upper.clear();
    g_entries.clear();
}
