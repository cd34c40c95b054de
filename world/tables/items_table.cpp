/*
 * Reads the items by fixed columns into a heap array whose row number is the item type, so the
 * order of the lines in the file matters. The array is assigned to items_table only after a
 * successful read, which lets the pointer double as the loaded flag. Freeing sets it back to null,
 * and the next load then reads the file again.
 */
#include "world/tables/items_table.h"

#include <new>
#include <string>

#include "world/tables/table_file.h"
#include "world/tables/tables_log.h"

item_record* items_table = nullptr;

namespace {

constexpr size_t kLineMax = 255;

void parse_item(const std::string& line, item_record& row) {
    copy_field(row.name, column_text(line, 3, 20));
    row.price = static_cast<uint32_t>(column_number(line, 23));
    row.cargo_bay = static_cast<uint8_t>(column_number(line, 30));
    copy_field(row.item_type, column_text(line, 36, 2));
    copy_field(row.sys_component, column_text(line, 42, 10));
    row.component_disp = static_cast<uint16_t>(column_number(line, 55));
    // The digit is stored minus one: "1" gives 0.
    row.index_number = static_cast<uint8_t>(line.size() > 60 ? line[60] - '1' : 0);
    copy_field(row.category, column_text(line, 61, 9));
    row.default_inventory = static_cast<int16_t>(column_number(line, 75));
    row.maximum_inventory = static_cast<int16_t>(column_number(line, 81));
}

}  // namespace

int16_t items_ini_load() {
    if (items_table) return 0;
    // The trailing parentheses zero the rows, so types that a short file does not reach have price
    // 0 and an empty name.
    item_record* rows = new (std::nothrow) item_record[kItemCount + 1]();
    if (!rows) {
        log_fatal_error("out of memory");
        return 1;
    }
    const int result = line_table_read("items.ini", [rows](table_text& text) {
        std::string line;
        int row = 0;
        while (row < kItemCount && text.read_line(line, kLineMax)) {
            // A comment line uses up no row, but an empty line does and moves the items after it
            // up by one type.
            if (!line.empty() && line[0] == ';') continue;
            // The "$" end line lands in the spare row after the last item.
            parse_item(line, rows[row++]);
            if (line[0] == '$') break;
        }
    });
    if (result != 0) {
        delete[] rows;
        return 1;
    }
    items_table = rows;
    return 0;
}

void items_table_free() {
    delete[] items_table;
    items_table = nullptr;
}

uint32_t item_price(int type) {
    if (!items_table || type < 0 || type >= kItemCount) return 0;
    return items_table[type].price;
}
