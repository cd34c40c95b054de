/*
 * Reads the fixed-column base file into lbasesmp_table and finds records by base name or by docked
 * place name. A line whose first character is not a space opens a record, and one that starts with
 * a space gives further texts for it. Records gather in a local vector that replaces the table
 * only after a successful read, so a failed load changes neither the table nor the loaded flag.
 */
#include "world/tables/bases_table.h"

#include "platform/paths.h"
#include "world/tables/dock_names.h"
#include "world/tables/starchart_table.h"
#include "world/tables/table_file.h"

std::vector<lbasesmp_record> lbasesmp_table;
bool lbasesmp_loaded = false;

namespace {

constexpr size_t kLineMax = 255;

}  // namespace

int16_t lbasesmp_ini_load() {
    if (lbasesmp_loaded) return 0;
    std::vector<lbasesmp_record> records;
    const int result = line_table_read("lbasesmp.ini", [&records](table_text& text) {
        std::string line;
        bool head_changed = false;  // the last head line's record took its first continuation
        while (text.read_line(line, kLineMax)) {
            if (line.empty() || line[0] == ';' || line == "\r") continue;
            if (line[0] != ' ') {
                lbasesmp_record r;
                r.region = column_text(line, 0, 16);
                r.name = column_text(line, 16, 16);
                r.race = column_text(line, 32, 10);
                r.caste = column_text(line, 42, 12);
                r.text_1 = column_text(line, 54, 32);
                r.text_2 = column_text(line, 86, 32);
                r.text_3 = column_text(line, 118, 32);
                records.push_back(std::move(r));
                head_changed = false;
                continue;
            }
            // A continuation before any head line has no record to extend.
            if (records.empty()) continue;
            // The first continuation overwrites the head record's own texts; a later one first
            // copies the last record, so it inherits region, name, race and caste. A head with
            // three continuations ends as three records, a head with none as one.
            if (head_changed) records.push_back(records.back());
            head_changed = true;
            const std::string rest = line.substr(1);
            lbasesmp_record& r = records.back();
            r.text_1 = column_text(rest, 0, 32);
            r.text_2 = column_text(rest, 32, 32);
            r.text_3 = column_text(rest, 64, 32);
        }
    });
    if (result != 0) return 1;
    lbasesmp_table = std::move(records);
    lbasesmp_loaded = true;
    return 0;
}

void lbasesmp_free() {
    lbasesmp_table.clear();
    lbasesmp_loaded = false;
}

int lbasesmp_index_by_name(const std::string& name) {
    // Records beyond the last chart place are not searched: with 3 places and 5 records only
    // indexes 0 to 2 are tried.
    const size_t n = std::min(lbasesmp_table.size(), planet_rows.size());
    for (size_t i = 0; i < n; ++i)
        if (platform::iequals(lbasesmp_table[i].name, name)) return static_cast<int>(i);
    return -1;
}

int lbasesmp_index_by_dock(const std::string& dock) {
    for (size_t i = 0; i < lbasesmp_table.size(); ++i)
        if (dock_name_matches(dock, lbasesmp_table[i].name)) return static_cast<int>(i);
    return -1;
}
