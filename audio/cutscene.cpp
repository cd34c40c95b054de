/*
 * Plays one video in a loop that blocks the caller until the video ends or is stopped.
 * play_cutscene resets the shared state, and play opens the decoder and presents each picture when
 * its time has come. cutscene_stop and cutscene_window_resized act on that same state while the
 * loop pumps messages, so the pump must run on every round. The state is reset again afterwards,
 * which turns later calls to both into no-ops.
 */
#include "audio/cutscene.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/video_decoder.h"
#include "shell/debug_log.h"

namespace {

constexpr int kShownWidth = 640;
constexpr int kShownHeight = 480;
// Longest single wait between two message pumps, so that a stop or a resize is noticed soon even
// when the next picture is far off.
constexpr uint32_t kPollMs = 100;

// One video at a time.
struct cutscene_state {
    bool open = false;
    bool playing = false;
    bool skipped = false;
    int video_width = 0;
    int video_height = 0;
    int x = 0;
    int y = 0;
    cutscene_window* window = nullptr;
};
cutscene_state cutscene;

void cutscene_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void cutscene_error(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    debug_log_printf("cutscene: %s", text);
    platform::message_box("PlayCutscene Error", text);
}

int32_t play(const char* path, cutscene_window* window) {
    platform::video_open_result opened;
    std::unique_ptr<platform::VideoDecoder> video = platform::VideoDecoder::open(platform::path_resolve(path), &opened);
    if (opened == platform::video_open_result::no_video_stream) {
        cutscene_error("Failed(0x%08lx) to set message drain for %s.\r\n\r\nThis sample is designed to play videos, "
                       "but the file selected has no video component.",
                       static_cast<unsigned long>(uint32_t(kCutsceneNoVideo)), path);
        return kCutsceneNoVideo;
    }
    if (!video) {
        // Apart from a missing file, every reason for having no decoder is reported as
        // unsupported.
        int32_t code = opened == platform::video_open_result::not_found ? kCutsceneNotFound : kCutsceneUnsupported;
        cutscene_error("Failed(0x%08lx) in RenderFile(%s)!\r\n", static_cast<unsigned long>(uint32_t(code)), path);
        return code;
    }
    cutscene.open = true;
    cutscene.video_width = video->width();
    cutscene.video_height = video->height();
    // Needs the open flag and the video's size, so it comes after both. If the window cannot give
    // its client area, the corner stays at 0, 0.
    cutscene_resize(window);

    cutscene.playing = true;
    uint32_t start = platform::now_ms();
    platform::video_frame frame;
    // True while a decoded picture waits for its time; the decoder is not asked for another until
    // it has been shown.
    bool pending = false;
    while (cutscene.playing) {
        if (!pending) {
            pending = video->next_frame(&frame);
            if (!pending) {
                cutscene.playing = false;  // complete
                break;
            }
        }
        // Time runs from the start of playback and not from the previous picture, so delays do not
        // add up. Pictures that are late are shown one per round without waiting.
        uint32_t elapsed = platform::now_ms() - start;
        if (int64_t(elapsed) >= frame.time_ms) {
            window->present(frame.rgba.data(), frame.width, frame.height, cutscene.x, cutscene.y, kShownWidth,
                            kShownHeight);
            pending = false;
        } else {
            // A picture due at 500 ms with 200 ms elapsed has 300 ms left: the loop waits 100 ms
            // at a time and pumps messages in between.
            window->wait_ms(std::min<uint32_t>(uint32_t(frame.time_ms - elapsed), kPollMs));
        }
        window->pump_messages();
    }
    return 0;
}

}  // namespace

void cutscene_window::wait_ms(uint32_t ms) { platform::sleep_ms(ms); }

int32_t play_cutscene(const char* path, cutscene_window* parent) {
    if (!path) return kCutsceneNoPath;
    if (!parent) {
        debug_log_printf("cutscene: no window to show %s\n", path);
        return kCutsceneNoWindow;
    }
    cutscene = cutscene_state{};
    cutscene.window = parent;
    int32_t result = play(path, parent);
    // Stopping also makes play return 0, so the skipped flag is what tells the two endings apart.
    if (result == 0 && cutscene.skipped) result = 1;
    // Drops the window pointer, so that the player does not keep a window that may be gone later.
    cutscene = cutscene_state{};
    return result;
}

void cutscene_stop() {
    // Before the decoder has opened there is nothing to stop, and the request is not remembered.
    if (!cutscene.open) return;
    cutscene.playing = false;
    cutscene.skipped = true;
}

void cutscene_resize(cutscene_window* window) {
    int width = 0, height = 0;
    if (!cutscene.open || !window || !window->client_size(&width, &height)) return;
    cutscene.x = (width - cutscene.video_width) / 2;
    cutscene.y = (height - cutscene.video_height) / 2;
}

void cutscene_window_resized() { cutscene_resize(cutscene.window); }
