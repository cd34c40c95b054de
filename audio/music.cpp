/*
 * Builds a shuffled list of .ogg paths and keeps one stream running through it. music_start fills
 * music_files and draws music_order, a permutation of indexes into it; music_position points into
 * that order. music_update has to be called repeatedly: it opens the first track, then moves on
 * whenever the current stream is no longer playing, wrapping at the end. Skipping stops the stream
 * and leaves the step to music_update.
 */
#include "audio/music.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "audio/seams.h"
#include "audio/snd_device.h"
#include "platform/paths.h"
#include "shell/debug_log.h"

int32_t music_on = 0;
std::vector<std::string> music_files;
std::vector<int32_t> music_order;
int32_t music_position = 0;
sndBuffer* music_stream = nullptr;

namespace {

constexpr const char* kFirstTrack = "TRIAL BY FIRE.OGG";

// A random index not yet in the order; the caller guarantees one is left.
int32_t music_random_index(int32_t count) {
    // Draws until it hits an unused index: with count 3 and order {2, 0} only 1 is accepted. A
    // count of 0 would divide by zero, and a full order would loop forever.
    for (;;) {
        int32_t k = audio_rand() % count;
        if (std::find(music_order.begin(), music_order.end(), k) == music_order.end()) return k;
    }
}

void music_open_track() {
    delete music_stream;
    music_stream = nullptr;
    if (!sound_device) return;
    const std::string& path = music_files[size_t(music_order[size_t(music_position)])];
    music_stream = sound_device->LoadSound(path.c_str(), sndDevice::kStream);
    if (!music_stream) return;
    music_stream->Play(false);
    // Play assigns the channel that SetVolume acts on, so the volume comes second.
    music_stream->SetVolume(1.0f);
}

}  // namespace

void music_start() {
    music_files.clear();
    music_order.clear();
    std::string game_dir = audio_seams.game_directory ? audio_seams.game_directory() : ".";
    std::string wanted = platform::path_from_game(game_dir + "\\audio\\music");
    auto folder = platform::path_find_nocase(wanted);
    if (!folder) {
        debug_log_printf("music: no music folder %s\n", wanted.c_str());
        return;
    }
    std::error_code error;
    std::filesystem::directory_iterator it(*folder, error), end;
    if (error) {
        debug_log_printf("music: cannot list %s: %s\n", folder->c_str(), error.message().c_str());
        return;
    }
    for (; it != end; it.increment(error)) {
        if (error) {
            debug_log_printf("music: listing %s failed: %s\n", folder->c_str(), error.message().c_str());
            break;
        }
        std::string name = it->path().filename().string();
        // The length test comes first because size() - 4 would wrap round for a shorter name.
        if (name.size() < 4 || !platform::iequals(std::string_view(name).substr(name.size() - 4), ".ogg")) continue;
        if (!it->is_regular_file(error)) continue;
        music_files.push_back(*folder + "/" + name);
    }
    int32_t count = int32_t(music_files.size());
    for (int32_t i = 0; i < count; ++i) {
        // Each pass adds one index, so a free one remains here. Draws 2, 0, 1 with the opening
        // track at index 0 give the order 0, 2, 1.
        int32_t k = music_random_index(count);
        // A case-sensitive test on the whole path, as the music folder has always been named.
        if (music_files[size_t(k)].find(kFirstTrack) != std::string::npos)
            music_order.insert(music_order.begin(), k);
        else
            music_order.push_back(k);
    }
}

int music_update() {
    if (!music_on) return 0;
    if (!music_stream) {
        if (music_order.empty()) return 1;
        music_position = 0;
        music_open_track();
        return 0;
    }
    if (music_stream->IsPlaying()) return 0;
    if (music_order.empty()) return 1;
    music_position = (music_position + 1) % int32_t(music_order.size());
    music_open_track();
    return 0;
}

void music_play() {
    music_update();
    if (music_stream && music_on) {
        music_stream->Play(false);
        music_stream->SetVolume(1.0f);
    }
}

void music_stop() {
    if (music_stream && music_on) {
        // This may replace the stream with the following track, hence the second null test.
        music_update();
        if (music_stream) music_stream->Stop();
    }
}

void music_next() {
    if (music_stream) music_stream->Stop();
    music_update();
}

void music_previous() {
    if (!music_stream) return;
    music_stream->Stop();
    // music_update adds one when it finds the stream stopped, so two back gives the previous
    // track: of 5 tracks, position 0 becomes -2, then 3, and the update makes it 4.
    music_position -= 2;
    if (music_position < 0) music_position += int32_t(music_order.size());
}

int music_mute() {
    if (!music_stream || !music_on) return 1;
    music_stream->SetVolume(0.0f);
    return 0;
}

int music_restore_volume() {
    if (!music_stream || !music_on) return 1;
    music_stream->SetVolume(1.0f);
    return 0;
}
