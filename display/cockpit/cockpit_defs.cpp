#include "display/cockpit/cockpit_defs.h"

#include <cstdlib>
#include <cstring>

#include "engine/gfx/kv_debug_log.h"
#include "shell/files/vfs.h"

namespace {

constexpr size_t kMaxLine = 253;
// Where each of the record's six vector lines goes.
constexpr cockpit_eye kLineEye[6] = {kEyeForward, kEyeLeft, kEyeRight, kEyeUp, kEyeDown, kEyeRear};

std::vector<cockpit_def> g_definitions;
bool g_loaded = false;

// The next line without its line feed, and without a carriage return before
// it; a file with LF-only ends keeps every character of its lines.
std::string_view next_line(std::string_view& text) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Longer lines keep their first 253 characters.
    if (line.size() > kMaxLine) line = line.substr(0, kMaxLine);
    return line;
}

// The decimal number a token begins with (sign, digits, a fraction, an
// exponent), 0 without one; only that prefix goes to strtod, so "nan",
// "inf" and hex forms read as 0.
float leading_decimal(std::string_view token) {
    size_t n = 0;
    auto digits = [&] {
        const size_t from = n;
        while (n < token.size() && token[n] >= '0' && token[n] <= '9') ++n;
        return n > from;
    };
    if (n < token.size() && (token[n] == '+' || token[n] == '-')) ++n;
    bool any = digits();
    if (n < token.size() && token[n] == '.') {
        ++n;
        any = digits() || any;
    }
    if (!any) return 0.0f;
    const size_t mantissa_end = n;
    if (n < token.size() && (token[n] == 'e' || token[n] == 'E')) {
        ++n;
        if (n < token.size() && (token[n] == '+' || token[n] == '-')) ++n;
        if (!digits()) n = mantissa_end;
    }
    return static_cast<float>(std::strtod(std::string(token.substr(0, n)).c_str(), nullptr));
}

// Blank- or tab-separated tokens, each read for its leading decimal number
// (0 when it has none); false with fewer than three tokens.
bool read_vector(std::string_view line, kvVector& out) {
    float v[3] = {};
    int n = 0;
    size_t at = 0;
    while (n < 3) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        const size_t end = line.find_first_of(" \t", at);
        v[n++] = leading_decimal(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        at = end;
    }
    if (n < 3) return false;
    out = kvVector(v[0], v[1], v[2]);
    return true;
}

}  // namespace

std::vector<cockpit_def> cockpit_parse_definitions(std::string_view text) {
    std::vector<cockpit_def> out;
    cockpit_def record;
    int filled = -1;  // -1 waiting for a name, then vector lines read
    while (!text.empty()) {
        const std::string_view line = next_line(text);
        if (!line.empty() && line.front() == '#') continue;
        if (filled < 0) {
            record = cockpit_def{};
            record.name = std::string(line);
            filled = 0;
            continue;
        }
        kvVector v;
        if (!read_vector(line, v)) continue;
        record.eye[kLineEye[filled]] = v;
        if (++filled == 6) {
            out.push_back(record);
            filled = -1;
        }
    }
    return out;
}

bool cockpit_load_definitions() {
    if (g_loaded) return true;
    vfs_file file("cockpits.ini");
    const uint8_t* bytes = file.IsOpen() ? file.ReadAll() : nullptr;
    if (!bytes) {
        g_kv_debug_log.Print("Cockpit data file not found!");
        return false;
    }
    g_definitions = cockpit_parse_definitions(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(file.Length())));
    g_loaded = true;
    return true;
}

const std::vector<cockpit_def>& cockpit_definitions() { return g_definitions; }

void cockpit_definitions_reset() {
    g_definitions.clear();
    g_loaded = false;
}
