// The platform audio device: WAV reading, the OpenAL mapping of pan, 3D
// position and distance, channel handles, streams, and the silent device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "platform/audio_wav.h"
#include "tests/support/writers/audio_files.h"
#include "tests/support/scratch_dir.h"

using namespace platform;

namespace {

// Loopback devices and most tones share this rate, so frames convert directly to time: 4096 frames
// are about 0.19 s.
constexpr int kRate = 22050;

// The pointer stays good only as long as the string lives unchanged.
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Root mean square of each output channel, in 16-bit sample units.
struct Levels {
    double left = 0.0;
    double right = 0.0;
};

// Rendering is what moves a loopback device's time on, so this both measures and plays: after the
// call the sounds are that many frames further along. Tests also use it just to let time pass and
// drop the result.
Levels render_levels(AudioDevice& device, int frames) {
    // The output is interleaved stereo, left sample first, hence two values a frame.
    std::vector<int16_t> out(size_t(frames) * 2);
    EXPECT_TRUE(device.render(out.data(), frames));
    Levels levels;
    for (int i = 0; i < frames; ++i) {
        // One factor is made a double first, so the product and the running sum stay clear of
        // integer overflow.
        levels.left += double(out[2 * i]) * out[2 * i];
        levels.right += double(out[2 * i + 1]) * out[2 * i + 1];
    }
    levels.left = std::sqrt(levels.left / frames);
    levels.right = std::sqrt(levels.right / frames);
    return levels;
}

std::unique_ptr<AudioDevice> loopback() {
    auto device = AudioDevice::open_loopback(kRate);
    // The ASSERT macros need a function that returns void, so a failed open is reported here and
    // the null goes on to the caller.
    EXPECT_TRUE(device);
    return device;
}

}  // namespace

TEST(AudioWav, AcceptsPcmAndRefusesEverythingElse) {
    std::string mono = test_support::wav_tone(0.1, kRate, 1);
    std::string stereo = test_support::wav_tone(0.1, 11025, 2);
    // The broken files are copies of a good one with one byte changed in its 44-byte header: the
    // format tag at 20, the channel count at 22, the leading RIFF mark at 0. Thus each refusal has
    // a single cause.
    std::string adpcm = mono;
    adpcm[20] = 2;  // format tag: MS ADPCM
    std::string three_channels = mono;
    three_channels[22] = 3;
    std::string not_riff = mono;
    not_riff[0] = 'X';
    // Zero channels and rate in the refused cases are fillers; they are compared only when ok is
    // set. The cut by 100 bytes leaves a header that promises more data than follows, and the cut
    // at 30 ends inside the header.
    struct Case {
        const char* what;
        std::string data;
        bool ok;
        int channels;
        int rate;
    } cases[] = {
        {"mono 16-bit", mono, true, 1, kRate},
        {"stereo 16-bit", stereo, true, 2, 11025},
        {"compressed", adpcm, false, 0, 0},
        {"three channels", three_channels, false, 0, 0},
        {"not RIFF", not_riff, false, 0, 0},
        {"cut inside the data", mono.substr(0, mono.size() - 100), false, 0, 0},
        {"cut inside the header", mono.substr(0, 30), false, 0, 0},
        {"empty", std::string(), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wav_info info;
        EXPECT_EQ(c.ok, wav_parse(bytes(c.data), c.data.size(), &info));
        if (c.ok) {
            EXPECT_EQ(c.channels, info.channels);
            EXPECT_EQ(c.rate, info.rate);
            // The data size leaves out the 44 bytes of header.
            EXPECT_EQ(c.data.size() - 44, info.data_size);
        }
    }
}

// The game's vectors are left-handed (+z forward); a sound to the listener's
// right must come out of the right channel.
TEST(AudioDevice, PlacesSoundsLeftAndRightLikeTheGame) {
    // is_3d decides which field counts: position for a 3D sound, pan for a 2D one. Turning the
    // listener to face -z swaps the sides, so the same position at +x must then be louder on the
    // left.
    struct Case {
        const char* what;
        bool is_3d;
        float pan;
        audio_vec position;
        audio_vec forward;
        bool right_louder;
    } cases[] = {
        {"3D to the right", true, 0.0f, {5, 0, 0}, {0, 0, 1}, true},
        {"3D to the left", true, 0.0f, {-5, 0, 0}, {0, 0, 1}, false},
        {"3D to the right, listener turned round", true, 0.0f, {5, 0, 0}, {0, 0, -1}, false},
        {"3D ahead-right", true, 0.0f, {3, 0, 3}, {0, 0, 1}, true},
        {"2D panned right", false, 1.0f, {}, {0, 0, 1}, true},
        {"2D panned left", false, -1.0f, {}, {0, 0, 1}, false},
    };
    std::string wav = test_support::wav_tone(1.0, kRate, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new device for each case, so the tone of the case before cannot mix into the
        // measurement.
        auto device = loopback();
        ASSERT_TRUE(device);
        device->set_listener({}, {}, c.forward, {0, 1, 0});
        audio_sound sound = device->create_sample(bytes(wav), wav.size(), c.is_3d);
        ASSERT_NE(0u, sound);
        audio_channel channel = 0;
        ASSERT_EQ(AUDIO_OK, device->play(sound, false, &channel));
        // Placement needs the channel that play() hands out, so it comes after it. Nothing is
        // rendered in between, and the first frame is already heard at its place.
        if (c.is_3d)
            device->set_3d_attributes(channel, c.position, {});
        else
            device->set_pan(channel, c.pan);
        Levels levels = render_levels(*device, 4096);
        // The factor of two keeps a centred sound, with equal levels, from passing in either
        // direction.
        if (c.right_louder)
            EXPECT_GT(levels.right, levels.left * 2.0);
        else
            EXPECT_GT(levels.left, levels.right * 2.0);
    }
}

// The inverse distance law, clamped to the sound's minimum and maximum.
TEST(AudioDevice, AttenuatesByInverseDistanceBetweenMinimumAndMaximum) {
    std::string wav = test_support::wav_tone(1.0, kRate, 1);
    // Measures the same first 4096 frames on a new device each time, so two results differ only
    // through distance and rolloff.
    auto level_at = [&](float distance, float rolloff) {
        auto device = loopback();
        device->set_3d_settings(1.0f, 1.0f, rolloff);
        audio_sound sound = device->create_sample(bytes(wav), wav.size(), true);
        device->set_min_max_distance(sound, 1.0f, 10.0f);
        audio_channel channel = 0;
        device->play(sound, false, &channel);
        // Straight ahead, so neither side is favoured and the sum of both channels stands for the
        // loudness.
        device->set_3d_attributes(channel, {0, 0, distance}, {});
        Levels l = render_levels(*device, 4096);
        return l.left + l.right;
    };
    double base = level_at(1.0f, 1.0f);
    // Every check below divides by this level; a silent device has to stop the test here.
    ASSERT_GT(base, 100.0);
    EXPECT_NEAR(1.0, level_at(0.5f, 1.0f) / base, 0.02);  // inside the minimum: full level
    // The gain is min / (min + rolloff * (distance - min)): at distance 2 that is 1 / (1 + 1) =
    // 0.5, and at 10 it is 1 / (1 + 9) = 0.1.
    EXPECT_NEAR(0.5, level_at(2.0f, 1.0f) / base, 0.02);
    EXPECT_NEAR(0.1, level_at(10.0f, 1.0f) / base, 0.01);
    EXPECT_NEAR(0.1, level_at(50.0f, 1.0f) / base, 0.01);  // past the maximum: no further fall
    // Half the rolloff at distance 5: 1 / (1 + 0.5 * 4) = 1/3.
    EXPECT_NEAR(1.0 / 3.0, level_at(5.0f, 0.5f) / base, 0.02);
}

TEST(AudioDevice, ChannelsEndAndGoStaleWhenTheirVoiceIsTaken) {
    audio_options options;
    // Two voices only, so that the third long tone below has to take one.
    options.max_channels = 2;
    auto device = AudioDevice::open_loopback(kRate, options);
    ASSERT_TRUE(device);
    std::string shot = test_support::wav_tone(0.05, kRate, 1);
    std::string long_tone = test_support::wav_tone(2.0, kRate, 1);
    audio_sound short_sound = device->create_sample(bytes(shot), shot.size(), false);
    audio_sound long_sound = device->create_sample(bytes(long_tone), long_tone.size(), false);

    audio_channel a = 0, b = 0, c = 0;
    device->play(short_sound, false, &a);
    EXPECT_TRUE(device->is_playing(a));
    // The shot lasts about 1100 frames, so 4096 carry it past its end.
    render_levels(*device, 4096);
    EXPECT_FALSE(device->is_playing(a));

    device->play(long_sound, false, &a);
    device->play(long_sound, false, &b);
    device->play(long_sound, true, &c);  // no free voice: the oldest is taken
    EXPECT_FALSE(device->is_playing(a));
    // The old handle is refused and does not reach the sound that now plays on the same voice.
    EXPECT_EQ(AUDIO_ERR_INVALID_HANDLE, device->set_volume(a, 0.5f));
    EXPECT_TRUE(device->is_playing(b));
    EXPECT_TRUE(device->is_playing(c));

    // Releasing a sound also ends the channels that still play it.
    device->release(long_sound);
    EXPECT_FALSE(device->is_playing(c));
    EXPECT_EQ(AUDIO_ERR_INVALID_HANDLE, device->stop(0));
}

TEST(AudioDevice, StreamsOggToItsEndAndSurvivesBrokenFiles) {
    test_support::ScratchDir dir;
    ASSERT_TRUE(test_support::write_ogg_tone(dir.path() / "tone.ogg", 0.5));
    std::string ogg = dir.read("tone.ogg");
    // Half a file still holds its headers and some sound, while 60 bytes stop within the headers.
    dir.write("cut.ogg", ogg.substr(0, ogg.size() / 2));
    dir.write("header_only.ogg", ogg.substr(0, 60));
    dir.write("noise.ogg", std::string(5000, 'x'));

    auto device = loopback();
    // Bare file names are found in the scratch directory.
    audio_sound stream = device->create_stream("tone.ogg");
    ASSERT_NE(0u, stream);
    audio_channel channel = 0;
    ASSERT_EQ(AUDIO_OK, device->play(stream, false, &channel));
    // A quarter of a second out of half a second, so the stream must still be running. The full
    // second rendered next takes it past the end.
    Levels levels = render_levels(*device, kRate / 4);
    EXPECT_GT(levels.left, 100.0);
    EXPECT_TRUE(device->is_playing(channel));
    render_levels(*device, kRate);
    device->update();
    EXPECT_FALSE(device->is_playing(channel));

    // A stream that cannot be opened gives the handle 0, whether the file is missing, too short or
    // not Ogg at all.
    EXPECT_EQ(0u, device->create_stream("missing.ogg"));
    EXPECT_EQ(0u, device->create_stream("header_only.ogg"));
    EXPECT_EQ(0u, device->create_stream("noise.ogg"));
    // A file cut in the middle plays what it holds, then ends.
    audio_sound cut = device->create_stream("cut.ogg");
    // The cut file may be refused or opened; once opened, it has to come to an end.
    if (cut) {
        device->play(cut, false, &channel);
        render_levels(*device, kRate);
        device->update();
        EXPECT_FALSE(device->is_playing(channel));
    }
}

TEST(AudioDevice, WithoutAnOutputRunsSilent) {
    audio_options options;
    // A name that matches no output makes open() fall back to the silent device and not to a null
    // pointer.
    options.device_name = "no such audio device";
    auto device = AudioDevice::open(options);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->is_null());
    std::string wav = test_support::wav_tone(0.1, kRate, 1);
    // Sounds can still be made and set up without an output, so callers need no separate path; it
    // is play() that reports failure.
    audio_sound sound = device->create_sample(bytes(wav), wav.size(), true);
    EXPECT_NE(0u, sound);
    EXPECT_EQ(AUDIO_OK, device->set_min_max_distance(sound, 1.0f, 100.0f));
    // Starts at 7 so that the reset to 0 by the failed play() can be seen.
    audio_channel channel = 7;
    EXPECT_NE(AUDIO_OK, device->play(sound, false, &channel));
    EXPECT_EQ(0u, channel);
    EXPECT_FALSE(device->is_playing(channel));
    EXPECT_EQ(AUDIO_OK, device->update());
    // Room for two stereo frames.
    int16_t out[4];
    EXPECT_FALSE(device->render(out, 2));
}
