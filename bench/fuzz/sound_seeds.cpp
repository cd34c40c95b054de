// Writes a seed corpus for sound_readers_fuzz from the test writers: WAV
// samples and Ogg Vorbis streams, each behind the byte that picks its reader.
// Built with the fuzz targets (-DGAME_FUZZ=ON); run from the build directory:
//   bench/fuzz/sound_seeds /tmp/sound_corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/writers/audio_files.h"

namespace {

void save(const std::filesystem::path& dir, const std::string& name, char reader, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << reader << bytes;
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
    save(dir, "mono.wav", 0, wav_tone(0.01));
    save(dir, "stereo_3d.wav", 2, wav_tone(0.01, 11025, 2));
    std::string eight = wav_bytes(1, 8000, {0, 100, -100, 0});
    eight[34] = 8;  // bits per sample
    save(dir, "eight_bit.wav", 0, eight);
    for (int channels : {1, 2}) {
        const auto ogg = dir / "tone.ogg";
        if (!write_ogg_tone(ogg, 0.05, 11025, channels)) return 1;
        std::ifstream in(ogg, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::filesystem::remove(ogg);
        const std::string name = channels == 1 ? "mono" : "stereo";
        save(dir, name + ".ogg", 1, bytes);
        save(dir, name + "_loop.ogg", 3, bytes);
    }
    std::printf("%zu seeds in %s\n", size_t(std::distance(std::filesystem::directory_iterator(dir), {})),
                dir.string().c_str());
    return 0;
}
