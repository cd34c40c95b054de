// The demo tree's documents: the keys' pages (H), the manual's and the
// tutorial's first pages (Alt+H, Ctrl+H) and the galaxy map (G), drawn with
// the flight keys' table so that a player who opens them reads something.
#pragma once
#include <cstdint>
#include <filesystem>

namespace test_support {

// A keys' page: its title, green along its top, and its rows of keys.
inline constexpr const char* kDemoKeysPageTitles[] = {
    "THROTTLE AND STEERING", "WEAPONS AND TARGETS", "AUTOPILOT, DOCKING AND JUMPS",
    "VIEWS AND CAMERAS",     "DISPLAYS AND MAPS",   "SHIP COMPUTERS AND THE GAME"};
// The keys' pages are this wide and tall (the viewer centres them on the
// screen at their own height); the title's band is their top 60 rows and
// each row's keys stand in yellow left of x 300.
inline constexpr int kDemoKeysPageWidth = 1024, kDemoKeysPageHeight = 512;
inline constexpr int kDemoKeysTitleBand = 60, kDemoKeysColumn = 300;
inline constexpr uint32_t kDemoDocsTitle = 0x55ff55, kDemoDocsKeys = 0xffd040;

// The galaxy map's picture, drawn stretched over the map's 2048-pixel square:
// each of the star chart's systems is marked at twice its place here, on
// the map's first screen, in the star chart's mark colour.
inline constexpr int kDemoGalaxyMapPicture = 1024;
struct DemoGalaxyMapPlace {
    int x, y;
};
DemoGalaxyMapPlace demo_galaxy_map_place(int star_system);

void write_demo_documents(const std::filesystem::path& dir);

}  // namespace test_support
