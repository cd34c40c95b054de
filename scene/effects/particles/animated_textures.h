// Animated surface textures for models: a video's frames decoded into an
// existing texture, and a numbered series of images held as separate
// textures. Both are opened only through the game's file layer by a bare
// name; a video is demuxed as AVI alone, so no playlist reaches other files.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class VideoDecoder;
}

// A bare data-file name: no folder separators, drive or parent steps.
bool safe_media_name(const std::string& name);

class kvAviTexture {
public:
    kvAviTexture();
    ~kvAviTexture();
    kvAviTexture(const kvAviTexture&) = delete;
    kvAviTexture& operator=(const kvAviTexture&) = delete;

    // 0 on success; 1 no stream, 2 no decoder, 3 no stream information, 4 no first frame.
    int Open(const char* name);
    void Close();
    // 0 on success (or past the end without loop); 1 not open, 2 no frame, 3 no lock, 4 no texture.
    int CopyFrame(int texture, unsigned frame, bool loop);
    int64_t Length() const { return length; }

    int32_t width = 0, height = 0;
    int32_t isOpen = 0;
    int32_t pixelFormat = 21;
    std::string name;

private:
    bool decode(unsigned frame);
    std::unique_ptr<platform::VideoDecoder> decoder;
    std::vector<uint8_t> rgba;  // the last decoded frame, top row first
    int64_t length = 0;
    int64_t next_index = 0;     // index of the frame the decoder gives next
};

// Writes an RGBA picture (top row first) into a locked texture of the format
// (20 R8G8B8, 21/22 A8R8G8B8/X8R8G8B8, 23 R5G6B5) row by row at its pitch.
// False for a format it does not write.
bool write_video_pixels(const uint8_t* rgba, int width, int height, uint8_t* dst, int pitch, int format);

class kvImageSequence {
public:
    kvImageSequence() = default;
    ~kvImageSequence() { Free(); }
    kvImageSequence(const kvImageSequence&) = delete;
    kvImageSequence& operator=(const kvImageSequence&) = delete;

    // 0 when the first image was found (however many followed), 1 when none.
    int Load(const char* baseName, int count);
    void Free();
    int GetFrame(unsigned index, bool loop) const;
    int FrameCount() const { return frameCount; }

    std::vector<int> frames;
    int32_t frameCount = 0;
};
