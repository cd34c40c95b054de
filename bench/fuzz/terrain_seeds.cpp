// Writes a seed corpus for terrain_files_fuzz from the test writers' basic
// terrain set: the four configuration files with and without site loading,
// and each file alone.
// Built with the fuzz targets (-DGAME_FUZZ=ON); run from the build directory:
//   bench/fuzz/terrain_seeds /tmp/terrain_corpus
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/writers/terrain_writers.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    using test_support::crlf_lines;
    const test_support::terrain_files f = test_support::basic_terrain_files();
    const std::string parts[4] = {crlf_lines(f.objects), crlf_lines(f.scenes), crlf_lines(f.types),
                                  crlf_lines(f.defs)};
    const std::string raw = f.raw.at("terrain1.pte").substr(0, 2048) + f.raw.at("crater1.pcr").substr(8000, 2048);
    auto seed = [&](const std::string& name, char mode, int only) {
        std::string bytes(1, mode);
        for (int i = 0; i < 4; ++i) bytes += (only < 0 || only == i ? parts[i] : std::string()) + '\x01';
        bytes += raw;
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    seed("all_text", 0, -1);
    seed("all_sites", 1, -1);
    for (int i = 0; i < 4; ++i) seed("part" + std::to_string(i), 0, i);
    return 0;
}
