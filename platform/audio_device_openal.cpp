// The audio device on OpenAL Soft and libvorbisfile. One OpenAL source per
// voice; the game's left-handed vectors reach OpenAL with z mirrored. A device
// that could not be opened keeps its sounds' settings and plays nothing.
#include "platform/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/audio_wav.h"

namespace platform {
namespace {

// Four buffers of 8192 frames hold about 0.74 seconds at 44100 Hz. If `update` stays away longer
// than that, a stream runs dry and pauses until the next call.
constexpr int kStreamBuffers = 4;
constexpr int kStreamChunkFrames = 8192;
// In metres per second; `set_3d_settings` multiplies it by the game's units per metre.
constexpr float kSpeedOfSound = 340.0f;

ALfloat al_z(float z) { return -z; }

// A registered sound, holding either a sample's OpenAL buffer or a stream's decoder. It is copied
// into the map and has no destructor, so `release` is what frees both.
struct Sound {
    bool is_3d = false;
    bool stream = false;
    float min_distance = 1.0f;
    float max_distance = 10000.0f;
    ALuint buffer = 0;           // samples
    OggVorbis_File* ogg = nullptr;  // streams
    int channels = 0;
    int rate = 0;
    uint32_t voice = 0;          // streams: index + 1 of the voice reading it
};

// One playback slot around an OpenAL source. It is used again for sound after sound, and its
// settings are kept here so the getters need not ask OpenAL.
struct Voice {
    ALuint source = 0;
    // Goes up with each `play` on this voice, which is what turns handles to its earlier sounds
    // stale.
    uint32_t generation = 0;
    audio_sound sound = 0;
    bool stream = false;
    bool loop = false;
    bool active = false;         // streams: still has data to play
    bool eof = false;
    bool decoded_since_rewind = false;  // streams: a loop rewinds only a file that yields sound
    uint64_t started = 0;
    float pan = 0.0f;
    float volume = 1.0f;
    audio_vec position;
    audio_vec velocity;
    ALuint buffers[kStreamBuffers] = {};
};

class OpenAlDevice final : public AudioDevice {
public:
    OpenAlDevice(ALCdevice* device, ALCcontext* context, bool loopback, int max_channels)
        : device_(device), context_(context), loopback_(loopback) {
        // A channel handle keeps the voice's index + 1 in its low 8 bits with 0 reserved, which
        // limits the voices to 255.
        max_channels = std::clamp(max_channels, 1, 255);
        voices_.resize(size_t(max_channels));
        if (!context_) return;
        alcMakeContextCurrent(context_);
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alSpeedOfSound(kSpeedOfSound);
        for (Voice& v : voices_) {
            alGenSources(1, &v.source);
            // OpenAL may grant fewer sources than asked for. Such a voice stays in the list with
            // source 0, and `pick_voice` passes over it.
            if (alGetError() != AL_NO_ERROR) v.source = 0;
        }
        apply_listener();
    }

    // Tears down in order of dependence: the sounds with their buffers first, then the sources and
    // stream buffers, and the context and device last. OpenAL objects have to be deleted while
    // their context still exists.
    ~OpenAlDevice() override {
        while (!sounds_.empty()) release(sounds_.begin()->first);
        if (context_) {
            for (Voice& v : voices_) {
                if (!v.source) continue;
                alSourceStop(v.source);
                alSourcei(v.source, AL_BUFFER, 0);
                alDeleteSources(1, &v.source);
                // OpenAL ignores the name 0, so this also suits a voice that has not played a
                // stream.
                alDeleteBuffers(kStreamBuffers, v.buffers);
            }
            // A context should not be current when it is destroyed.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
    }

    bool is_null() const override { return context_ == nullptr; }

    // The data is parsed before the context is looked at, so a silent device also refuses a bad
    // WAV. For a good one it returns a normal handle with no buffer behind it.
    audio_sound create_sample(const uint8_t* data, size_t size, bool is_3d) override {
        bind();
        wav_info wav;
        if (!wav_parse(data, size, &wav)) return 0;
        Sound s;
        s.is_3d = is_3d;
        s.channels = wav.channels;
        s.rate = wav.rate;
        if (context_) {
            // OpenAL places only mono sounds in 3D, so a stereo 3D sample is mixed down.
            std::vector<uint8_t> mono;
            const uint8_t* pcm = wav.data;
            size_t pcm_size = wav.data_size;
            int channels = wav.channels;
            if (is_3d && channels == 2) {
                mono = downmix(wav);
                pcm = mono.data();
                pcm_size = mono.size();
                channels = 1;
            }
            ALenum format = wav.bits == 8 ? (channels == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8)
                                          : (channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
            // Clears any earlier error, so that the check below speaks for these two calls alone.
            alGetError();
            alGenBuffers(1, &s.buffer);
            // OpenAL copies the PCM here, so the mixed-down vector and the caller's data may go
            // afterwards.
            alBufferData(s.buffer, format, pcm, ALsizei(pcm_size), wav.rate);
            if (alGetError() != AL_NO_ERROR) {
                alDeleteBuffers(1, &s.buffer);
                return 0;
            }
        }
        return add(s);
    }

    audio_sound create_stream(const std::string& path) override {
        Sound s;
        s.stream = true;
        if (!context_) return add(s);  // nothing will read it
        // Kept on the heap because `Sound` is copied into the map, and the decoder state must stay
        // in one place with one owner.
        s.ogg = new OggVorbis_File;
        // After a failed open there is nothing to clear, just the struct to free. Once the open
        // succeeds, `ov_clear` is needed as well and closes the file.
        if (ov_fopen(path.c_str(), s.ogg) != 0) {
            delete s.ogg;
            return 0;
        }
        vorbis_info* info = ov_info(s.ogg, -1);
        // `fill` knows just the mono and stereo formats, so files with more channels are refused.
        if (!info || info->channels < 1 || info->channels > 2) {
            ov_clear(s.ogg);
            delete s.ogg;
            return 0;
        }
        s.channels = info->channels;
        s.rate = int(info->rate);
        return add(s);
    }

    void release(audio_sound sound) override {
        bind();
        auto it = sounds_.find(sound);
        if (it == sounds_.end()) return;
        // Voices let go of the sound before its buffer is deleted, because OpenAL will not delete
        // a buffer that a source still uses. `halt` looks the sound up through `v.sound`, so it
        // has to come before that field is cleared, which makes the old channel handles invalid.
        for (Voice& v : voices_) {
            if (v.sound == sound) {
                halt(v);
                v.sound = 0;
            }
        }
        if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
        if (it->second.ogg) {
            ov_clear(it->second.ogg);
            delete it->second.ogg;
        }
        sounds_.erase(it);
    }

    bool is_3d(audio_sound sound) const override {
        const Sound* s = find(sound);
        return s && s->is_3d;
    }

    int32_t set_min_max_distance(audio_sound sound, float min_distance, float max_distance) override {
        Sound* s = find(sound);
        if (!s) return AUDIO_ERR_INVALID_HANDLE;
        s->min_distance = min_distance;
        s->max_distance = max_distance;
        return AUDIO_OK;
    }

    int32_t get_min_max_distance(audio_sound sound, float* min_distance, float* max_distance) const override {
        const Sound* s = find(sound);
        if (!s) return AUDIO_ERR_INVALID_HANDLE;
        if (min_distance) *min_distance = s->min_distance;
        if (max_distance) *max_distance = s->max_distance;
        return AUDIO_OK;
    }

    // Takes a voice, gives it a new generation, resets its settings and then attaches the sample
    // or queues the first chunks of the stream. `*channel` is zeroed first, so it stays 0 on
    // failure.
    int32_t play(audio_sound sound, bool loop, audio_channel* channel) override {
        bind();
        if (channel) *channel = 0;
        Sound* s = find(sound);
        if (!s) return AUDIO_ERR_INVALID_HANDLE;
        if (!context_) return AUDIO_ERR_NO_DEVICE;
        // A stream has one read position, so playing it again restarts it.
        if (s->stream && s->voice) halt(voices_[s->voice - 1]);
        Voice* v = pick_voice();
        if (!v) return AUDIO_ERR_NO_VOICE;
        // The voice may be taken from a sound that is still playing; this stops it and, for a
        // stream, clears that sound's link to the voice.
        halt(*v);
        // Kept to 24 bits because `handle_of` shifts it left by 8; after 0xFFFFFF it starts again
        // at 0.
        v->generation = (v->generation + 1) & 0xFFFFFF;
        v->sound = sound;
        v->stream = s->stream;
        v->loop = loop;
        v->started = ++play_count_;
        v->pan = 0.0f;
        v->volume = 1.0f;
        v->position = {};
        v->velocity = {};
        ALuint src = v->source;
        alSourcei(src, AL_BUFFER, 0);
        alSourcef(src, AL_GAIN, 1.0f);
        alSourcef(src, AL_PITCH, 1.0f);
        if (s->is_3d) {
            alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcef(src, AL_REFERENCE_DISTANCE, s->min_distance);
            alSourcef(src, AL_MAX_DISTANCE, s->max_distance);
            alSourcef(src, AL_ROLLOFF_FACTOR, rolloff_);
        } else {
            // A 2D sound is placed relative to the listener and has no roll-off, so its position
            // pans it without making it quieter.
            alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
        }
        apply_position(*v, *s);
        if (s->stream) {
            s->voice = uint32_t(v - voices_.data()) + 1;
            ov_pcm_seek(s->ogg, 0);
            v->eof = false;
            v->decoded_since_rewind = false;
            v->active = true;
            // Source looping would repeat the queued buffers instead of the file, so `fill` loops
            // a stream by seeking back to its start.
            alSourcei(src, AL_LOOPING, AL_FALSE);
            // Made when a voice first plays a stream and kept for later ones until the device is
            // destroyed.
            if (!v->buffers[0]) alGenBuffers(kStreamBuffers, v->buffers);
            // A short stream may fill fewer than four; the buffers left empty are not queued.
            for (ALuint b : v->buffers)
                if (fill(*v, *s, b)) alSourceQueueBuffers(src, 1, &b);
        } else {
            alSourcei(src, AL_BUFFER, ALint(s->buffer));
            alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        }
        alSourcePlay(src);
        if (channel) *channel = handle_of(*v);
        return AUDIO_OK;
    }

    // The voice keeps its sound and generation, so the handle stays valid until the voice is
    // reused or the sound released, and a second stop also succeeds.
    int32_t stop(audio_channel channel) override {
        bind();
        Voice* v = voice(channel);
        if (!v) return AUDIO_ERR_INVALID_HANDLE;
        halt(*v);
        return AUDIO_OK;
    }

    bool is_playing(audio_channel channel) const override {
        bind();
        const Voice* v = voice(channel);
        if (!v || !context_) return false;
        // A stream's source can stop merely because it ran dry between updates, so the `active`
        // flag answers instead. It falls when the voice is halted or when `update` finds the queue
        // played out.
        if (v->stream) return v->active;
        ALint state = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    int32_t set_volume(audio_channel channel, float volume) override {
        bind();
        Voice* v = voice(channel);
        if (!v) return AUDIO_ERR_INVALID_HANDLE;
        // Negative volumes become 0, and there is no upper limit. No context check is needed for
        // the OpenAL call: a handle matches a voice only after `play` has succeeded, which takes a
        // context.
        v->volume = std::max(0.0f, volume);
        alSourcef(v->source, AL_GAIN, v->volume);
        return AUDIO_OK;
    }

    int32_t get_volume(audio_channel channel, float* volume) const override {
        const Voice* v = voice(channel);
        if (!v) return AUDIO_ERR_INVALID_HANDLE;
        if (volume) *volume = v->volume;
        return AUDIO_OK;
    }

    int32_t set_pan(audio_channel channel, float pan) override {
        bind();
        Voice* v = voice(channel);
        if (!v) return AUDIO_ERR_INVALID_HANDLE;
        v->pan = std::clamp(pan, -1.0f, 1.0f);
        // For a 3D sound the pan is stored and can be read back, but `apply_position` does not use
        // it.
        if (const Sound* s = find(v->sound)) apply_position(*v, *s);
        return AUDIO_OK;
    }

    int32_t get_pan(audio_channel channel, float* pan) const override {
        const Voice* v = voice(channel);
        if (!v) return AUDIO_ERR_INVALID_HANDLE;
        if (pan) *pan = v->pan;
        return AUDIO_OK;
    }

    int32_t set_3d_attributes(audio_channel channel, const audio_vec& position, const audio_vec& velocity) override {
        bind();
        Voice* v = voice(channel);
        if (!v) return AUDIO_ERR_INVALID_HANDLE;
        v->position = position;
        v->velocity = velocity;
        // The reverse holds here: a 2D sound stores the position and velocity but is still placed
        // by its pan.
        if (const Sound* s = find(v->sound)) apply_position(*v, *s);
        return AUDIO_OK;
    }

    int32_t get_3d_attributes(audio_channel channel, audio_vec* position, audio_vec* velocity) const override {
        const Voice* v = voice(channel);
        if (!v) return AUDIO_ERR_INVALID_HANDLE;
        if (position) *position = v->position;
        if (velocity) *velocity = v->velocity;
        return AUDIO_OK;
    }

    int32_t set_listener(const audio_vec& position, const audio_vec& velocity, const audio_vec& forward,
                         const audio_vec& up) override {
        // Stored even on a silent device, so `get_listener` returns what was set.
        listener_position_ = position;
        listener_velocity_ = velocity;
        listener_forward_ = forward;
        listener_up_ = up;
        apply_listener();
        return AUDIO_OK;
    }

    int32_t get_listener(audio_vec* position, audio_vec* velocity, audio_vec* forward, audio_vec* up) const override {
        if (position) *position = listener_position_;
        if (velocity) *velocity = listener_velocity_;
        if (forward) *forward = listener_forward_;
        if (up) *up = listener_up_;
        return AUDIO_OK;
    }

    int32_t set_3d_settings(float doppler_scale, float distance_factor, float rolloff_scale) override {
        bind();
        // Bad values are refused before anything is stored, so the former settings stay in force.
        if (doppler_scale < 0.0f || distance_factor <= 0.0f || rolloff_scale < 0.0f) return AUDIO_ERR_BAD_DATA;
        doppler_ = doppler_scale;
        distance_factor_ = distance_factor;
        rolloff_ = rolloff_scale;
        if (context_) {
            alDopplerFactor(doppler_);
            // Converts to game units per second: a factor of 2 units per metre gives 680.
            alSpeedOfSound(kSpeedOfSound * distance_factor_);
            // Roll-off is a setting of each source, so voices already holding a 3D sound are
            // changed here, while later ones pick up `rolloff_` in `play`.
            for (const Voice& v : voices_) {
                const Sound* s = find(v.sound);
                if (s && s->is_3d) alSourcef(v.source, AL_ROLLOFF_FACTOR, rolloff_);
            }
        }
        return AUDIO_OK;
    }

    int32_t get_3d_settings(float* doppler_scale, float* distance_factor, float* rolloff_scale) const override {
        if (doppler_scale) *doppler_scale = doppler_;
        if (distance_factor) *distance_factor = distance_factor_;
        if (rolloff_scale) *rolloff_scale = rolloff_;
        return AUDIO_OK;
    }

    // Has to be called regularly while streams play. It takes back the buffers OpenAL has
    // finished, refills and queues them again, then decides whether a stopped source ran dry or
    // has reached its end.
    int32_t update() override {
        bind();
        if (!context_) return AUDIO_OK;
        for (Voice& v : voices_) {
            if (!v.stream || !v.active) continue;
            Sound* s = find(v.sound);
            if (!s) {
                halt(v);
                continue;
            }
            ALint processed = 0;
            alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
            while (processed-- > 0) {
                ALuint b = 0;
                alSourceUnqueueBuffers(v.source, 1, &b);
                // At the end of the file the buffer is left out of the queue, which drains until
                // nothing is queued.
                if (fill(v, *s, b)) alSourceQueueBuffers(v.source, 1, &b);
            }
            ALint state = AL_STOPPED, queued = 0;
            // Read after the refill, so `queued` counts the new chunks and a source that ran dry
            // can be started again.
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
            if (state != AL_PLAYING) {
                if (queued > 0)
                    alSourcePlay(v.source);  // ran dry between updates: go on
                else
                    v.active = false;        // the end of the stream has been heard
            }
        }
        return AUDIO_OK;
    }

    bool render(int16_t* out, int frames) override {
        bind();
        if (!loopback_ || !device_) return false;
        // Looked up once and shared by the loopback devices.
        static auto render_samples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!render_samples) return false;
        // Streams are refilled between small slices, as a running game would.
        constexpr int kSlice = 1024;
        // 2500 frames are mixed as slices of 1024, 1024 and 452. The output moves on by two values
        // per frame because left and right are interleaved.
        for (int done = 0; done < frames; done += kSlice) {
            update();
            render_samples(device_, out + size_t(done) * 2, std::min(kSlice, frames - done));
        }
        return true;
    }

private:
    // Averages left and right. 8-bit WAV samples are unsigned, so 100 and 200 give 150 directly,
    // while 16-bit ones are put together from little-endian bytes. An incomplete frame at the end
    // is dropped by the division.
    static std::vector<uint8_t> downmix(const wav_info& wav) {
        std::vector<uint8_t> mono;
        size_t frames = wav.data_size / (wav.bits == 8 ? 2 : 4);
        if (wav.bits == 8) {
            mono.resize(frames);
            for (size_t i = 0; i < frames; ++i) mono[i] = uint8_t((wav.data[2 * i] + wav.data[2 * i + 1]) / 2);
        } else {
            mono.resize(frames * 2);
            for (size_t i = 0; i < frames; ++i) {
                const uint8_t* p = wav.data + 4 * i;
                int l = int16_t(p[0] | (p[1] << 8)), r = int16_t(p[2] | (p[3] << 8));
                // The sum is taken in int, so two samples near the 16-bit limit do not overflow
                // before the halving.
                int16_t m = int16_t((l + r) / 2);
                mono[2 * i] = uint8_t(m & 0xFF);
                mono[2 * i + 1] = uint8_t((m >> 8) & 0xFF);
            }
        }
        return mono;
    }

    audio_sound add(const Sound& s) {
        audio_sound id = ++next_sound_;
        // 0 means failure to callers, so it is skipped when the counter wraps.
        if (id == 0) id = ++next_sound_;
        sounds_[id] = s;
        return id;
    }

    // The pointer lasts until that sound is released; adding other sounds to an `unordered_map`
    // does not move it.
    Sound* find(audio_sound sound) {
        auto it = sounds_.find(sound);
        return it == sounds_.end() ? nullptr : &it->second;
    }
    const Sound* find(audio_sound sound) const {
        auto it = sounds_.find(sound);
        return it == sounds_.end() ? nullptr : &it->second;
    }

    // Several devices may live at once (tests); OpenAL acts on the current context.
    void bind() const {
        if (context_ && alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    }

    audio_channel handle_of(const Voice& v) const {
        // Voice index 4 in generation 3 gives (3 << 8) | 5 = 0x305. The + 1 keeps a handle from
        // being 0.
        return (v.generation << 8) | uint32_t((&v - voices_.data()) + 1);
    }

    Voice* voice(audio_channel channel) {
        return const_cast<Voice*>(static_cast<const OpenAlDevice*>(this)->voice(channel));
    }
    // Undoes `handle_of` and returns null for index 0, an index past the voices, a voice whose
    // sound was released or an older generation. The setters and getters rely on this check to
    // refuse stale handles.
    const Voice* voice(audio_channel channel) const {
        uint32_t index = channel & 0xFF;
        if (index == 0 || index > voices_.size()) return nullptr;
        const Voice& v = voices_[index - 1];
        if (v.sound == 0 || v.generation != (channel >> 8)) return nullptr;
        return &v;
    }

    // A sound that has played out still sits in its voice, so the source's state, or `active` for
    // a stream, decides whether the voice can be taken.
    bool voice_busy(const Voice& v) const {
        if (v.sound == 0 || !v.source) return false;
        if (v.stream) return v.active;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    // A free voice, else the one started longest ago.
    Voice* pick_voice() {
        Voice* oldest = nullptr;
        for (Voice& v : voices_) {
            if (!v.source) continue;
            if (!voice_busy(v)) return &v;
            // `started` is a running play count, not a time, so the smallest value marks the
            // earliest start.
            if (!oldest || v.started < oldest->started) oldest = &v;
        }
        return oldest;
    }

    // Silences the voice but leaves `sound` and the generation alone, so its handle can still be
    // queried. Detaching the buffer also lets the source switch between a single sample and a
    // stream's queue.
    void halt(Voice& v) {
        if (v.source && context_) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);  // also empties a stream's queue
        }
        v.active = false;
        if (v.stream) {
            // The link is cleared only while it still names this voice, so halting an old voice
            // cannot cut off the one now reading the stream.
            if (Sound* s = find(v.sound); s && s->voice == uint32_t(&v - voices_.data()) + 1) s->voice = 0;
        }
    }

    // Decodes the next chunk of the stream into buffer b; false at its end.
    bool fill(Voice& v, Sound& s, ALuint b) {
        if (v.eof) return false;
        // Two bytes per 16-bit sample: a stereo chunk takes 8192 * 2 * 2 = 32768 bytes. `ov_read`
        // usually returns less than was asked for, hence the loop.
        std::vector<char> pcm(size_t(kStreamChunkFrames) * size_t(s.channels) * 2);
        size_t have = 0;
        int holes = 0;
        while (have < pcm.size()) {
            int section = 0;
            long n = ov_read(s.ogg, pcm.data() + have, int(pcm.size() - have), 0, 2, 1, &section);
            // A hole is a gap in the stream's data and decoding can go on after it. Up to seven
            // are skipped per chunk; the eighth ends the stream.
            if (n == OV_HOLE && ++holes < 8) continue;
            if (n <= 0) {
                // The end, or data that cannot be decoded. A loop starts over
                // at every end, also one met at the start of a chunk, unless
                // nothing was decoded since the last start: a file without
                // sound must not spin.
                if (v.loop && n == 0 && v.decoded_since_rewind && ov_pcm_seek(s.ogg, 0) == 0) {
                    // Reset so that the file must yield sound again before the next rewind. A
                    // looping file of 3000 frames fills one chunk with 3000 + 3000 + 2192 frames,
                    // without a gap at the seams.
                    v.decoded_since_rewind = false;
                    continue;
                }
                v.eof = true;
                break;
            }
            have += size_t(n);
            v.decoded_since_rewind = true;
        }
        // A partly filled last chunk is still queued; false is returned just when nothing was
        // decoded.
        if (have == 0) return false;
        alBufferData(b, s.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(), ALsizei(have), s.rate);
        return true;
    }

    void apply_position(const Voice& v, const Sound& s) {
        if (!context_ || !v.source) return;
        if (s.is_3d) {
            alSource3f(v.source, AL_POSITION, v.position.x, v.position.y, al_z(v.position.z));
            alSource3f(v.source, AL_VELOCITY, v.velocity.x, v.velocity.y, al_z(v.velocity.z));
        } else {
            // Panning a 2D sound: a point on the unit circle in front of the listener.
            float pan = v.pan;
            // OpenAL looks along negative z, so a pan of 0.6 lands at (0.6, 0, -0.8). Staying on
            // the unit circle keeps the distance at 1 for any pan.
            alSource3f(v.source, AL_POSITION, pan, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - pan * pan)));
            alSource3f(v.source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        }
    }

    void apply_listener() {
        // Also reached from the constructor, which hands OpenAL the default listener set in the
        // fields below.
        bind();
        if (!context_) return;
        const audio_vec &p = listener_position_, &vel = listener_velocity_, &f = listener_forward_,
                        &u = listener_up_;
        alListener3f(AL_POSITION, p.x, p.y, al_z(p.z));
        alListener3f(AL_VELOCITY, vel.x, vel.y, al_z(vel.z));
        // OpenAL takes the forward vector first and the up vector after it, in one array of six.
        ALfloat orientation[6] = {f.x, f.y, al_z(f.z), u.x, u.y, al_z(u.z)};
        alListenerfv(AL_ORIENTATION, orientation);
    }

    // The device owns both handles and closes them in its destructor; on a silent device both are
    // null.
    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    // Sized once in the constructor. Channel handles and `Sound::voice` store positions in it, so
    // its order and size must not change afterwards.
    std::vector<Voice> voices_;
    std::unordered_map<audio_sound, Sound> sounds_;
    audio_sound next_sound_ = 0;
    uint64_t play_count_ = 0;
    float doppler_ = 1.0f, distance_factor_ = 1.0f, rolloff_ = 1.0f;
    audio_vec listener_position_, listener_velocity_;
    audio_vec listener_forward_{0.0f, 0.0f, 1.0f};
    audio_vec listener_up_{0.0f, 1.0f, 0.0f};
};

// Builds the zero-terminated list of key and value pairs that OpenAL expects. `extra` goes in
// front, so it must hold whole pairs and no closing 0 of its own.
std::vector<ALCint> context_attributes(const audio_options& options, std::initializer_list<ALCint> extra) {
    std::vector<ALCint> attrs(extra);
    attrs.insert(attrs.end(), {ALC_MONO_SOURCES, options.max_channels, ALC_STEREO_SOURCES, options.max_channels,
                               ALC_HRTF_SOFT, ALC_FALSE, 0});
    return attrs;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(const audio_options& options) {
    ALCdevice* device = alcOpenDevice(options.device_name.empty() ? nullptr : options.device_name.c_str());
    // Failure here, or at the context below, still gives the caller a usable silent device, unlike
    // `open_loopback`, which returns null.
    if (!device) return open_null();
    std::vector<ALCint> attrs = context_attributes(options, {});
    ALCcontext* context = alcCreateContext(device, attrs.data());
    if (!context) {
        alcCloseDevice(device);
        return open_null();
    }
    return std::make_unique<OpenAlDevice>(device, context, false, options.max_channels);
}

std::unique_ptr<AudioDevice> AudioDevice::open_loopback(int rate, const audio_options& options) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open_loop =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open_loop) return nullptr;
    ALCdevice* device = open_loop(nullptr);
    if (!device) return nullptr;
    // The format has to match `render`, which hands OpenAL an int16_t buffer with two channels per
    // frame.
    std::vector<ALCint> attrs = context_attributes(
        options, {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, rate});
    ALCcontext* context = alcCreateContext(device, attrs.data());
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlDevice>(device, context, true, options.max_channels);
}

std::unique_ptr<AudioDevice> AudioDevice::open_null() {
    // The same class without a context: sounds can be added and their distances set, while `play`
    // answers `AUDIO_ERR_NO_DEVICE`, so no channel handle is ever given out.
    return std::make_unique<OpenAlDevice>(nullptr, nullptr, false, 100);
}

}  // namespace platform
