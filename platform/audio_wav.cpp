/*
 * Walks the chunks of a RIFF WAVE image and returns a view of its first data chunk, copying no
 * samples. The fmt chunk must come first, as the data checks need its values. The result points
 * into the caller's buffer, which must outlive it.
 */
#include "platform/audio_wav.h"

#include <cstring>

namespace platform {
namespace {

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

bool wav_parse(const uint8_t* bytes, size_t size, wav_info* info) {
    *info = wav_info{};
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    bool have_format = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = bytes + pos;
        uint32_t length = le32(chunk + 4);
        size_t body = pos + 8;
        size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || available < 16) return false;
            uint16_t format = le16(chunk + 8);
            if (format != kFormatPcm && format != kFormatExtensible) return false;
            info->channels = le16(chunk + 10);
            // A stored rate above 0x7FFFFFFF turns negative here and is refused by the range check
            // at the data chunk.
            info->rate = int(le32(chunk + 12));
            info->bits = le16(chunk + 22);
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!have_format) return false;
            if (info->channels < 1 || info->channels > 2 || (info->bits != 8 && info->bits != 16) ||
                info->rate <= 0 || info->rate > 384000)
                return false;
            if (length > available) return false;  // truncated file
            size_t data_size = length;
            size_t frame = size_t(info->channels) * size_t(info->bits / 8);
            // Drops a partial last frame: 16-bit stereo has 4-byte frames, so 4099 bytes become
            // 4096.
            data_size -= data_size % frame;
            if (data_size == 0) return false;
            info->data = body + bytes;
            info->data_size = data_size;
            return true;
        }
        if (length > available) return false;
        // Chunks start at even offsets: a 5-byte body is followed by a pad byte that its length
        // leaves out.
        pos = body + length + (length & 1);
    }
    return false;
}

}  // namespace platform
