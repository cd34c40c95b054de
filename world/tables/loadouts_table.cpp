#include "world/tables/loadouts_table.h"

#include <cstdlib>
#include <string>

#include "world/tables/table_file.h"

std::vector<loadout_row> loadouts_table;

namespace {

constexpr size_t kLineMax = 255;

// Reads up to ten comma-separated integers into row, as far as they go; the
// values a short line lacks stay as they were.
void scan_row(const std::string& line, loadout_row& row) {
    const char* p = line.c_str();
    for (int i = 0; i < 10; ++i) {
        char* end = nullptr;
        const long value = std::strtol(p, &end, 10);
        if (end == p) return;
        row.items[i] = static_cast<int32_t>(value);
        p = end;
        if (i < 9) {
            if (*p != ',') return;
            ++p;
        }
    }
}

}  // namespace

int16_t loadouts_ini_load() {
    loadouts_table.clear();
    return static_cast<int16_t>(line_table_read("loadouts.ini", [](table_text& text) {
        loadout_row buffer{};
        std::string line;
        while (!text.eof()) {
            text.read_line(line, kLineMax);
            if (!line.empty() && line[0] == ';') continue;
            scan_row(line, buffer);
            loadouts_table.push_back(buffer);
        }
    }));
}

void loadouts_table_free() { loadouts_table.clear(); }
