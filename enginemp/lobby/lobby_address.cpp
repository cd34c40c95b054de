/*
 * Checks and cuts up the textual addresses of the lobby by walking an index through the string,
 * with one bounded number reader for both address parts and ports. The results are written only
 * once the whole text has passed. A separate function escapes text for the description.
 */
#include "enginemp/lobby/lobby_address.h"

#include <cstdio>
#include <cstring>

namespace {

// A decimal number of 1 to max_digits digits at text[at], at most max_value.
bool read_number(const std::string& text, size_t& at, size_t max_digits, uint32_t max_value, uint32_t& value) {
    size_t digits = 0;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < max_digits) {
        value = value * 10 + static_cast<uint32_t>(text[at] - '0');
        ++at;
        ++digits;
    }
    // A digit left over after the limit fails the number: with max_digits 3, "1234" stops after
    // "123" and is refused. The limits used, 3 and 5, also keep the value far from overflowing.
    const bool more_digits = at < text.size() && text[at] >= '0' && text[at] <= '9';
    return digits > 0 && !more_digits && value <= max_value;
}

}  // namespace

bool lobby_port_text(const std::string& text, uint16_t& port) {
    size_t at = 0;
    uint32_t value = 0;
    if (!read_number(text, at, 5, 65535, value) || at != text.size() || value == 0) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

bool lobby_session_url(const std::string& text, std::string& url) {
    static const char kPrefix[] = "SESSION://UDP@";
    const size_t prefix = std::strlen(kPrefix);
    if (text.compare(0, prefix, kPrefix) != 0) return false;
    size_t at = prefix;
    uint32_t part = 0;
    for (int i = 0; i < 4; ++i) {
        if (!read_number(text, at, 3, 255, part)) return false;
        // The first three parts must end in a dot and the fourth in the colon before the port.
        if (at >= text.size() || text[at] != (i < 3 ? '.' : ':')) return false;
        ++at;
    }
    if (!read_number(text, at, 5, 65535, part) || part == 0) return false;
    if (at >= text.size() || text[at] != '/') return false;
    ++at;
    // Only the first and last characters of the description are checked, since it is cut off
    // anyway.
    if (at != text.size() && (text[at] != '{' || text.back() != '}')) return false;
    url = text.substr(0, at);
    return true;
}

std::string lobby_description_escape(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Control characters are tested first, so a NUL never reaches strchr, which would match
        // its terminator. For example, "50%;" becomes "50%25%3B".
        if (c < 0x20 || c == 0x7f || std::strchr("{};=%", ch)) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        } else {
            out.push_back(ch);
        }
    }
    return out;
}
