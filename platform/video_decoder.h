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

    int width() const;
    int height() const;
    // Frames per second as the file states it (0 when it does not).
    double frame_rate() const;
    // The next picture; false at the end of the video or on a decoding error.
    bool next_frame(video_frame* frame);

private:
    struct State;
    explicit VideoDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
