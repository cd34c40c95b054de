// The sound device layer: sndDevice owns the audio device (one, global
// sound_device); sndBuffer is one loaded sample or music stream with the
// channel it last played on.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/gfx/math/kv_vector.h"
#include "platform/audio_device.h"

class sndBuffer;

class sndDevice {
public:
    // Opens the system's output; without one the game runs silent.
    sndDevice();
    // Takes a device made elsewhere (loopback in tests).
    explicit sndDevice(std::unique_ptr<platform::AudioDevice> device);
    virtual ~sndDevice();
    sndDevice(const sndDevice&) = delete;
    sndDevice& operator=(const sndDevice&) = delete;

    static constexpr int kStream = 1;
    static constexpr int kSound3D = 2;
    // A new buffer the caller owns. A sample is read whole through the file
    // system by its bare name (null when it does not open); a stream is an OS
    // path. A sound the device cannot make still gives a silent buffer.
    sndBuffer* LoadSound(const char* name, int flags);
    int32_t Update();

    int32_t GetListenerPosition(kvVector* position);
    int32_t SetListenerPosition(const kvVector& position);
    int32_t GetListenerOrientation(kvVector* forward, kvVector* up);
    int32_t SetListenerOrientation(const kvVector& forward, const kvVector& up);
    int32_t SetDopplerScale(float scale);
    int32_t SetRolloffScale(float scale);

    platform::AudioDevice& device() { return *device_; }

    int32_t last_result = 0;

private:
    void setup();
    std::unique_ptr<platform::AudioDevice> device_;
};

class sndBuffer {
public:
    sndBuffer(platform::AudioDevice* system, platform::audio_sound sound);
    virtual ~sndBuffer();
    sndBuffer(const sndBuffer&) = delete;
    sndBuffer& operator=(const sndBuffer&) = delete;

    // 0 when the sound plays; the new channel replaces the remembered one.
    int32_t Play(bool loop);
    void Stop();
    // level x "MusicVolume" (streams) or "SoundFXVolume" (samples) x 0.1.
    void SetVolume(float level);
    void SetPan(float pan);
    float GetPan();
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    float GetMinDistance();
    float GetMaxDistance();
    void SetPosition(const kvVector& position);
    void SetVelocity(const kvVector& velocity);
    kvVector GetPosition();
    kvVector GetVelocity();
    bool IsPlaying();
    // The volume the remembered channel plays at (0 without one).
    float GetChannelVolume();

    int32_t last_result = 0;
    uint8_t is_stream = 0;
    char name[32] = {};
    platform::audio_sound sound = 0;
    platform::audio_channel channel = 0;
    platform::AudioDevice* system = nullptr;
};

extern sndDevice* sound_device;
