#include "engine/gfx/skybox_parser.h"

#include <cctype>

SkyboxParser g_skybox_parser;
const uint32_t kSkyboxDefaultColour = 0x1F1F1F;

namespace {

struct Reader {
    const char* p;
    const char* end;

    bool done() const { return p >= end; }
    static bool is_break(char c) { return c == '\r' || c == '\n'; }
    static bool is_blank(char c) { return c == ' ' || c == '\t'; }

    // To the end of the line, then past every line break (blank lines included).
    void next_line() {
        while (p < end && !is_break(*p)) ++p;
        while (p < end && is_break(*p)) ++p;
    }
    std::string word() {
        while (p < end && is_blank(*p)) ++p;
        std::string w;
        while (p < end && !is_blank(*p) && !is_break(*p) && w.size() < 255) w += *p++;
        return w;
    }
    // A decimal integer on the current line; 0 where there is none.
    long number() {
        while (p < end && is_blank(*p)) ++p;
        bool negative = false;
        if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
        long v = 0;
        while (p < end && std::isdigit(static_cast<unsigned char>(*p)) && v < 0x1000000) v = v * 10 + (*p++ - '0');
        return negative ? -v : v;
    }
};

}  // namespace

void SkyboxParser::Parse(const char* text, size_t length) {
    if (!text) return;
    Reader r{text, text + length};
    // Leading blank lines do not make an empty-named sky.
    while (!r.done() && Reader::is_break(*r.p)) ++r.p;
    while (!r.done()) {
        const std::string name = r.word();
        r.next_line();
        for (int face = 0; face < 6 && !r.done(); ++face) {
            const long red = r.number(), green = r.number(), blue = r.number();
            // No masking: a component above 255 spills into its neighbour, as the file format always did.
            skies_[name].push_back(uint32_t(red << 16 | green << 8 | blue));
            r.next_line();
        }
    }
}

const uint32_t* SkyboxParser::GetFaceColour(const std::string& sky, int face) const {
    const auto it = skies_.find(sky);
    if (it == skies_.end() || face < 0 || face > 5 || size_t(face) >= it->second.size())
        return &kSkyboxDefaultColour;
    return &it->second[size_t(face)];
}
