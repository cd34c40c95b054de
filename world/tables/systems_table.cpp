/*
 * Builds the systems table from "systems.ini", taking the numbers of each row from fixed columns
 * and its name from the array here, matched by position alone. Rows are parsed into a private
 * zeroed array, and systems_table is set only once the reader has accepted the file, so other code
 * sees either null or all 107 rows. Freeing sets it back to null, which lets a later load read the
 * file again.
 */
#include "world/tables/systems_table.h"

#include <new>
#include <string>

#include "world/tables/table_file.h"
#include "world/tables/tables_log.h"

system_def* systems_table = nullptr;

// The order has to match the lines of the file, as nothing else ties a name to its numbers. Names
// repeat between craft (ENGINE is row 52 and row 72), so a name alone does not identify a row.
const char* const kSystemNames[kSystemRowCount] = {
    "BRIDGEVIEWER", "BRIDGE", "NAVITRON COMPUTER", "MAIN COMPUTER", "COMMLINK COMPUTER",
    "AUX. LIFE SUPPORT", "TRANSPORTER ROOM", "OPERATIONS", "PERSONNEL QTRS 1", "TROOP QTRS",
    "PERSONNEL QTRS 2", "GUEST QTRS", "TACTICAL COMPUTER", "WEAPONS COMPUTER", "MAIN LIFE SUPPORT",
    "LOGISTIX COMPUTER", "OFFICERS QTRS", "MEDIBAY", "RESEARCH LAB", "DETENTION HOLD",
    "CLOAKING SYSTEM", "CARGO BAY 1", "CARGO BAY 2", "CLONING MODULE", "ION-DISRUPTOR ARRAY",
    "WEAPONS POD 1", "MINE LAUNCH BAY", "PRIMARY TURRET ARRAY", "WEAPONS POD 2", "TRACTOR BEAM CONTROL",
    "PROBE LAUNCH BAY", "ENGINEERING", "FC CHARGER 1", "FC CHARGER 2",
    "FC BAY 1", "FC BAY 2", "FC BAY 3", "FC BAY 4", "FC BAY 5", "FC BAY 6", "FC BAY 7", "FC BAY 8",
    "FC BAY 9", "FC BAY 10", "FC BAY 11", "FC BAY 12", "FC BAY 13", "FC BAY 14", "FC BAY 15", "FC BAY 16",
    "N/REACTOR COOLING SYSTEM", "N/REACTOR", "ENGINE", "S/REACTOR", "N/REACTOR CORE", "FLIGHT DECK",
    "SOLAR PANEL 1", "AUXILIARY CHARGER", "SHUTTLE LAUNCH BAY", "SOLAR PANEL 2", "TROOP DEPLOYMENT BAY",
    "SECONDARY TURRET ARRAY", "AUXILIARY TURRET ARRAY", "HULL/ARMOR", "SHIELD",
    // fighter
    "HEADS UP DISPLAY", "INBOUND LAUNCH DISPLAY", "ELECTROMAGNETICDISRUPTOR", "COMPUTER VIDEO DISPLAY",
    "COMMUNICATIONS", "WEAPON PODS", "NUCLEAR REACTOR", "ENGINE", "SHIELD", "MAIN LIFE SUPPORT",
    "MAIN COMPUTER", "GUN", "NAVIGATION COMPUTER", "HULL INTEGRITY DISPLAY", "TACSCAN COMPUTER", "HULL/ARMOR",
    // shuttle
    "HEADS UP DISPLAY", "COMPUTER VIDEO DISPLAY", "COMMUNICATIONS", "NUCLEAR REACTOR", "ENGINE",
    "NAVIGATION COMPUTER", "HULL INTEGRITY DISPLAY", "TACSCAN COMPUTER", "MAIN COMPUTER",
    "MAIN LIFE SUPPORT", "TRACTOR BEAM", "HULL/ARMOR",
    // ground vehicle
    "HEADS UP DISPLAY", "INBOUND LAUNCH DISPLAY", "COMPUTER VIDEO DISPLAY", "COMMUNICATIONS", "WEAPON PODS",
    "NUCLEAR REACTOR", "ENGINE", "NAVIGATION COMPUTER", "GUN", "HULL INTEGRITY DISPLAY", "TACSCAN COMPUTER",
    "MAIN COMPUTER", "MAIN LIFE SUPPORT", "HULL/ARMOR",
};

namespace {

// The last field starts at column 88 and has three digits, so a cut at 92 characters keeps it
// whole.
constexpr size_t kLineMax = 92;

// Slot k starts at column 8 + 4k: slot 0 at 8, slot 19 at 84, then the factor at 88. Unused slots
// need digits, because column_number skips blanks and would take the number of a later column.
void parse_row(const std::string& line, system_def& row) {
    row.part_count = static_cast<int16_t>(column_number(line, 4, 3));
    for (int k = 0; k < kSystemPartSlots; ++k)
        row.parts[k] = static_cast<int16_t>(column_number(line, 8 + 4 * k, 3));
    row.repair_factor = static_cast<int16_t>(column_number(line, 8 + 4 * kSystemPartSlots, 3));
    // The part slots hold 20 entries; a larger count would read past them.
    if (row.part_count > kSystemPartSlots) row.part_count = kSystemPartSlots;
}

}  // namespace

int16_t systems_ini_load() {
    if (systems_table) return 0;
    system_def* rows = new (std::nothrow) system_def[kSystemRowCount]();
    if (!rows) {
        log_fatal_error("out of memory");
        return 1;
    }
    const int result = line_table_read("systems.ini", [rows](table_text& text) {
        std::string line;
        int row = 0;
        // The row test comes first, so lines after the last row are left unread. A comment line
        // uses no row, but an empty line does and leaves zeros.
        while (row < kSystemRowCount && text.read_line(line, kLineMax)) {
            if (!line.empty() && line[0] == ';') continue;
            parse_row(line, rows[row++]);
        }
    });
    if (result != 0) {
        delete[] rows;
        return 1;
    }
    // Rows that a short file never reached get their names too, with a part count of 0.
    for (int i = 0; i < kSystemRowCount; ++i) copy_field(rows[i].name, kSystemNames[i]);
    systems_table = rows;
    return 0;
}

void systems_table_free() {
    delete[] systems_table;
    systems_table = nullptr;
}
