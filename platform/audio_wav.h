// Reader of RIFF WAVE sound files held in memory: the format chunk and the
// sample data, checked against the buffer's bounds.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

struct wav_info {
    int channels = 0;         // 1 or 2
    int rate = 0;             // frames per second
    int bits = 0;             // 8 (unsigned) or 16 (signed little-endian)
    const uint8_t* data = nullptr;  // inside the parsed buffer
    size_t data_size = 0;     // whole frames only
};

// False for anything but uncompressed PCM of 8 or 16 bits, 1 or 2 channels,
// and for a file cut short of its data chunk.
bool wav_parse(const uint8_t* bytes, size_t size, wav_info* info);

}  // namespace platform
