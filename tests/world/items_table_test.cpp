/*
 * Checks the loading of "items.ini", a file of fixed columns with one item to a line. Each test
 * writes a file, mounts it, loads it and reads items_table by row. The table has 462 rows, and
 * reading ends at a "$" line or when the rows are full. Besides well-formed lines the tests cover
 * comments, damaged lines and a second load.
 */
#include "world/tables/items_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/tables_fixture.h"

namespace {

using test_support::item_entry;
using test_support::items_line;

// Ties name and price to the row number, so a row loaded into the wrong place shows: row i is
// "ITEM i" at the price 10 + i.
std::vector<item_entry> numbered_items(int count) {
    std::vector<item_entry> items(count);
    for (int i = 0; i < count; ++i) items[i] = {"ITEM " + std::to_string(i), 10u + i, 1, "PT", "HULL", 2, '1', "PARTS", 0, 100};
    return items;
}

TEST_F(TablesTest, ItemLineFillsEveryFieldFromItsColumns) {
    write("items.ini", items_line({"PLASMA CELL", 123456, 3, "AM", "WEAPONS", 25, '3', "AMMO", 40, 900}) + "$\n");
    mount();
    ASSERT_EQ(items_ini_load(), 0);
    const item_record& r = items_table[0];
    EXPECT_STREQ(r.name, "PLASMA CELL");  // trailing blanks removed
    EXPECT_EQ(r.price, 123456u);
    EXPECT_EQ(r.cargo_bay, 3);
    EXPECT_STREQ(r.item_type, "AM");
    EXPECT_STREQ(r.sys_component, "WEAPONS");
    EXPECT_EQ(r.component_disp, 25);
    EXPECT_EQ(r.index_number, 2);  // the digit 3 is stored as 2
    EXPECT_STREQ(r.category, "AMMO");
    EXPECT_EQ(r.default_inventory, 40);
    EXPECT_EQ(r.maximum_inventory, 900);
    EXPECT_EQ(item_price(0), 123456u);
}

// Fills the table to its last row and adds one item too many, which must be ignored.
TEST_F(TablesTest, CommentsTakeNoRowAndA462ndLineEndsTheTable) {
    std::vector<item_entry> items = numbered_items(462);
    std::string text;
    for (int i = 0; i < 462; ++i) {
        // Comments stand before rows 1 and 300. If either took a row, the names checked below
        // would be shifted.
        if (i == 1 || i == 300) text += "; a comment between items\n";
        text += items_line(items[i]);
    }
    // Past 462 rows nothing more is read: not the "$" line, not a stray row.
    text += items_line({"NOT AN ITEM", 1, 1, "XX", "X", 1, '1', "X", 0, 0}) + "$\n";
    write("items.ini", text);
    mount();
    ASSERT_EQ(items_ini_load(), 0);
    EXPECT_STREQ(items_table[1].name, "ITEM 1");
    EXPECT_STREQ(items_table[300].name, "ITEM 300");
    EXPECT_STREQ(items_table[461].name, "ITEM 461");
    // Row 461 costs 10 + 461 = 471; the stray item's price of 1 would show here if it had
    // overwritten the last row.
    EXPECT_EQ(items_table[461].price, 471u);
}

// Damaged files load without a crash and without spilling over fields.
TEST_F(TablesTest, DamagedItemLinesStayWithinTheirFields) {
    // Four lines give rows 0 to 3. Finding "AFTER" in row 3 shows that the overlong line before it
    // used up a single row and its remainder was not read as another.
    std::string text;
    text += "   SHORT LINE\n";                                 // ends inside the name
    text += std::string(3, ' ') + std::string(300, 'N') + "\n";  // longer than a line may be
    text += "   NO NUMBERS          abc    x\n";                // number columns without digits
    text += items_line({"AFTER", 5, 1, "PT", "HULL", 1, '1', "PARTS", 0, 0});
    // cut in the middle: no "$" and far fewer than 462 lines
    write("items.ini", text);
    mount();
    ASSERT_EQ(items_ini_load(), 0);
    EXPECT_STREQ(items_table[0].name, "SHORT LINE");
    EXPECT_EQ(items_table[0].price, 0u);
    // A line full of N fills each text column to its width and no further: 20 characters for the
    // name and 9 for the category.
    EXPECT_EQ(std::string(items_table[1].name), std::string(20, 'N'));
    EXPECT_STREQ(items_table[1].category, "NNNNNNNNN");
    EXPECT_EQ(items_table[2].price, 0u);
    EXPECT_STREQ(items_table[3].name, "AFTER");
    EXPECT_EQ(items_table[3].price, 5u);
    // Rows that the file does not reach must read as zero.
    EXPECT_EQ(items_table[400].price, 0u);
}

TEST_F(TablesTest, ItemsLoadOnce) {
    write("items.ini", items_line({"FIRST", 1, 1, "PT", "HULL", 1, '1', "PARTS", 0, 0}) + "$\n");
    mount();
    ASSERT_EQ(items_ini_load(), 0);
    item_record* first = items_table;
    EXPECT_EQ(items_ini_load(), 0);
    // The second load reports success but must keep the same table, so pointers taken after the
    // first one stay good.
    EXPECT_EQ(items_table, first);
}

}  // namespace
