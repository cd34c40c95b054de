/*
 * Builds the text of navchart.ini line by line in one string, then hands it to write_table with
 * the target directory. Names and positions of the planets come from kDemoStarSystems, so moving a
 * system there moves it in the chart too.
 */
#include "tests/support/demo/demo_star_chart.h"

#include <string>

#include "tests/support/writers/table_writers.h"

namespace test_support {

void write_demo_star_chart(const std::filesystem::path& dir) {
    // Takes the entry by value and overwrites its name, n55 and n60 from the system, so whatever
    // the calls below pass in those fields does not reach the chart.
    const auto planet = [](const DemoStarSystem& s, planet_entry e) {
        e.name = s.name;
        e.n55 = s.x;
        e.n60 = s.y;
        return navchart_planet_line(e);
    };
    // Bound by index, so reordering kDemoStarSystems would give a planet another system's name and
    // position.
    const DemoStarSystem &earth = kDemoStarSystems[0], &terra = kDemoStarSystems[1], &luna = kDemoStarSystems[2],
                         &vega = kDemoStarSystems[3];
    std::string chart = "; star chart\n";
    chart += navchart_empire_line({"SOL", "HUMAN", "EARTHCOM", "CORE", 3, 2, 1, "SOL", earth.x, earth.y});
    chart += planet(earth, {"", 'W', 1, 2, 3, 4, "1.5", 'M', 'T', 1, 60, 30, "EARTH", 0, 0});
    chart += navchart_place_line({"EARTH STATION", true, 5, "PT", 0, 0});
    chart += planet(terra, {"", 'W', 1, 2, 3, 4, "1.5", 'M', 'T', 1, 60, 30, "TERRA", 0, 0});
    chart += navchart_place_line({kDemoPlanetBase, false, 3, "WP", 1, 0});
    chart += planet(luna, {"", 'M', 0, 0, 0, 0, "0.2", 'C', 'C', 0, 0, 80, "MOON", 0, 0});
    chart += navchart_place_line({"LUNA DOCK", true, 2, "PT", 0, 0});
    chart += navchart_empire_line({"VEGA", "GAMMULAN", "INSURGENT", "RIM", 1, 0, 1, "VEGA", vega.x, vega.y});
    chart += planet(vega, {"", 'B', 0, 0, 0, 0, "3.4", 'V', 'H', 2, 90, 10, "VEGA", 0, 0});
    chart += navchart_place_line({"VEGA OUTPOST", false, 1, "WP", 2, 1});
    chart += "$\n";
    write_table(dir, "navchart.ini", chart);
}

}  // namespace test_support
