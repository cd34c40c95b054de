// Writes the seeds that bitmap_readers_fuzz adds to the texture corpus: a
// colour-mapped TGA, 8-bit BMPs bottom-up and top-down, a wide TGA.
// Built with the fuzz targets (-DGAME_FUZZ=ON); run from the build directory:
//   bench/fuzz/bitmap_seeds /tmp/bitmap_corpus
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/writers/image_files.h"

using namespace test_support;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    auto save = [&](const char* name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; };
    save("mapped.tga", tga_colour_mapped_file(3, 2, {0xFF0000, 0x00FF00, 0x0000FF}, {0, 1, 2, 2, 1, 0}));
    for (int height : {2, -2}) {
        BmpSpec s;
        s.width = 3;
        s.height = height;
        s.bpp = 8;
        s.palette = {0, 0xFFFFFF, 0x808080};
        s.rows = {{0, 1, 2}, {2, 1, 0}};
        save(height > 0 ? "up8.bmp" : "down8.bmp", bmp_file(s));
    }
    save("wide.tga", tga_file(1100, 1, solid_rgba(1100, 1, 0x204060FF)));
    save("rgb24.bmp", bmp_file(5, 3, solid_rgba(5, 3, 0x102030FF)));
    return 0;
}
