// Loadouts, location names and sound-effect texts.
#include <gtest/gtest.h>

#include <string>

#include "tests/world/tables_fixture.h"
#include "world/tables/loadouts_table.h"
#include "world/tables/location_names_table.h"
#include "world/tables/soundfx_table.h"

namespace {

using test_support::loadouts_line;
using test_support::navdata_line;
using test_support::soundfx_line;

TEST_F(TablesTest, LoadoutRowsAndShortLinesTakeTheRowBefore) {
    // The heading gives no row. The third field of "11,12,x" is not a number, so that row replaces
    // two items and takes the other eight from the row before.
    write("loadouts.ini", "; by mission code\n" + loadouts_line({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) + "11,12,x\n" +
                              "\n" + loadouts_line({-1, 0, 0, 0, 0, 0, 0, 0, 0, 9999}));
    mount();
    ASSERT_EQ(loadouts_ini_load(), 0);
    // The text ends with a line end: the empty last line copies the row before.
    ASSERT_EQ(loadouts_table.size(), 5u);
    // Rows 1 and 2 are equal because the blank line copies the short row after it was completed,
    // not the last full one.
    const int32_t expected[5][10] = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {11, 12, 3, 4, 5, 6, 7, 8, 9, 10},
        {11, 12, 3, 4, 5, 6, 7, 8, 9, 10},
        {-1, 0, 0, 0, 0, 0, 0, 0, 0, 9999},
        {-1, 0, 0, 0, 0, 0, 0, 0, 0, 9999},
    };
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < 10; ++i) EXPECT_EQ(loadouts_table[r].items[i], expected[r][i]) << r << "," << i;
    // Read anew on every call, not appended.
    ASSERT_EQ(loadouts_ini_load(), 0);
    // A second load that appended would give ten rows.
    EXPECT_EQ(loadouts_table.size(), 5u);
}

TEST_F(TablesTest, LocationNamesGoIntoTheTreeByNumber) {
    // The order of the lines shapes the tree: 50 comes first and becomes the root, 10 goes to its
    // left. The "$" line ends the text, so 99 is never entered.
    write("navdata.ini", ": heading\n" + navdata_line("MIDDLE", 50) + navdata_line("LOW", 10) +
                             navdata_line("SAME", 50) + "bad line without fields\n" + navdata_line("WRAPPED", 65536 + 7) +
                             "$\n" + navdata_line("AFTER END", 99));
    mount();
    ASSERT_EQ(navdata_ini_load(), 0);
    ASSERT_NE(location_names, nullptr);
    EXPECT_EQ(location_names->name, "MIDDLE");
    EXPECT_EQ(location_names->left->name, "LOW");
    ASSERT_NE(location_names->right, nullptr);
    EXPECT_EQ(location_names->right->name, "SAME");  // an equal key goes right
    // Both MIDDLE and SAME have key 50; the lookup meets the root first, so the earlier line wins.
    EXPECT_STREQ(name_tree_lookup(location_names, 50), "MIDDLE");
    // 65536 + 7 is 65543, whose low 16 bits are 7.
    EXPECT_STREQ(name_tree_lookup(location_names, 7), "WRAPPED");  // the low 16 bits are the key
    // A number that is not in the tree gets the name SPACE, and so does an empty tree.
    EXPECT_STREQ(name_tree_lookup(location_names, 99), "SPACE");
    EXPECT_STREQ(name_tree_lookup(nullptr, 1), "SPACE");
}

TEST_F(TablesTest, SoundTextsKeepFormatsAndCountOnlyEntries) {
    // Only four of these lines take a place: headings, the blank line and the line without a
    // quoted text are passed over without leaving a gap.
    write("soundfx.ini", "! heading\n" + soundfx_line("MSG01.WAV", "hello %s") + "\n" + "NOQUOTE  no text here\n" +
                             "! another heading\n" + soundfx_line("BCV88ITO", "range %d, speed %D") +
                             "WORD \"one blank\"\n" + std::string(60, 'V') + "  \"long word\"\n" + "$\n" +
                             soundfx_line("AFTER", "after the end"));
    mount();
    ASSERT_EQ(soundfx_ini_load(), 0);
    ASSERT_EQ(soundfx_table.size(), size_t(kSoundFxCount));
    // The voice loses its file ending.
    EXPECT_EQ(soundfx_table[0].voice, "MSG01");
    EXPECT_EQ(soundfx_table[0].text, "HELLO %s");
    EXPECT_EQ(soundfx_table[1].voice, "BCV88ITO");
    // Capitals are applied around the format: "%d" stays small and "%D" stays as written, since
    // changing either would alter the conversion.
    EXPECT_EQ(soundfx_table[1].text, "RANGE %d, SPEED %D");
    EXPECT_EQ(soundfx_table[2].voice, "WORD");
    EXPECT_EQ(soundfx_table[2].text, "ONE BLANK");
    // A word of 60 letters is cut to 31.
    EXPECT_EQ(soundfx_table[3].voice, std::string(31, 'V'));
    // The entry after "$" is not read, yet the table keeps its full size, with empty places at the
    // end.
    EXPECT_EQ(soundfx_table[4].voice, "");
}

TEST_F(TablesTest, SoundTextsBeyond483EntriesAreDropped) {
    std::string text;
    for (int i = 0; i < 500; ++i) text += soundfx_line("M" + std::to_string(i), "x");
    write("soundfx.ini", text);  // no "$" line either
    mount();
    ASSERT_EQ(soundfx_ini_load(), 0);
    ASSERT_EQ(soundfx_table.size(), size_t(kSoundFxCount));
    // Entries count from 0, so M482 is the 483rd and last; M483 to M499 are dropped.
    EXPECT_EQ(soundfx_table[482].voice, "M482");
}

}  // namespace
