// Writes a seed corpus for terrain_grid_fuzz from the test writers' basic
// terrain set: its site and planet height maps and crater bowl under four
// steps of the viewer, with and without the planet map and a second crater.
// Built with the fuzz targets (-DGAME_FUZZ=ON); run from the build directory:
//   bench/fuzz/terrain_grid_seeds /tmp/terrain_grid_corpus
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/writers/terrain_writers.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const test_support::terrain_files f = test_support::basic_terrain_files();
    const std::string planet =
        test_support::planet_height_map([](int x, int z) { return static_cast<uint8_t>(x * 2 + z); }).substr(0, 512);
    // The site map's first row, and the bowl's middle rows of heights and ground classes.
    const std::string parts = f.raw.at("terrain1.pte").substr(0, 1024) + '\x01' + planet + '\x01' +
                              f.raw.at("crater1.pcr").substr(48 * 256, 24 * 256);
    // Flags, world cell x and z, columns and rows (4 is no step), two craters.
    const uint8_t headers[4][12] = {{0, 0x00, 0x04, 0x00, 0x04, 6, 4, 20, 20, 20, 0, 0},
                                    {1, 0x10, 0x02, 0x80, 0x05, 0, 7, 40, 10, 70, 0, 0},
                                    {2, 0x33, 0x01, 0x44, 0x03, 8, 1, 12, 3, 9, 30, 50},
                                    {3, 0xFF, 0x06, 0x01, 0x00, 2, 5, 63, 90, 5, 8, 2}};
    for (int i = 0; i < 4; ++i)
        std::ofstream(dir / ("step" + std::to_string(i)), std::ios::binary)
            << std::string(reinterpret_cast<const char*>(headers[i]), 12) + parts;
    return 0;
}
