// sndDevice and sndBuffer: loading through the file layer, volume by setting,
// names, distances, and a machine without sound.
#include <gtest/gtest.h>

#include <memory>

#include "tests/audio/sound_fixture.h"

using namespace sound_test;

using SndDevice = SoundFixture;

// The expected volume is level times setting over ten: level 0.5 at setting 10 gives 0.5, and
// level 1.0 at setting 8 gives 0.8. The stream flag decides which key applies, MusicVolume for
// streams and SoundFXVolume for samples.
TEST_F(SndDevice, VolumeIsLevelTimesTheSettingOfItsKind) {
    wav("boom.wav", 1.0);
    ASSERT_TRUE(test_support::write_ogg_tone(dir.path() / "track.ogg", 1.0));
    start();
    struct Case {
        const char* key;
        int setting;
        float level;
        float volume;
    } cases[] = {
        {"SoundFXVolume", 8, 1.0f, 0.8f}, {"SoundFXVolume", 0, 1.0f, 0.0f}, {"SoundFXVolume", 10, 0.5f, 0.5f},
        {"MusicVolume", 2, 1.0f, 0.2f},   {"MusicVolume", 10, 1.0f, 1.0f},  {"MusicVolume", 0, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.setting));
        // Replaces the whole map, so the key of the other kind is unset in each case. The device
        // is already open, so the setting has to be read at load time or later.
        settings = {{c.key, c.setting}};
        bool stream = std::string(c.key) == "MusicVolume";
        // The pointer owns the buffer and frees it at the end of each pass, well before TearDown
        // deletes the device.
        std::unique_ptr<sndBuffer> buffer(
            sound_device->LoadSound(stream ? "track.ogg" : "BOOM.WAV", stream ? sndDevice::kStream : 0));
        ASSERT_TRUE(buffer);
        // Play comes before SetVolume, so the volume is read back from a channel that is in use.
        ASSERT_EQ(0, buffer->Play(false));
        buffer->SetVolume(c.level);
        EXPECT_FLOAT_EQ(c.volume, buffer->GetChannelVolume());
    }
    settings.clear();  // unset: the defaults 8 and 2
    std::unique_ptr<sndBuffer> sample(sound_device->LoadSound("boom.wav", 0));
    sample->Play(false);
    sample->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(0.8f, sample->GetChannelVolume());
}

TEST_F(SndDevice, LoadsSamplesByBareNameAndStreamsByPath) {
    // Stored two folders down in mixed case, yet loaded below as BOOM.WAV: samples are found by
    // bare name, whatever their folder or letter case.
    wav("sounds/deep/Boom.wav", 0.2);
    wav("a_sound_file_with_a_rather_long_name.wav", 0.2);
    // Keeps only the first 60 bytes, so the file exists and can be found but its sound data is cut
    // short.
    dir.write("broken.wav", test_support::wav_tone(0.2, kRate).substr(0, 60));
    ASSERT_TRUE(test_support::write_ogg_tone(dir.path() / "music" / "track.ogg", 0.2));
    start();

    std::unique_ptr<sndBuffer> found(sound_device->LoadSound("BOOM.WAV", sndDevice::kSound3D));
    ASSERT_TRUE(found);
    EXPECT_NE(0u, found->sound);
    EXPECT_EQ(0, found->is_stream);
    // An unknown sample name gives null, whereas a damaged file gives a buffer whose Play fails.
    // Callers have to handle both.
    EXPECT_EQ(nullptr, sound_device->LoadSound("missing.wav", 0));

    std::unique_ptr<sndBuffer> long_name(sound_device->LoadSound("a_sound_file_with_a_rather_long_name.wav", 0));
    ASSERT_TRUE(long_name);
    // The stored name is cut to 31 characters, but the lookup used the full name, or the file
    // would not have been found.
    EXPECT_STREQ("a_sound_file_with_a_rather_long", long_name->name);

    // A broken file gives a silent buffer, as a sound the library refused.
    std::unique_ptr<sndBuffer> broken(sound_device->LoadSound("broken.wav", 0));
    ASSERT_TRUE(broken);
    EXPECT_NE(0, broken->Play(false));
    EXPECT_FALSE(broken->IsPlaying());

    // Streams are operating-system paths, never names in the file layer.
    std::unique_ptr<sndBuffer> by_path(sound_device->LoadSound("music/track.ogg", sndDevice::kStream));
    // As a sample name this would match music/track.ogg; as a path it matches nothing. A stream
    // that cannot be opened still yields a buffer, and the failure shows only in Play.
    std::unique_ptr<sndBuffer> by_name(sound_device->LoadSound("TRACK.OGG", sndDevice::kStream));
    EXPECT_EQ(0, by_path->Play(false));
    EXPECT_EQ(1, by_path->is_stream);
    EXPECT_NE(0, by_name->Play(false));
}

TEST_F(SndDevice, DistancesAndListenerKeepTheOtherValues) {
    wav("boom.wav", 1.0);
    start();
    std::unique_ptr<sndBuffer> buffer(sound_device->LoadSound("boom.wav", sndDevice::kSound3D));
    buffer->SetMinDistance(5.0f);
    buffer->SetMaxDistance(50.0f);
    // Set a second time, after the maximum, to show that changing one distance leaves the other at
    // 50.
    buffer->SetMinDistance(2.0f);
    EXPECT_FLOAT_EQ(2.0f, buffer->GetMinDistance());
    EXPECT_FLOAT_EQ(50.0f, buffer->GetMaxDistance());

    ASSERT_EQ(0, buffer->Play(false));
    buffer->SetPosition(kvVector(1, 2, 3));
    buffer->SetVelocity(kvVector(4, 5, 6));
    EXPECT_FLOAT_EQ(3.0f, buffer->GetPosition().z);
    EXPECT_FLOAT_EQ(4.0f, buffer->GetVelocity().x);

    // Orientation goes first and position second, then both are read back, so a position call that
    // reset the orientation would be caught.
    sound_device->SetListenerOrientation(kvVector(1, 0, 0), kvVector(0, 0, 1));
    sound_device->SetListenerPosition(kvVector(7, 8, 9));
    kvVector position, forward, up;
    sound_device->GetListenerPosition(&position);
    sound_device->GetListenerOrientation(&forward, &up);
    EXPECT_FLOAT_EQ(7.0f, position.x);
    EXPECT_FLOAT_EQ(1.0f, forward.x);
    EXPECT_FLOAT_EQ(1.0f, up.z);
    EXPECT_EQ(0, sound_device->SetDopplerScale(0.01f));
    EXPECT_EQ(0, sound_device->SetRolloffScale(2.0f));
    float doppler, distance, rolloff;
    // Both scales are read after both calls, which shows that setting the rolloff did not disturb
    // the Doppler value. The distance factor is fetched only because the call returns all three.
    sound_device->device().get_3d_settings(&doppler, &distance, &rolloff);
    EXPECT_FLOAT_EQ(0.01f, doppler);
    EXPECT_FLOAT_EQ(2.0f, rolloff);
}

// No sound device at all: the whole layer runs, silent.
TEST_F(SndDevice, GameRunsWithoutAnySoundDevice) {
    wav("boom.wav", 1.0);
    wav("voice.wav", 1.0);
    ASSERT_TRUE(test_support::write_ogg_tone(dir.path() / "audio" / "music" / "TRIAL BY FIRE.OGG", 0.2));
    // Opens the null device, so every call below runs without an output.
    start(false);
    EXPECT_TRUE(sound_device->device().is_null());
    sound_init();
    ASSERT_TRUE(sound_manager);
    // Its address serves as the sound's source: a distinct, non-null pointer with no real object
    // behind it.
    int object = 0;
    sound_play("boom.wav", nullptr, reinterpret_cast<dynamic*>(&object), 0.0f, 1.0f, 70.0f);
    // Static storage keeps the name's address valid through the frames that follow the queue call.
    static const char voice[] = "voice.wav";
    voice_queue(voice, 500);
    for (int frame = 0; frame < 3; ++frame) sound_listener_update();
    music_next();
    EXPECT_FALSE(slot(0).Service());
    // Accepts either outcome, no stream at all or a stream that stays stopped.
    EXPECT_FALSE(music_stream && music_stream->IsPlaying());
}
