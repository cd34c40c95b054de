/*
 * Checks the cockpit zone tables as data: their row counts and end rows, the spacing of button
 * runs, and the translation of tool-tip keys into language texts. The tables are shared and
 * translation changes their tool tips, so each test calls zone_tables_reset before it reads a row,
 * and the translation test resets them again when it is done.
 */
#include <gtest/gtest.h>

#include <set>

#include "menus/zones/zone_tables.h"
#include "shell/msgtree.h"
#include "tests/support/writers/language_writer.h"
#include "tests/support/scratch_dir.h"

namespace {

struct table_case {
    zone_table_id table;
    // Includes the end row: a table of 2 has one zone at index 0 and its end at index 1.
    int rows;
};

TEST(ZoneTables, EachTableHasItsRowsAndEndsWithTheEndRow) {
    zone_tables_reset();
    const table_case cases[] = {{kZonesTactical, 80}, {kZonesCarrier, 102}, {kZonesFighter, 32},
                                {kZonesShuttle, 30},  {kZonesVehicle, 37},  {kZonesKind19, 2}};
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_EQ(zone_table_rows(c.table), c.rows);
        const cockpit_zone* t = zone_table(c.table);
        // A walk stops at the first end row, so an early one would hide the rows behind it.
        for (int i = 0; i < c.rows - 1; ++i) EXPECT_NE(t[i].kind, kZoneKindEnd) << "row " << i;
        EXPECT_EQ(t[c.rows - 1].kind, kZoneKindEnd);
        EXPECT_EQ(t[c.rows - 1].id, 0) << "the HUD drawing reads id 0 as the end";
    }
}

TEST(ZoneTables, ButtonRunsStepAlongTheirRowAndTheMapsVehicleButtonsOverlap) {
    zone_tables_reset();
    const cockpit_zone* map = zone_table(kZonesTactical);
    // Rows 53-68: ground-vehicle buttons 64-79 from 572 leftwards, 65-67 wider.
    for (int id = 64; id <= 79; ++id) {
        const cockpit_zone& z = map[53 + id - 64];
        EXPECT_EQ(z.id, id);
        EXPECT_EQ(z.left, 572 - 10 * (id - 64));
        // Button 65 spans 562 to 574 while button 64 starts at 572, so a wide button reaches 2
        // pixels over its right-hand neighbour.
        EXPECT_EQ(z.right - z.left, id >= 65 && id <= 67 ? 12 : 9) << id;
    }
    const cockpit_zone* carrier = zone_table(kZonesCarrier);
    EXPECT_EQ(carrier[40].id, 110);  // mine slots on the row above the weapons
    EXPECT_EQ(carrier[40].kind, 5);
    EXPECT_EQ(carrier[49].left, 62 + 9 * 12);
    EXPECT_EQ(carrier[49].right, 62 + 9 * 12 + 7);
}

// The fighter's and the shuttle's cockpits name the same keys as the
// carrier's: a key padded with blanks would never find its text.
TEST(ZoneTables, ToolTipsAreTranslatedOnceOnEveryCockpit) {
    test_support::ScratchDir dir;
    test_support::LanguageWriter()
        .quoted("TT_NID", "Navigation display")
        .quoted("TT_SUL", "Own units")
        .quoted("TT_MENU", "TT_NID")  // a text that is itself a key: translated only once
        .write(dir.path() / "LANGUAGE.LNG");
    msgtree_reset();
    msgtree_load("LANGUAGE.LNG");
    zone_tables_reset();
    hot_zones_translate();
    // Looking up the already translated text again would turn TT_NID into Navigation display on
    // the tactical table's first row.
    hot_zones_translate();
    EXPECT_STREQ(zone_table(kZonesCarrier)[98].tool_tip, "Navigation display");
    EXPECT_STREQ(zone_table(kZonesShuttle)[26].tool_tip, "Navigation display");
    EXPECT_STREQ(zone_table(kZonesFighter)[7].tool_tip, "Own units");
    EXPECT_STREQ(zone_table(kZonesTactical)[0].tool_tip, "TT_NID");
    EXPECT_EQ(zone_table(kZonesCarrier)[12].tool_tip, nullptr);
    zone_tables_reset();
    msgtree_reset();
}

}  // namespace
