// The star chart and the bases.
#include "world/tables/starchart_table.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/world/tables_fixture.h"
#include "world/tables/bases_table.h"

namespace {

using namespace test_support;

// A star chart is read top to bottom, so a planet line belongs to the empire above it and a place
// line to the planet above it. The three place lines here all hang off TERRA, which is why the
// counts come out as one empire, one star system and three place rows.
TEST_F(TablesTest, StarChartLinesBuildSystemsPlanetsAndPlaces) {
    std::string chart;
    chart += navchart_empire_line({"SOL", "HUMAN", "EARTHCOM", "CORE", 2, 1, 1, "SOLIMG", -10, 20});
    chart += navchart_planet_line({"TERRA", 'W', 1, 2, 3, 4, "3.4", 'M', 'T', 1, 60, 30, "EARTH", 55, 60});
    chart += navchart_place_line({"EARTH STATION", true, 12, "PT", 3, 0});
    chart += navchart_place_line({"ARMSTRONG", false, 3, "WP", 1, 1});
    chart += "# any other line is ignored\n";
    // This place follows an ignored line and still joins TERRA, so unknown lines do not end the
    // current planet.
    chart += navchart_place_line({"EARTH DOCK", true, 1, "PT", 0, 0});
    chart += "$\n";
    write("navchart.ini", chart);
    mount();
    ASSERT_EQ(navchart_ini_load(), 0);
    EXPECT_EQ(empire_count, 1);
    EXPECT_EQ(star_system_count, 1);
    EXPECT_EQ(planet_row_count, 3);
    const empire_row& e = empire_rows[0];
    EXPECT_STREQ(e.name, "SOL");
    EXPECT_STREQ(e.image, "SOLIMG");
    EXPECT_EQ(e.planets, 2);
    EXPECT_EQ(e.x, -10);
    EXPECT_EQ(e.y, 20);
    const star_system& p = star_systems[0];
    EXPECT_STREQ(p.name, "TERRA");
    EXPECT_STREQ(p.system, "SOL");
    EXPECT_EQ(p.type, 'W');
    EXPECT_EQ(p.value_23, 4);
    // The text "3.4" is held as a whole number of tenths: 34.
    EXPECT_EQ(p.tenths_26, 34);
    EXPECT_EQ(p.weather, 'M');
    EXPECT_EQ(p.temperature, 'T');
    EXPECT_EQ(p.lifeforms, 60);
    EXPECT_EQ(p.minerals, 30);
    EXPECT_STREQ(p.code_45, "EARTH");
    EXPECT_EQ(p.number_55, 55);
    EXPECT_EQ(p.number_60, 60);
    // "s" at column 16 makes a station, a blank a base.
    EXPECT_EQ(p.planet_count(), 2);
    EXPECT_EQ(p.station_count(), 1);
    // planet() and planet_count() cover the places flagged true, station() and station_count()
    // those flagged false. Each index runs within its own group, so EARTH DOCK, the third place
    // line, is planet 1 because ARMSTRONG is counted in the other group.
    EXPECT_EQ(p.planet(1)->name, "EARTH DOCK");
    EXPECT_EQ(p.station(0)->name, "ARMSTRONG");
    // An index equal to the count gives a null pointer.
    EXPECT_EQ(p.planet(2), nullptr);
    // planet_rows keeps the order of the file whatever the flag, so row 1 below is ARMSTRONG.
    const planet_row& s = planet_rows[0];
    EXPECT_EQ(s.tech_level, 12);
    EXPECT_STREQ(s.class_code, "PT");
    EXPECT_EQ(s.inflation, 3);
    EXPECT_EQ(s.is_station, 1);
    EXPECT_EQ(planet_rows[1].security, 1);
}

// The load has to return 0 even here: long names are cut, absent fields stay empty, and a line
// without a parent still makes a row.
TEST_F(TablesTest, DamagedStarChartLoadsWithoutSpillingOver) {
    std::string chart;
    chart += ".ORPHAN    M\n";                   // a planet before any star system
    chart += ",ORPHAN BASE\n";                   // short place line
    chart += ":" + std::string(80, 'N') + ",A\n";  // over-long name, missing fields
    // The trailing s falls past column 16, so this place also counts as a base.
    chart += ",NO PLANET YET   s\n";
    chart += "." + std::string(40, 'P') + "\n";
    chart += navchart_place_line({"LAST", false, 1, "PT", 0, 0});
    // no "$" line
    write("navchart.ini", chart);
    mount();
    ASSERT_EQ(navchart_ini_load(), 0);
    // Of the 80 characters 19 are kept, and the field after the comma still lands in species.
    EXPECT_EQ(std::string(empire_rows[0].name), std::string(19, 'N'));
    EXPECT_STREQ(empire_rows[0].species, "A");
    // The empire line comes after ORPHAN and does not reach back to it.
    EXPECT_STREQ(star_systems[0].system, "");
    EXPECT_EQ(std::string(star_systems[1].name), std::string(9, 'P'));
    // ORPHAN BASE, NO PLANET YET and LAST.
    EXPECT_EQ(planet_row_count, 3);
    EXPECT_EQ(star_systems[0].station_count(), 2);  // both bases before the second planet
    EXPECT_EQ(star_systems[1].station_count(), 1);
}

TEST_F(TablesTest, BaseHeadAndContinuationLines) {
    std::string text = "; bases\n\n";
    text += lbasesmp_head_line({"SOLREGION", "EARTH STATION", "TERRAN", "EARTHCOM", "ONE", "TWO", "THREE"});
    // The text A does not survive: the first continuation line supplies the text of record 1, so
    // this head makes three records and not four. With one record each for the heads around it the
    // table holds 1 + 3 + 1 = 5.
    text += lbasesmp_head_line({"TERRAZ", "OUTPOST", "MIXED", "MILITARY", "A", "", ""});
    text += lbasesmp_continuation_line("B1", "B2", "B3");
    text += lbasesmp_continuation_line("C1", "C2", "C3");
    text += lbasesmp_continuation_line("D1", "", "");
    // The name starts after 16 columns of region, and the carriage return must not end up in it.
    text += "SHORT REGION    SHORT\r\n";
    write("lbasesmp.ini", text);
    mount();
    ASSERT_EQ(lbasesmp_ini_load(), 0);
    ASSERT_EQ(lbasesmp_table.size(), 5u);
    const lbasesmp_record& a = lbasesmp_table[0];
    EXPECT_EQ(a.region, "SOLREGION");
    EXPECT_EQ(a.name, "EARTH STATION");
    EXPECT_EQ(a.race, "TERRAN");
    EXPECT_EQ(a.caste, "EARTHCOM");
    EXPECT_EQ(a.text_1, "ONE");
    EXPECT_EQ(a.text_3, "THREE");
    // One head line and three continuation lines: three records sharing the head.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(lbasesmp_table[i].name, "OUTPOST");
        EXPECT_EQ(lbasesmp_table[i].caste, "MILITARY");
    }
    EXPECT_EQ(lbasesmp_table[1].text_1, "B1");
    EXPECT_EQ(lbasesmp_table[2].text_3, "C3");
    EXPECT_EQ(lbasesmp_table[3].text_1, "D1");
    EXPECT_EQ(lbasesmp_table[3].text_2, "");
    EXPECT_EQ(lbasesmp_table[4].name, "SHORT");
    EXPECT_EQ(lbasesmp_table[4].race, "");  // a head line shorter than 150 characters
}

// The lookup stops at the number of places in the chart, not at the size of the base table, so
// both tables must be loaded before it is called.
TEST_F(TablesTest, BaseIndexByNameCountsOnlyChartPlaces) {
    planet_entry terra;
    terra.name = "TERRA";
    write("navchart.ini", navchart_empire_line({"SOL", "H", "A", "L", 1, 1, 0, "I", 0, 0}) +
                              navchart_planet_line(terra) + navchart_place_line({"EARTH STATION", true, 1, "PT", 0, 0}) +
                              "$\n");
    write("lbasesmp.ini", lbasesmp_head_line({"R", "EARTH STATION", "", "", "", "", ""}) +
                              lbasesmp_head_line({"R", "BEYOND", "", "", "", "", ""}));
    mount();
    ASSERT_EQ(navchart_ini_load(), 0);
    ASSERT_EQ(lbasesmp_ini_load(), 0);
    // Letter case does not matter in the comparison.
    EXPECT_EQ(lbasesmp_index_by_name("earth station"), 0);
    EXPECT_EQ(lbasesmp_index_by_name("BEYOND"), -1);  // past the chart's places
    EXPECT_EQ(lbasesmp_index_by_name("NOWHERE"), -1);
}

}  // namespace
