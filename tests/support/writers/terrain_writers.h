// Writers for the terrain engine's files: the configuration files (ptetypes,
// ptedefs, pteObjects, pteScene) as CR LF lines, the raw site and planet
// height maps, ground tables and crater profiles, and a small complete set.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test_support {

// Lines joined with CR LF, as the game's files are written.
std::string crlf_lines(const std::vector<std::string>& lines);

// 1024 x 1024 site height map (.pte), byte at column x, row z.
std::string site_height_map(const std::function<uint8_t(int x, int z)>& height);
// 512 x 256 planet height map (.ghm).
std::string planet_height_map(const std::function<uint8_t(int x, int z)>& height);
// 128 rows of 256 bytes: heights in columns 0-127, ground classes in 128-255.
std::string crater_profile(const std::function<uint8_t(int row, int column)>& height,
                           const std::function<uint8_t(int row, int column)>& ground_class);

// Every file of a terrain data set, by name.
struct terrain_files {
    std::vector<std::string> types;    // ptetypes.ini lines
    std::vector<std::string> defs;     // ptedefs.ini lines
    std::vector<std::string> objects;  // pteObjects.ini lines
    std::vector<std::string> scenes;   // pteScene.ini lines
    std::map<std::string, std::string> raw;  // site maps, ground tables, crater profiles
};

// Site height of the basic set's "terrain1.pte": rises along both axes.
uint8_t basic_site_height(int x, int z);

// Two types (ROCKY with two textures, a water map and one climate; GASEOUS),
// three weather rows at 0, 128 and 255, one crater profile "crater1" (a bowl),
// and three planets: TERRA (ROCKY, size 8, a 1000-unit day, one MZONE at
// column and row 4 with a scene "base_alpha" 20000 units into it), TERRA2
// (ROCKY, size 4) and JOVE (GASEOUS, no site file).
// It also carries the renderer's maps: "trans.raw" and "transcoast.raw"
// (sixteen 32 x 32 tiles whose weight falls from 255 at a tile's column 0 to
// 0 at column 31), "coastheight.ref" and "gasmap.ref" (grey bands), and the
// star catalogue "yale65.txt": six bright stars, one of magnitude 3.9 and
// one of 4.0.
terrain_files basic_terrain_files();
// Transition weight of the basic set's maps at a tile's column and row.
uint8_t basic_transition_weight(int column, int row);
// The ground, transition, water and detail pictures of the basic set's
// ROCKY type, generated: each ground texture a 256 x 256 pattern of its own
// hue with a darker grain, so lit ground is never one flat colour.
std::map<std::string, std::string> basic_terrain_textures();
// The demo tree's TERRA: the basic set with rolling ground round a water
// level of 100 (lakes where the site byte falls below it, among them a ring
// 3 to 6 cells round the landing zone's middle, on land 250 units up), the sky's colour table "daysky.raw" (dark
// at midnight, blue at noon; see demo_fog_colour and demo_sky_colour) and a
// cloud map, so that the clouds show.
uint8_t demo_site_height(int x, int z);
terrain_files demo_terrain_files();
// Fog and sky colour (0xRRGGBB) of the demo's colour table at time column 0-511.
uint32_t demo_fog_colour(int column);
uint32_t demo_sky_colour(int column);

void write_terrain_files(const std::filesystem::path& dir, const terrain_files& files);

}  // namespace test_support
