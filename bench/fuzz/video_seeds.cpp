// Writes a seed corpus for video_texture_fuzz: uncompressed AVIs from the
// test writer, of one frame and of several, with rows that need padding and
// rows that do not.
// Built with the fuzz targets (-DGAME_FUZZ=ON); run from the build directory:
//   bench/fuzz/video_seeds /tmp/video_corpus
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/writers/avi_writer.h"

namespace {

// Frames that differ from each other, so that every one is decoded anew.
std::vector<std::vector<uint8_t>> frames(int width, int height, int count) {
    std::vector<std::vector<uint8_t>> out;
    for (int f = 0; f < count; ++f) {
        std::vector<uint8_t> rgb(size_t(width) * height * 3);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7 + f * 40);
        out.push_back(std::move(rgb));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const struct {
        const char* name;
        int width, height, fps, count;
    } seeds[] = {
        {"one_pixel.avi", 1, 1, 1, 1},
        {"padded_rows.avi", 3, 2, 25, 4},
        {"odd_size.avi", 5, 3, 15, 2},
        {"square.avi", 8, 8, 30, 8},
    };
    for (const auto& s : seeds)
        std::ofstream(dir / s.name, std::ios::binary)
            << test_support::avi_file(s.width, s.height, s.fps, frames(s.width, s.height, s.count));
    return 0;
}
