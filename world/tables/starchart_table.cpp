/*
 * Reads the star chart into three flat lists, choosing the parser by the first character of each
 * line. The order of lines carries the structure: a planet takes the name of the latest empire
 * row, and a place is attached to the latest planet. Planets refer to their places by index into
 * planet_rows, and the markets use the same numbering, so the order of place lines matters beyond
 * this code.
 */
#include "world/tables/starchart_table.h"

#include <cstdlib>

#include "world/tables/table_file.h"

std::vector<empire_row> empire_rows;
std::vector<star_system> star_systems;
std::vector<planet_row> planet_rows;
int empire_count = 0, star_system_count = 0, planet_row_count = 0;

const planet_row* star_system::planet(int i) const {
    // The stored index is checked too, because a copied star_system can outlast the rows it refers
    // to. The returned pointer holds only until planet_rows grows or is cleared.
    if (i < 0 || i >= planet_count() || stations[i] >= static_cast<int32_t>(planet_rows.size())) return nullptr;
    return &planet_rows[stations[i]];
}

const planet_row* star_system::station(int i) const {
    if (i < 0 || i >= station_count() || bases[i] >= static_cast<int32_t>(planet_rows.size())) return nullptr;
    return &planet_rows[bases[i]];
}

namespace {

constexpr size_t kLineMax = 254;

// A line too short for the column reads as a blank.
char column_char(const std::string& line, size_t column) { return column < line.size() ? line[column] : ' '; }

// The first blank-delimited word from the column on.
std::string column_word(const std::string& line, size_t column) {
    if (column >= line.size()) return {};
    size_t start = line.find_first_not_of(' ', column);
    if (start == std::string::npos) return {};
    size_t end = start;
    while (end < line.size() && static_cast<unsigned char>(line[end]) > ' ') ++end;
    return line.substr(start, end - start);
}

void parse_empire(const std::string& line) {
    std::vector<std::string> f;
    // Skips the ":" that marks the line.
    size_t start = 1;
    for (;;) {
        const size_t comma = line.find(',', start);
        std::string field = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!field.empty() && field.back() == '\r') field.pop_back();
        f.push_back(field);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Missing fields become empty strings, which atoi turns into 0, and extra ones are dropped.
    // ":Terra,Human" sets name and species and leaves the counts and coordinates at 0.
    f.resize(10);
    empire_row row{};
    copy_field(row.name, f[0]);
    copy_field(row.species, f[1]);
    copy_field(row.alliance, f[2]);
    copy_field(row.location, f[3]);
    row.planets = static_cast<uint8_t>(std::atoi(f[4].c_str()));
    row.starstations = static_cast<uint8_t>(std::atoi(f[5].c_str()));
    row.starbases = static_cast<uint8_t>(std::atoi(f[6].c_str()));
    copy_field(row.image, f[7]);
    row.x = static_cast<int16_t>(std::atoi(f[8].c_str()));
    row.y = static_cast<int16_t>(std::atoi(f[9].c_str()));
    empire_rows.push_back(row);
}

void parse_planet(const std::string& line) {
    star_system p{};
    copy_field(p.name, column_word(line, 1));
    // A planet before any star system belongs to none.
    copy_field(p.system, empire_rows.empty() ? std::string() : std::string(empire_rows.back().name));
    p.type = column_char(line, 12);
    p.value_14 = static_cast<uint8_t>(column_number(line, 14));
    p.value_17 = static_cast<uint8_t>(column_number(line, 17));
    p.value_20 = static_cast<uint8_t>(column_number(line, 20));
    p.value_23 = static_cast<uint8_t>(column_number(line, 23));
    // Whole part and tenths are joined into one integer: 3 at column 26 and 5 at column 28 give
    // 35.
    p.tenths_26 = static_cast<int16_t>(column_number(line, 26) * 10 + column_number(line, 28));
    p.weather = column_char(line, 31);
    p.temperature = column_char(line, 34);
    p.moons = static_cast<uint8_t>(column_number(line, 36));
    p.lifeforms = static_cast<uint8_t>(column_number(line, 39));
    p.minerals = static_cast<uint8_t>(column_number(line, 42));
    copy_field(p.code_45, column_word(line, 45));
    p.number_55 = static_cast<int16_t>(column_number(line, 55));
    p.number_60 = static_cast<int16_t>(column_number(line, 60));
    star_systems.push_back(std::move(p));
}

void parse_place(const std::string& line) {
    planet_row row{};
    row.name = column_text(line, 1, 14);
    const char kind = column_char(line, 16);
    row.is_station = kind == 's' || kind == 'S';
    row.tech_level = static_cast<uint8_t>(column_number(line, 19));
    // Two characters and the terminator fill class_code. The markets compare it exactly with an
    // item's type to tell local goods from foreign ones.
    copy_field(row.class_code, column_text(line, 21, 2));
    row.inflation = static_cast<uint8_t>(column_number(line, 25));
    row.security = static_cast<uint8_t>(column_number(line, 28));
    // Every place line gets a row, even one before any planet, so that the numbering follows the
    // file: the third place line is row 2 whichever planet it belongs to.
    planet_rows.push_back(std::move(row));
    // A station or base before any planet is listed but belongs to none.
    if (star_systems.empty()) return;
    // An index is stored rather than a pointer because the rows move when planet_rows grows.
    const int32_t index = static_cast<int32_t>(planet_rows.size() - 1);
    (planet_rows.back().is_station ? star_systems.back().stations : star_systems.back().bases).push_back(index);
}

}  // namespace

int16_t navchart_ini_load() {
    // Both lists must have content to count as loaded. Anything less is cleared and read again,
    // which also keeps leftover rows from appearing twice.
    if (!star_systems.empty() && !planet_rows.empty()) return 0;
    navchart_free();
    const int result = line_table_read("navchart.ini", [](table_text& text) {
        std::string line;
        while (text.read_line(line, kLineMax)) {
            if (line.empty()) continue;
            if (line[0] == '$') break;
            if (line[0] == ':') parse_empire(line);
            else if (line[0] == '.') parse_planet(line);
            else if (line[0] == ',') parse_place(line);
        }
        // A chart cut before its "$" line still counts what it gave.
        empire_count = static_cast<int>(empire_rows.size());
        star_system_count = static_cast<int>(star_systems.size());
        planet_row_count = static_cast<int>(planet_rows.size());
    });
    return static_cast<int16_t>(result);
}

// Row numbers held elsewhere, such as market::planet_row, refer to nothing until the chart is
// loaded again.
void navchart_free() {
    empire_rows.clear();
    star_systems.clear();
    planet_rows.clear();
    empire_count = star_system_count = planet_row_count = 0;
}
