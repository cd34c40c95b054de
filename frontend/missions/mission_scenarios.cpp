/*
 * Works on scenario file names and on file text already in memory, opening no file and keeping no
 * state between calls. lines_of cuts a text into lines, and the title and description readers scan
 * those for a section heading and take what follows. The other functions build the search pattern,
 * judge names, split titles and place the list.
 */
#include "frontend/missions/mission_scenarios.h"

#include <cctype>

#include "player/career/new_career.h"

namespace {

// The lines of a text; CR LF and LF both end a line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Blank lines are kept, but a newline at the very end adds no further line: a text of "a", a
    // blank line and "b", each ended, gives three lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

bool begins_with(const std::string& line, const char* head) { return line.rfind(head, 0) == 0; }

}  // namespace

std::string mission_pattern(int career, int game_type, bool instant_action) {
    if (instant_action) return "IA*.DES";
    if (game_type != 0) return "*_C*.DES";
    const char* prefix = career_prefix(career);
    if (!prefix[0]) return "";
    return std::string(prefix) + "_R*.DES";
}

std::string mission_title(const std::string& text) {
    const std::vector<std::string> lines = lines_of(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!begins_with(lines[i], "[scenario]")) continue;
        for (size_t j = i + 1; j < lines.size(); ++j)
            if (!lines[j].empty()) return lines[j].substr(0, kScenarioTitleMax);
        return "";
    }
    return "";
}

bool mission_description(const std::string& text, std::vector<std::string>& paragraphs) {
    paragraphs.clear();
    const std::vector<std::string> lines = lines_of(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!begins_with(lines[i], "[description]")) continue;
        for (size_t j = i + 1; j < lines.size() && !begins_with(lines[j], "["); ++j) paragraphs.push_back(lines[j]);
        return true;
    }
    return false;
}

std::string expand_tabs(const std::string& line) {
    std::string out;
    for (const char c : line) {
        // Columns are counted in the output, so earlier tabs are included: after "ab" a tab adds 2
        // spaces, at column 4 it adds 4.
        if (c == '\t')
            out.append(4 - out.size() % 4, ' ');
        else
            out.push_back(c);
    }
    return out;
}

int mission_first_shown(int count, int selected) {
    if (count < kScenarioPage) return 0;
    // With 25 entries the last full page starts at 5: selecting 3 starts at 3, 12 starts at 5 and
    // -1 at 0.
    const int last = count - kScenarioPage;
    return selected < last ? (selected < 0 ? 0 : selected) : last;
}

bool mission_is_campaign(const std::string& file_name) {
    const size_t under = file_name.find('_');
    return under != std::string::npos && under + 1 < file_name.size() &&
           std::toupper(static_cast<unsigned char>(file_name[under + 1])) == 'C';
}

bool mission_scenario_name_safe(const std::string& name) {
    if (name.empty() || name.size() > kScenarioNameMax) return false;
    // Dots and slashes are refused, so the name must come without its extension.
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

void mission_title_parts(const std::string& title, std::string& text, std::string& bracketed) {
    const size_t bracket = title.find(" [");
    text = title.substr(0, bracket == std::string::npos ? title.size() : bracket).substr(0, 80);
    // The space before the bracket goes to neither part: "Duel [easy]" gives "Duel" and "[easy]".
    bracketed = bracket == std::string::npos ? std::string() : title.substr(bracket + 1);
}
