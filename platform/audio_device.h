// The audio device the game's sound layer stands on: samples from memory (WAV),
// Ogg Vorbis streams by path, channels with volume, pan and 3D attributes, one
// listener. Vectors are the game's left-handed ones (+x right, +y up, +z
// forward); the OpenAL implementation mirrors z. Without a usable output the
// device is silent (null): every call still succeeds or fails harmlessly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct audio_vec {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Handles; 0 names nothing. A channel handle goes stale when its sound ends
// and its voice is taken for another sound; stale handles are refused.
using audio_sound = uint32_t;
using audio_channel = uint32_t;

// Results of the calls below (0 = success).
enum audio_result : int32_t {
    AUDIO_OK = 0,
    AUDIO_ERR_INVALID_HANDLE = 1,
    AUDIO_ERR_NO_DEVICE = 2,
    AUDIO_ERR_BAD_DATA = 3,
    AUDIO_ERR_NO_VOICE = 4,
};

struct audio_options {
    int max_channels = 100;
    // Output device name; empty for the system's default.
    std::string device_name;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // The system's output device, or a silent null device when none opens.
    static std::unique_ptr<AudioDevice> open(const audio_options& options = {});
    // A device that mixes only when render() asks, into 16-bit stereo at the
    // given rate (tests); null when the loopback extension is missing.
    static std::unique_ptr<AudioDevice> open_loopback(int rate, const audio_options& options = {});
    // A device that plays nothing and keeps no sounds.
    static std::unique_ptr<AudioDevice> open_null();

    virtual bool is_null() const = 0;

    // A whole RIFF WAVE file (PCM 8 or 16 bit, mono or stereo) in memory; the
    // data is copied. 0 when the data is not a WAV this reader takes.
    virtual audio_sound create_sample(const uint8_t* data, size_t size, bool is_3d) = 0;
    // An Ogg Vorbis file read from disk while it plays; 0 when it cannot be opened.
    virtual audio_sound create_stream(const std::string& path) = 0;
    // Stops the sound's channels and frees it.
    virtual void release(audio_sound sound) = 0;

    virtual bool is_3d(audio_sound sound) const = 0;
    // Distances of a 3D sound, applied to channels started after the call.
    virtual int32_t set_min_max_distance(audio_sound sound, float min_distance, float max_distance) = 0;
    virtual int32_t get_min_max_distance(audio_sound sound, float* min_distance, float* max_distance) const = 0;

    // Starts the sound on a free voice (the oldest when all are taken).
    virtual int32_t play(audio_sound sound, bool loop, audio_channel* channel) = 0;
    virtual int32_t stop(audio_channel channel) = 0;
    virtual bool is_playing(audio_channel channel) const = 0;
    virtual int32_t set_volume(audio_channel channel, float volume) = 0;
    virtual int32_t get_volume(audio_channel channel, float* volume) const = 0;
    // -1 left to +1 right; 2D sounds only.
    virtual int32_t set_pan(audio_channel channel, float pan) = 0;
    virtual int32_t get_pan(audio_channel channel, float* pan) const = 0;
    virtual int32_t set_3d_attributes(audio_channel channel, const audio_vec& position, const audio_vec& velocity) = 0;
    virtual int32_t get_3d_attributes(audio_channel channel, audio_vec* position, audio_vec* velocity) const = 0;

    virtual int32_t set_listener(const audio_vec& position, const audio_vec& velocity, const audio_vec& forward,
                                 const audio_vec& up) = 0;
    virtual int32_t get_listener(audio_vec* position, audio_vec* velocity, audio_vec* forward, audio_vec* up) const = 0;
    // Doppler scale, units per metre and roll-off scale of the inverse
    // distance law (clamped between each sound's minimum and maximum).
    virtual int32_t set_3d_settings(float doppler_scale, float distance_factor, float rolloff_scale) = 0;
    virtual int32_t get_3d_settings(float* doppler_scale, float* distance_factor, float* rolloff_scale) const = 0;

    // Per-frame work: refills streams and notices ended channels.
    virtual int32_t update() = 0;
    // Loopback devices only: mixes frames of interleaved 16-bit stereo.
    virtual bool render(int16_t* out, int frames) = 0;
};

}  // namespace platform
