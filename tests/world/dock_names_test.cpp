// The name of the place a player is docked at is kept in 11 characters: the
// cut name still names its place, among the chart's places and the bases.
#include <gtest/gtest.h>

#include "world/tables/bases_table.h"
#include "world/tables/dock_names.h"

namespace {

TEST(DockNames, ACutNameNamesThePlaceItStarts) {
    const struct {
        const char *dock, *place;
        bool exact_case, expected;
    } cases[] = {
        {"RED TENDER", "Red Tender", false, true},     // a short name: equal in any case
        {"RED TENDER", "Red Tender", true, false},     // ... or in the same case
        {"RED TENDE", "RED TENDER", false, false},     // shorter than the field: no cut
        {"EARTH STATI", "EARTH STATION", false, true}, // the field full: the start of the name
        {"earth stati", "EARTH STATION", false, true},
        {"earth stati", "EARTH STATION", true, false},
        {"EARTH STATI", "EARTH STATI", true, true},
        {"EARTH STATI", "EARTH STAT", false, false},   // a shorter place is not the one cut
        {"EARTH STATI", "LUNA STATION", false, false},
        {"", "", false, false},                        // not docked: no place
    };
    for (const auto& c : cases)
        EXPECT_EQ(dock_name_matches(c.dock, c.place, c.exact_case), c.expected) << c.dock << " / " << c.place;
}

TEST(DockNames, TheBaseOfACutDockNameIsFound) {
    lbasesmp_table = {{"EARTH OUTPOST", "EARTHZ", "TERRAN", "MILITARY", "", "", ""},
                      {"EARTH STATION", "EARTHZ", "TERRAN", "EARTHCOM", "", "", ""}};
    EXPECT_EQ(lbasesmp_index_by_dock("EARTH STATI"), 1);
    EXPECT_EQ(lbasesmp_index_by_dock("earth outpo"), 0);
    EXPECT_EQ(lbasesmp_index_by_dock("EARTH"), -1);
    EXPECT_EQ(lbasesmp_index_by_dock(""), -1);
    lbasesmp_table.clear();
}

}  // namespace
