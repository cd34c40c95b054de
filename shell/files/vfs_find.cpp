// Wildcard search over the root of the name space.
#include <string>

#include "platform/paths.h"
#include "shell/files/vfs.h"
#include "shell/files/vfs_find_state.h"
#include "shell/files/vfs_index.h"

namespace {

constexpr size_t kMaxPattern = 259;

std::string g_pattern;        // lower-cased
bool g_searching = false;     // a pattern was given since start
int32_t g_find_index = -1;    // matches handed out by the current search
size_t g_find_position = 0;   // root name after the last match
std::string g_last_match;

}  // namespace

void vfs_find_reset() {
    g_pattern.clear();
    g_searching = false;
    g_find_index = -1;
    g_find_position = 0;
    g_last_match.clear();
}

const char* fs_find_first(const char* pattern) {
    g_pattern = platform::to_lower(std::string_view(pattern ? pattern : "").substr(0, kMaxPattern));
    g_searching = true;
    g_find_index = 0;
    g_find_position = 0;
    return fs_find_next();
}

// The root listing never changes after mount, so the search resumes after the
// last match instead of counting matches from the start again.
const char* fs_find_next() {
    g_last_match.clear();
    if (!g_searching) return nullptr;
    const std::vector<std::string>& names = vfs_index_root_names();
    const char* answer = nullptr;
    while (g_find_position < names.size()) {
        const std::string& name = names[g_find_position++];
        if (fs_match(g_pattern.c_str(), platform::to_lower(name).c_str()) == 0) {
            g_last_match = name;
            answer = g_last_match.c_str();
            break;
        }
    }
    ++g_find_index;
    return answer;
}

int fs_match(const char* pattern, const char* text) {
    const char* p = pattern;
    const char* t = text;
    const char* after_star = nullptr;  // pattern just after the last star met
    const char* star_try = nullptr;    // text position the star was last tried at
    while (*t) {
        if (*p == '*') {
            while (*p == '*') ++p;
            after_star = p;
            star_try = t;
            continue;
        }
        if (*p && (*p == '?' || *p == *t)) {
            ++p;
            ++t;
            continue;
        }
        if (!after_star) return -1;
        p = after_star;
        t = ++star_try;
    }
    while (*p == '*') ++p;
    return static_cast<unsigned char>(*p);
}
