// Writes a seed corpus for texture_readers_fuzz: JPEGs written by libjpeg in
// each coding kind, and BMP, TGA, PNG and DDS files from the test writers.
// Built with the fuzz targets (-DGAME_FUZZ=ON); run from the build directory:
//   bench/fuzz/texture_seeds /tmp/texture_corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/image_decode.h"
#include "tests/support/writers/image_files.h"

namespace {

// Replaces a file of the same name, so a rerun refreshes the corpus in place. The stream creates
// no folders, so `dir` must exist before the first call.
void save(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
}


}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
        return 2;
    }
    using namespace test_support;
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    // A gradient so that every coding kind has real coefficients to code.
    const int w = 24, h = 17;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[size_t(y * w + x) * 4];
            // The factors keep each channel within a byte at the far corner: x = 23, y = 16 gives
            // 230, 240, 234 and 163, so no ramp wraps.
            p[0] = uint8_t(x * 10);
            p[1] = uint8_t(y * 15);
            p[2] = uint8_t((x + y) * 6);
            p[3] = uint8_t(255 - x * 4);
        }
    const JpegSpec jpegs[] = {{75}, {90, true}, {75, false, true}, {60, true, true}, {80, false, false, true},
                              {85, false, false, false, true}, {85, true, false, true}};
    int n = 0;
    for (const auto& spec : jpegs) save(dir, "jpeg" + std::to_string(n++) + ".jpg", jpeg_file(w, h, px, spec));
    save(dir, "tiny.jpg", jpeg_file(1, 1, px));
    save(dir, "plain.tga", tga_file(w, h, px));
    save(dir, "right_top.tga", tga_file(w, h, px, true, true));
    save(dir, "plain.bmp", bmp_file(w, h, px));
    // Each entry takes a different reading path. The first has indexes 2 and 255 beyond its two
    // palette colours, the nine-pixel 1-bit row spills into a second byte, height -2 stores rows
    // top-down, and the last is run-length coded: two pixels of index 0, then the end mark 0, 1.
    const BmpSpec bmps[] = {
        {4, 2, 8, 40, 0, {}, {0xff0000, 0x00ff00}, 2, {{0, 1, 2, 255}, {1, 0, 1, 0}}},
        {3, 1, 4, 40, 0, {}, {0x0000ff, 0xff0000}, 0, {{0x10, 0x50}}},
        {9, 1, 1, 40, 0, {}, {0, 0x00ff00}, 0, {{0xa0, 0x80}}},
        {2, -2, 16, 40, 3, {0xf800, 0x07e0, 0x001f}, {}, 0, {{0xe0, 0x07, 1, 2}, {3, 4, 5, 6}}},
        {1, 1, 32, 56, 3, {0xff0000, 0xff00, 0xff, 0xff000000}, {}, 0, {{0, 255, 0, 0x80}}},
        {1, 1, 32, 40, 6, {0xff, 0xff00, 0xff0000, 0xff000000}, {}, 0, {{255, 0, 0, 0x40}}},
        {2, 1, 8, 12, 0, {}, {0x00ff00, 0x0000ff}, 0, {{1, 0}}},
        {2, 1, 8, 40, 1, {}, {0xffffff}, 0, {{2, 0, 0, 1}}},
    };
    // Numbering restarts for the second set, giving bmp0.bmp to bmp7.bmp.
    n = 0;
    for (const auto& spec : bmps) save(dir, "bmp" + std::to_string(n++) + ".bmp", bmp_file(spec));
    const auto png = dir / "gradient.png";
    platform::image_write_png(png.string(), w, h, px.data());
    DdsSpec dxt;
    dxt.fourcc = "DXT1";
    // The first 5-6-5 colour (red) is numerically above the second (blue), which selects DXT1's
    // four-colour mode. Each 0xe4 byte is 11 10 01 00, so a row uses entries 0, 1, 2, 3 from its
    // low bits up.
    dxt.data = dxt1_block(0xf800, 0x001f, 0xe4e4e4e4);
    save(dir, "dxt1.dds", dds_file(dxt));
    DdsSpec plain;
    plain.width = plain.height = 2;
    // Four pixels of four bytes each make the 16.
    plain.data = std::vector<uint8_t>(16, 0x7f);
    save(dir, "argb.dds", dds_file(plain));
    // Counts what the folder holds, so files already there are included; an empty folder ends with
    // 22 when every write succeeds.
    std::printf("%zu seeds in %s\n", size_t(std::distance(std::filesystem::directory_iterator(dir), {})),
                dir.string().c_str());
    return 0;
}
