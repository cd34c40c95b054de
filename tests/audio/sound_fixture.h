// A sound layer on OpenAL's loopback device over a scratch data tree, with
// the settings, game clock and world objects played by the test.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "audio/game_sound.h"
#include "audio/music.h"
#include "audio/seams.h"
#include "audio/snd_device.h"
#include "shell/run_mode.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/audio_files.h"
#include "tests/support/scratch_dir.h"

namespace sound_test {

inline std::map<std::string, int> settings;
inline int minute = 0;
inline uint32_t rand_state = 0;

constexpr int kRate = 8000;

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        settings.clear();
        minute = 0;
        rand_state = 1;
        audio_seams = audio_seams_t{};
        audio_seams.config_int = [](const char* key, int fallback) {
            auto it = settings.find(key);
            return it == settings.end() ? fallback : it->second;
        };
        audio_seams.config_bool = [](const char* key, bool fallback) {
            auto it = settings.find(key);
            return it == settings.end() ? fallback : it->second != 0;
        };
        audio_seams.game_minute = [] { return minute; };
        audio_seams.game_rand = [] {
            rand_state = rand_state * 214013u + 2531011u;
            return int((rand_state >> 16) & 0x7FFF);
        };
        local_player = true;
    }

    // Writes the sounds, mounts the tree and opens the device.
    void start(bool with_device = true) {
        fs_init();
        sound_device = new sndDevice(with_device ? platform::AudioDevice::open_loopback(kRate)
                                                 : platform::AudioDevice::open_null());
    }

    void TearDown() override {
        if (sound_manager) {
            sound_effects_on = 1;
            sound_shutdown();
        }
        delete music_stream;
        music_stream = nullptr;
        music_on = 0;
        music_position = 0;
        delete sound_device;
        sound_device = nullptr;
        fs_shutdown();
        audio_seams = audio_seams_t{};
        local_player = true;
    }

    void wav(const std::string& name, double seconds) { dir.write(name, test_support::wav_tone(seconds, kRate)); }

    // Lets the mixer run for the given time.
    void run_ms(int ms) {
        std::vector<int16_t> out(size_t(kRate) * 2);
        for (int left = ms * kRate / 1000; left > 0; left -= kRate)
            sound_device->device().render(out.data(), std::min(left, kRate));
    }

    sound_slot& slot(int index) { return sound_manager->slots[index]; }
    // The slots are packed: a check takes copies of their fields, as a
    // reference to one would be misaligned.
    sndBuffer* slot_buffer(int index) { return slot(index).sound; }
    dynamic* slot_source(int index) { return slot(index).source; }
    int32_t slot_state(int index) { return slot(index).state; }
    std::string slot_sound(int index) { return slot(index).sound ? slot(index).sound->name : ""; }

    test_support::ScratchDir dir;
};

}  // namespace sound_test
