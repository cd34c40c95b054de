/*
 * Wraps the platform audio device in two objects: sndDevice opens it, loads sounds and sets the
 * listener and 3D scales, while sndBuffer pairs a loaded sound with the channel of its latest
 * Play. Volume, pan, position and velocity act on that channel, so they follow a Play; minimum and
 * maximum distance belong to the sound itself. Platform result codes use 0 for success, and
 * several wrappers keep them in last_result. Buffers hold a plain pointer to the device, so they
 * must be deleted before their sndDevice.
 */
#include "audio/snd_device.h"

#include <cstring>

#include "audio/seams.h"
#include "shell/debug_log.h"
#include "shell/files/vfs.h"

sndDevice* sound_device = nullptr;

namespace {

platform::audio_vec to_audio(const kvVector& v) { return {v.x, v.y, v.z}; }
kvVector from_audio(const platform::audio_vec& v) { return {v.x, v.y, v.z}; }

constexpr int kChannels = 100;

}  // namespace

sndDevice::sndDevice() {
    platform::audio_options options;
    options.max_channels = kChannels;
    device_ = platform::AudioDevice::open(options);
    setup();
}

sndDevice::sndDevice(std::unique_ptr<platform::AudioDevice> device) : device_(std::move(device)) {
    // setup and the later calls dereference device_ untested, so a null argument is swapped for
    // the silent device.
    if (!device_) device_ = platform::AudioDevice::open_null();
    setup();
}

void sndDevice::setup() {
    if (device_->is_null()) debug_log_printf("sound: no audio device, running silent\n");
    // The audio device mixes in software only; "-use_sw_audio" has nothing to change.
    if (audio_seams.use_software_audio && audio_seams.use_software_audio())
        debug_log_printf("sound: software mixing requested (always the case)\n");
    last_result = device_->set_3d_settings(1.0f, 1.0f, 1.0f);
}

sndDevice::~sndDevice() = default;

// Null comes back for a null name or a sample file that does not open. An empty or unplayable file
// still yields a buffer, with sound 0, so a non-null result does not prove there is anything to
// hear.
sndBuffer* sndDevice::LoadSound(const char* name, int flags) {
    if (!name) return nullptr;
    platform::audio_sound sound = 0;
    if (flags & kStream) {
        sound = device_->create_stream(name);
        if (!sound) debug_log_printf("sound: cannot open music stream %s\n", name);
    } else {
        vfs_file file(name);
        if (!file.IsOpen()) return nullptr;
        const uint8_t* data = file.ReadAll();
        int64_t length = file.Length();
        if (data && length > 0) sound = device_->create_sample(data, size_t(length), (flags & kSound3D) != 0);
        file.Close();
        if (!sound) debug_log_printf("sound: %s is not a playable WAV file\n", name);
    }
    auto* buffer = new sndBuffer(device_.get(), sound);
    buffer->is_stream = (flags & kStream) ? 1 : 0;
    // Keeps at most 31 characters; strncpy leaves a longer name unterminated, so the next line
    // ends it.
    std::strncpy(buffer->name, name, sizeof buffer->name - 1);
    buffer->name[sizeof buffer->name - 1] = '\0';
    return buffer;
}

int32_t sndDevice::Update() {
    device_->update();
    return 0;
}

int32_t sndDevice::GetListenerPosition(kvVector* position) {
    platform::audio_vec p;
    last_result = device_->get_listener(&p, nullptr, nullptr, nullptr);
    if (position) *position = from_audio(p);
    return last_result;
}

int32_t sndDevice::SetListenerPosition(const kvVector& position) {
    platform::audio_vec p, v, f, u;
    // The device takes all four listener vectors at once, so the other three are read back and
    // passed on unchanged. If the read fails, nothing is written.
    last_result = device_->get_listener(&p, &v, &f, &u);
    if (last_result == 0) last_result = device_->set_listener(to_audio(position), v, f, u);
    return last_result;
}

int32_t sndDevice::GetListenerOrientation(kvVector* forward, kvVector* up) {
    platform::audio_vec f, u;
    last_result = device_->get_listener(nullptr, nullptr, &f, &u);
    if (forward) *forward = from_audio(f);
    if (up) *up = from_audio(u);
    return last_result;
}

int32_t sndDevice::SetListenerOrientation(const kvVector& forward, const kvVector& up) {
    platform::audio_vec p, v, f, u;
    last_result = device_->get_listener(&p, &v, &f, &u);
    if (last_result == 0) last_result = device_->set_listener(p, v, to_audio(forward), to_audio(up));
    return last_result;
}

int32_t sndDevice::SetDopplerScale(float scale) {
    float doppler, distance, rolloff;
    // The three scales are also written together, so the other two are read first and kept.
    last_result = device_->get_3d_settings(&doppler, &distance, &rolloff);
    if (last_result == 0) last_result = device_->set_3d_settings(scale, distance, rolloff);
    return last_result;
}

int32_t sndDevice::SetRolloffScale(float scale) {
    float doppler, distance, rolloff;
    last_result = device_->get_3d_settings(&doppler, &distance, &rolloff);
    if (last_result == 0) last_result = device_->set_3d_settings(doppler, distance, scale);
    return last_result;
}

sndBuffer::sndBuffer(platform::AudioDevice* system_, platform::audio_sound sound_)
    : sound(sound_), system(system_) {}

sndBuffer::~sndBuffer() {
    // A silent buffer has sound 0 and nothing to release.
    if (system && sound) system->release(sound);
}

int32_t sndBuffer::Play(bool loop) {
    platform::audio_channel next = 0;
    last_result = system->play(sound, loop, &next);
    // The channel is replaced even when play fails, so Stop and the setters no longer reach an
    // instance this buffer started earlier.
    channel = next;
    return last_result;
}

void sndBuffer::Stop() { system->stop(channel); }

void sndBuffer::SetVolume(float level) {
    // The setting is read on each call, so a change reaches a playing sound only at its next
    // SetVolume. Level 0.5 with SoundFXVolume 8 gives 0.5 x 8 x 0.1 = 0.4.
    int setting = is_stream ? audio_config_int("MusicVolume", 2) : audio_config_int("SoundFXVolume", 8);
    last_result = system->set_volume(channel, level * float(setting) * 0.1f);
}

void sndBuffer::SetPan(float pan) { last_result = system->set_pan(channel, pan); }

float sndBuffer::GetPan() {
    float pan = 0.0f;
    system->get_pan(channel, &pan);
    return pan;
}

void sndBuffer::SetMinDistance(float distance) {
    float lo = 0.0f, hi = 0.0f;
    // Both limits are written together, so the maximum is read first and kept.
    if (system->get_min_max_distance(sound, &lo, &hi) == 0) system->set_min_max_distance(sound, distance, hi);
}

void sndBuffer::SetMaxDistance(float distance) {
    float lo = 0.0f, hi = 0.0f;
    if (system->get_min_max_distance(sound, &lo, &hi) == 0) system->set_min_max_distance(sound, lo, distance);
}

float sndBuffer::GetMinDistance() {
    float lo = 0.0f;
    system->get_min_max_distance(sound, &lo, nullptr);
    return lo;
}

float sndBuffer::GetMaxDistance() {
    float hi = 0.0f;
    system->get_min_max_distance(sound, nullptr, &hi);
    return hi;
}

void sndBuffer::SetPosition(const kvVector& position) {
    platform::audio_vec p, v;
    // Position and velocity are stored as a pair, so the current velocity is written back with the
    // new position.
    if (system->get_3d_attributes(channel, &p, &v) == 0) system->set_3d_attributes(channel, to_audio(position), v);
}

void sndBuffer::SetVelocity(const kvVector& velocity) {
    platform::audio_vec p, v;
    if (system->get_3d_attributes(channel, &p, &v) == 0) system->set_3d_attributes(channel, p, to_audio(velocity));
}

kvVector sndBuffer::GetPosition() {
    platform::audio_vec p;
    system->get_3d_attributes(channel, &p, nullptr);
    return from_audio(p);
}

kvVector sndBuffer::GetVelocity() {
    platform::audio_vec v;
    system->get_3d_attributes(channel, nullptr, &v);
    return from_audio(v);
}

bool sndBuffer::IsPlaying() { return system->is_playing(channel); }

float sndBuffer::GetChannelVolume() {
    float volume = 0.0f;
    system->get_volume(channel, &volume);
    return volume;
}
