// Decodes the pictures of a video file (AVI, ASF/WMV and whatever else the
// codec library knows) one frame at a time into RGBA, with each frame's time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class video_open_result { ok, not_found, unreadable, no_video_stream, no_decoder };

struct video_frame {
    int width = 0;
    int height = 0;
    int64_t time_ms = 0;         // when the frame is due, from the start of the video
    std::vector<uint8_t> rgba;   // width * height * 4 bytes, top row first
};

class VideoDecoder {
public:
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file and its first video stream.
    static std::unique_ptr<VideoDecoder> open(const std::string& path, video_open_result* result);
    // Opens a video held in memory (read through the game's file layer) with
    // only the named demuxers allowed ("avi") and only the file protocol for
    // anything a demuxer would open beside it: no playlist reaches elsewhere.
    static std::unique_ptr<VideoDecoder> open_bytes(std::vector<uint8_t> bytes, const char* formats,
                                                    video_open_result* result);

    int width() const;
    int height() const;
    // Frames per second as the file states it (0 when it does not).
    double frame_rate() const;
    // The next picture; false at the end of the video or on a decoding error.
    bool next_frame(video_frame* frame);
    // Frames in the stream as the file states them (0 when it does not).
    int64_t frame_count() const;
    // Bits per pixel of the stream's own pictures (24 for BGR24, 16 for RGB565, ...).
    int source_bits_per_pixel() const;
    // Back to the first frame; false when the stream cannot seek.
    bool rewind();

private:
public:
    struct State;

private:
    explicit VideoDecoder(std::unique_ptr<State> state);
    static std::unique_ptr<VideoDecoder> finish_open(std::unique_ptr<State> s, video_open_result* result);
    std::unique_ptr<State> state_;
};

}  // namespace platform
