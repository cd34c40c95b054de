// libFuzzer target for the bitmap cache's TGA and BMP readers: every input
// must be refused or read, row by row in every pixel format, into rows of
// exactly the image's width without reading or writing out of bounds.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/bitmap_readers_fuzz -max_total_time=600 -max_len=65536 -rss_limit_mb=4096 /tmp/bitmap_corpus
// with the corpus seeded by texture_seeds.cpp (its TGA and BMP files) and the
// colour-mapped TGA and 8-bit BMP of bitmap_seeds.cpp.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gfx/twod/image_readers.h"

namespace {

template <class Reader>
void read_every_row(const Reader& reader, std::initializer_list<int> formats) {
    for (int format : formats) {
        const size_t bytes_per_pixel = format == 8888 ? 4 : format == 0 ? 1 : 2;
        std::vector<uint8_t> row(size_t(reader.width()) * bytes_per_pixel);
        for (int r = -1; r <= reader.height(); ++r) (void)reader.read_row(row.data(), r, format);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tga_reader tga;
    if (tga.open(data, size)) read_every_row(tga, {565, 1555, 8888});
    bmp_reader bmp;
    if (bmp.open(data, size)) read_every_row(bmp, {0, 565, 1555, 8888});
    return 0;
}
