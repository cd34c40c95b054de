// Ogg streams of the OpenAL device read in chunks: the ends of the file that
// fall on a chunk's edge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "tests/support/writers/audio_files.h"
#include "tests/support/scratch_dir.h"

using namespace platform;

namespace {

constexpr int kRate = 22050;
constexpr int kChunkFrames = 8192;  // what the device decodes at a time

// Root mean square of the left channel over the next frames.
double render_level(AudioDevice& device, int frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    EXPECT_TRUE(device.render(out.data(), frames));
    double sum = 0.0;
    for (int i = 0; i < frames; ++i) sum += double(out[2 * i]) * out[2 * i];
    return std::sqrt(sum / frames);
}

}  // namespace

TEST(AudioStream, LoopsOnWhenTheFileEndsOnAChunkEdge) {
    test_support::ScratchDir dir;
    for (int chunks : {1, 2}) {
        const int frames = chunks * kChunkFrames;
        const std::string name = "tone" + std::to_string(chunks) + ".ogg";
        ASSERT_TRUE(test_support::write_ogg_tone(dir.path() / name, (frames + 0.5) / kRate));
        auto device = AudioDevice::open_loopback(kRate);
        ASSERT_TRUE(device);
        const audio_sound stream = device->create_stream(name);
        ASSERT_NE(0u, stream);
        audio_channel channel = 0;
        ASSERT_EQ(AUDIO_OK, device->play(stream, true, &channel));
        render_level(*device, frames * 3);
        EXPECT_GT(render_level(*device, frames), 100.0) << chunks << " chunks";
        EXPECT_TRUE(device->is_playing(channel)) << chunks << " chunks";
        // Played once, the same file still ends.
        ASSERT_EQ(AUDIO_OK, device->play(stream, false, &channel));
        render_level(*device, frames + kRate / 2);
        device->update();
        EXPECT_FALSE(device->is_playing(channel)) << chunks << " chunks";
    }
}
