/*
 * Keeps effect settings as text in a three-level tree of vectors and converts them to and from
 * numbers, flags and vectors on access. The typed getters all go through GetString and the typed
 * setters through SetString, so lookup and trimming each live in one place. Load rebuilds the tree
 * from sections of key=value lines, and Save writes it back in the same form. Nodes are held by
 * value in their vectors, so a pointer from Find or Add holds only until a node is added to its
 * vector or to one above it, or until Load clears the tree.
 */
#include "scene/effects/particles/effect_tree.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "platform/paths.h"

bool sfxNameData::Matches(const char* text) const { return text && platform::iequals(name, text); }

namespace EffectTree {
namespace {

template <class T>
T* find_in(std::vector<T>& level, const char* name) {
    for (T& n : level)
        if (n.Matches(name)) return &n;
    return nullptr;
}

// A name that differs only in case returns the existing node, so the first spelling is the one
// kept and saved.
template <class T>
T* find_or_add(std::vector<T>& level, const char* name) {
    if (T* n = find_in(level, name)) return n;
    level.emplace_back();
    level.back().name = name;
    return &level.back();
}

// A null node is accepted, so a failed Find can be passed straight to the getters.
const sfxParamData* param(const sfxMod* node, const char* key) {
    if (!node || !key) return nullptr;
    for (const sfxParamData& p : node->params)
        if (p.Matches(key)) return &p;
    return nullptr;
}

// Skips line feeds; false when the stream has ended or failed.
bool skip_line_feeds(std::istream& in) {
    for (;;) {
        const int c = in.peek();
        if (c == std::char_traits<char>::eof()) return false;
        if (c != '\n') return true;
        in.get();
    }
}

// One line of at most limit characters; a longer one fails the stream.
bool read_line(std::istream& in, std::string& line, size_t limit) {
    line.clear();
    for (;;) {
        const int c = in.get();
        // The end of the stream ends a line too. get() then sets failbit, but the text read so far
        // still counts as a good line, so a last line without a line feed is kept and the loops in
        // Load stop after it.
        if (c == std::char_traits<char>::eof() || c == '\n') break;
        // Tested before the push: exactly limit characters pass, one more fails.
        if (line.size() >= limit) {
            in.setstate(std::ios::failbit);
            return false;
        }
        line.push_back(char(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void write_line(std::ostream& out, const std::string& text) {
    out << text << '\n';
    out.flush();
}

}  // namespace

// A local static is built on the first call, so the tree can be used while other globals are still
// being constructed.
std::vector<sfxModel>& Models() {
    static std::vector<sfxModel> tree;
    return tree;
}

sfxMod* Find(const char* model, const char* effect, const char* mod) {
    if (!model || !effect || !mod) return nullptr;
    sfxModel* m = find_in(Models(), model);
    sfxEffect* e = m ? find_in(m->effects, effect) : nullptr;
    return e ? find_in(e->mods, mod) : nullptr;
}

sfxMod* Add(const char* model, const char* effect, const char* mod) {
    if (!model || !effect || !mod) return nullptr;
    sfxModel* m = find_or_add(Models(), model);
    sfxEffect* e = find_or_add(m->effects, effect);
    return find_or_add(e->mods, mod);
}

bool Exists(const char* model, const char* effect, const char* mod) { return Find(model, effect, mod) != nullptr; }

const char* GetString(const sfxMod* node, const char* key) {
    const sfxParamData* p = param(node, key);
    return p ? p->value.c_str() : nullptr;
}

// A missing key leaves *out alone, so callers store the default there first. Text that is present
// but not a number gives 0, as atof does.
void GetFloat(const sfxMod* node, const char* key, float* out) {
    if (const char* v = GetString(node, key)) *out = float(std::atof(v));
}

void GetInt(const sfxMod* node, const char* key, int* out) {
    if (const char* v = GetString(node, key)) *out = std::atoi(v);
}

void GetUInt(const sfxMod* node, const char* key, unsigned* out) {
    if (const char* v = GetString(node, key)) *out = unsigned(std::atoi(v));
}

// Text other than these three words, such as "1", gives false; only a missing key keeps the
// caller's value.
void GetBool(const sfxMod* node, const char* key, bool* out) {
    if (const char* v = GetString(node, key))
        *out = platform::iequals(v, "yes") || platform::iequals(v, "on") || platform::iequals(v, "true");
}

void GetVector(const sfxMod* node, const char* key, kvVector* out) {
    const char* v = GetString(node, key);
    if (!v) return;
    if (*v == '(') ++v;
    float x = out->x, y = out->y, z = out->z;
    // sscanf returns how many fields it read, so "(1, 2" changes x and y and leaves z as the
    // caller set it.
    const int n = std::sscanf(v, "%f, %f, %f", &x, &y, &z);
    if (n >= 1) out->x = x;
    if (n >= 2) out->y = y;
    if (n >= 3) out->z = z;
}

// Clips both texts to 255 characters, trims them, then overwrites the matching key or appends a
// new one, so a key repeated in a section ends with its last value. Returns -1 and leaves the node
// unchanged for a null argument or when trimming leaves nothing.
int SetString(sfxMod* node, const char* key, const char* value) {
    if (!node || !key || !value) return -1;
    std::string k(key, std::min<size_t>(std::char_traits<char>::length(key), 255));
    std::string v(value, std::min<size_t>(std::char_traits<char>::length(value), 255));
    // The key is trimmed to a letter or digit at both ends, the value only of spaces and
    // unprintable characters, so "key = (1, 2)" split at '=' gives "key" and "(1, 2)". The casts
    // matter because isalnum and isprint are undefined for a negative char.
    auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    auto keep = [](char c) { return c != ' ' && std::isprint(static_cast<unsigned char>(c)) != 0; };
    size_t a = 0, b = k.size();
    while (a < b && !alnum(k[a])) ++a;
    while (b > a && !alnum(k[b - 1])) --b;
    k = k.substr(a, b - a);
    a = 0, b = v.size();
    while (a < b && !keep(v[a])) ++a;
    while (b > a && !keep(v[b - 1])) --b;
    v = v.substr(a, b - a);
    if (k.empty() || v.empty()) return -1;
    for (sfxParamData& p : node->params)
        if (p.Matches(k.c_str())) {
            p.value = v;
            return 0;
        }
    node->params.emplace_back();
    node->params.back().name = k;
    node->params.back().value = v;
    return 0;
}

void SetFloat(sfxMod* node, const char* key, float value) {
    char text[64];
    // Four significant digits; a whole number keeps its point ("100.").
    std::snprintf(text, sizeof text, "%.4g", double(value));
    std::string t = text;
    // 'e' finds exponents, 'n' and 'i' find "nan" and "inf", none of which may get a point. 1234.7
    // is rounded to "1235" and stored as "1235.".
    if (t.find_first_of(".eni") == std::string::npos) t += '.';
    SetString(node, key, t.c_str());
}

void SetInt(sfxMod* node, const char* key, int value) { SetString(node, key, std::to_string(value).c_str()); }

void SetBool(sfxMod* node, const char* key, bool value) { SetString(node, key, value ? "yes" : "no"); }

void SetVector(sfxMod* node, const char* key, const kvVector& v) {
    char text[128];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", double(v.x), double(v.y), double(v.z));
    SetString(node, key, text);
}

void Load(std::istream& in) {
    Models().clear();
    std::string line;
    while (!in.fail() && skip_line_feeds(in)) {
        if (!read_line(in, line, 255)) return;
        if (line.empty() || line[0] != '[') continue;
        // npos is carried along, so the one test on close covers every malformed header. In
        // "[a.b.c]" the marks are at 2, 4 and 6, which cuts out three names of one character. A
        // third dot stays in the last name.
        const size_t d1 = line.find('.', 1);
        const size_t d2 = d1 == std::string::npos ? d1 : line.find('.', d1 + 1);
        const size_t close = d2 == std::string::npos ? d2 : line.find(']', d2 + 1);
        if (close == std::string::npos) continue;
        const std::string model = line.substr(1, d1 - 1), effect = line.substr(d1 + 1, d2 - d1 - 1),
                          mod = line.substr(d2 + 1, close - d2 - 1);
        // A section that appears twice is merged into one node. The pointer stays good through the
        // inner loop because SetString grows only the node's own params.
        sfxMod* node = Find(model.c_str(), effect.c_str(), mod.c_str());
        if (!node) node = Add(model.c_str(), effect.c_str(), mod.c_str());
        while (!in.fail() && skip_line_feeds(in)) {
            // The bracket is only peeked at, so the outer loop still reads the whole header.
            if (in.peek() == '[') break;
            if (!read_line(in, line, 254)) return;
            if (line.empty() || line[0] == ';') continue;
            const size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            SetString(node, line.substr(0, eq).c_str(), line.substr(eq + 1).c_str());
        }
    }
}

// A modifier without parameters still gets its header line, so Load creates it again.
int Save(std::ostream& out) {
    if (out.fail()) return -1;
    for (const sfxModel& m : Models())
        for (const sfxEffect& e : m.effects)
            for (const sfxMod& mod : e.mods) {
                write_line(out, "[" + m.name + "." + e.name + "." + mod.name + "]");
                for (const sfxParamData& p : mod.params) write_line(out, p.name + "=" + p.value);
                write_line(out, "");
            }
    return 0;
}

}  // namespace EffectTree
