/*
 * Turns the two effect text files into lists of definitions. Each loader reads its file through
 * the virtual file system, hands the text to a parser and replaces the program-wide list with the
 * result. The parsers work on text alone and touch neither files nor the shared lists. Both cut
 * the text with effect_ini_lines, skip lines that start with '#' and chop the last character off
 * the others.
 */
#include "scene/effects/effect_ini_files.h"

#include <cstdlib>
#include <strings.h>

#include "engine/gfx/kv_debug_log.h"
#include "shell/files/vfs.h"

namespace {

constexpr size_t kMaxLine = 253;

// Removes the last character of a non-empty line (the carriage return).
std::string chopped(const std::string& line) { return line.empty() ? line : line.substr(0, line.size() - 1); }

bool starts_with_nocase(const std::string& s, const char* prefix, size_t n) {
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

// A missing file and an empty one both give an empty string; only found tells them apart.
std::string read_file(const char* name, bool& found) {
    vfs_file file(name);
    found = file.IsOpen();
    if (!found) return {};
    const uint8_t* data = file.ReadAll();
    return data ? std::string(reinterpret_cast<const char*>(data), size_t(file.Length())) : std::string();
}

}  // namespace

// Lines end at '\n'; a longer line is cut into pieces of 253 characters, as a
// fixed line buffer reads it.
std::vector<std::string> effect_ini_lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < text.size()) {
        std::string line;
        // The '\n' counts towards the limit, so 252 characters and their '\n' still fit in one
        // piece. After exactly 253 characters, the '\n' is left over and forms an empty line of
        // its own.
        while (i < text.size() && line.size() < kMaxLine) {
            const char c = text[i++];
            line += c;
            if (c == '\n') break;
        }
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// A record is six lines in fixed order, told apart only by counting. Comment lines do not count
// but blank ones do, so a stray blank line shifts all later fields. An unfinished record at the
// end is dropped.
std::vector<TrailDefinition> parse_contrails_ini(std::string_view text) {
    std::vector<TrailDefinition> out;
    TrailDefinition record;
    int counted = 0;
    for (const std::string& raw : effect_ini_lines(text)) {
        if (!raw.empty() && raw[0] == '#') continue;
        const std::string line = chopped(raw);
        switch (counted) {
            case 0: record.name = line; break;
            case 1: record.trailTexture = line; break;
            case 2: record.flareTexture = line; break;
            case 3: record.width = float(std::atof(line.c_str())); break;
            case 4: record.length = float(std::atof(line.c_str())); break;
            case 5: record.sizeScale = float(std::atof(line.c_str())); break;
        }
        if (++counted == 6) {
            out.push_back(record);
            record = TrailDefinition();
            counted = 0;
        }
    }
    return out;
}

// Section headers switch reading on or off, a ':' line opens a definition, and other lines add
// components to the open one. A definition is stored only when the next one opens or the text
// ends, hence the second push_back after the loop.
std::vector<SpecialFxDefinition> parse_specialfx_ini(std::string_view text) {
    std::vector<SpecialFxDefinition> out;
    bool in_explosions = false, building = false;
    SpecialFxDefinition current;
    for (const std::string& raw : effect_ini_lines(text)) {
        if (!raw.empty() && raw[0] == '#') continue;
        const std::string line = chopped(raw);
        if (!line.empty() && line[0] == '[') {
            // Only the ten letters after the bracket are compared, in either case, so the closing
            // bracket does not matter.
            in_explosions = starts_with_nocase(line.substr(1), "explosions", 10);
            continue;
        }
        if (!in_explosions) continue;
        if (!line.empty() && line[0] == ':') {
            if (building) out.push_back(std::move(current));
            current = SpecialFxDefinition();
            current.name = line.substr(1);
            building = true;
            continue;
        }
        if (!building) continue;  // components before the first definition
        SpecialFxComponent c;
        const size_t comma = line.find(',');
        // A line "flare,3" gives the name "flare" and count 3; without a comma the count keeps its
        // default of 1. Text that is no number gives 0, and so no instances.
        if (comma != std::string::npos) {
            c.name = line.substr(0, comma);
            c.count = std::atoi(line.c_str() + comma + 1);
        } else {
            c.name = line;
        }
        // A prefix test: any name that begins with these nine letters is a shock wave.
        c.kind = starts_with_nocase(c.name, "shockwave", 9) ? 2 : 1;
        current.components.push_back(std::move(c));
    }
    if (building) out.push_back(std::move(current));
    return out;
}

// The list is created on the first call, so it is ready whatever the start-up order. Loading
// replaces its contents, so do not keep pointers to entries across a load.
std::vector<TrailDefinition>& trail_definitions() {
    static std::vector<TrailDefinition> list;
    return list;
}

std::vector<SpecialFxDefinition>& specialfx_definitions() {
    static std::vector<SpecialFxDefinition> list;
    return list;
}

void LoadContrailsIni() {
    bool found = false;
    const std::string text = read_file("contrails.ini", found);
    if (!found) {
        g_kv_debug_log.Print("Contrails data file not found!");
        return;
    }
    trail_definitions() = parse_contrails_ini(text);
}

// When the file is missing, the list keeps what it held and only a log line is written.
void LoadSpecialFxIni() {
    bool found = false;
    const std::string text = read_file("specialfx.ini", found);
    if (!found) {
        g_kv_debug_log.Print("SpecialFX data file not found!");
        return;
    }
    specialfx_definitions() = parse_specialfx_ini(text);
}
