// libFuzzer target for the sound readers: WAV samples read from memory and
// Ogg Vorbis streams opened by path, each played and mixed a little on an
// OpenAL loopback device. Every input must be refused or played without
// reading or writing out of bounds, and a looping stream must not spin.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/sound_readers_fuzz -max_total_time=600 -max_len=65536 -rss_limit_mb=4096 /tmp/sound_corpus
// with the corpus seeded by sound_seeds.cpp. The first byte picks the reader:
// bit 0 clear reads a WAV (bit 1: a 3D sample), set opens an Ogg stream
// (bit 1: looping).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_device.h"

namespace {

platform::AudioDevice& device() {
    static std::unique_ptr<platform::AudioDevice> d = platform::AudioDevice::open_loopback(22050);
    if (!d) std::abort();
    return *d;
}

void play_a_little(platform::audio_sound sound, bool loop) {
    platform::audio_channel channel = 0;
    device().play(sound, loop, &channel);
    std::vector<int16_t> out(4096 * 2);
    device().render(out.data(), 4096);
    device().release(sound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool second = data[0] & 2;
    if ((data[0] & 1) == 0) {
        if (platform::audio_sound s = device().create_sample(data + 1, size - 1, second)) play_a_little(s, second);
        return 0;
    }
    // Streams are opened by path: the input goes through one file in memory.
    static const struct StreamFile {
        std::string path = "/dev/shm/sound_fuzz_" + std::to_string(getpid()) + ".ogg";
        ~StreamFile() { std::remove(path.c_str()); }
    } file;
    const std::string& path = file.path;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    if (platform::audio_sound s = device().create_stream(path)) play_a_little(s, second);
    return 0;
}
