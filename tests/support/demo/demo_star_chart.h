// The demo's star chart: its systems, each at its place on NAVITRON's galaxy
// map, with the stations and bases the demo's bases name.
#pragma once
#include <cstdint>
#include <filesystem>

namespace test_support {

// A system of the chart and its place on the galaxy map (map pixels, all
// within the view NAVITRON opens on, 590 x 350), where the map picture marks
// it with a star and its name. EARTH is the system a player round Earth
// ("EARTHZ") is in; TERRA holds Armstrong Base, the planet start.
struct DemoStarSystem {
    const char* name;
    const char* empire;
    int x, y;
};
inline constexpr DemoStarSystem kDemoStarSystems[] = {
    {"EARTH", "SOL", 170, 200}, {"TERRA", "SOL", 120, 270}, {"LUNA", "SOL", 230, 160}, {"VEGA IV", "VEGA", 440, 110}};
inline constexpr uint32_t kDemoStarMark = 0xffd040;
// Terra's base, the planet start. Its name is longer than the 11 characters
// a player's dock name keeps, as a player's own data has them: a launch from
// it finds TERRA on the chart by the cut name and keeps the start on Terra.
inline constexpr const char* kDemoPlanetBase = "ARMSTRONG BASE";

void write_demo_star_chart(const std::filesystem::path& dir);

}  // namespace test_support
