// DDS texture files: header parsing and decoding of the block-compressed
// (DXT1-5) and plain RGB formats into 8-bit RGBA, for the GL texture path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How the pixels of a DDS file are stored.
enum class DdsFormat {
    unknown,
    dxt1, dxt2, dxt3, dxt4, dxt5,   // 4x4 blocks of 8 (DXT1) or 16 bytes
    a8r8g8b8, x8r8g8b8, r8g8b8,      // plain, bytes in memory order B, G, R (, A)
    r5g6b5, a1r5g5b5, x1r5g5b5, a4r4g4b4,
};

// One mip level (of one volume slice set) inside the file's bytes.
struct DdsLevel {
    int width = 0, height = 0, depth = 1;
    size_t offset = 0;  // into the file
    size_t size = 0;    // bytes of this level, all depth slices
};

struct DdsImage {
    DdsFormat format = DdsFormat::unknown;
    int width = 0, height = 0, depth = 1;  // depth > 1 for volume textures
    bool is_volume = false;
    bool is_cube = false;
    std::vector<DdsLevel> levels;          // level 0 first; every level lies within the file
};

// Parses the header and lays out the mip chain. A wrong magic, a header size
// other than 124, an unsupported pixel format, a zero or oversized dimension,
// or level data that runs past the end of the file gives false and a reason;
// only the levels that lie wholly inside the file are counted, and at least
// level 0 must.
bool dds_parse(const uint8_t* data, size_t size, DdsImage& out, std::string* reason = nullptr);

// Bytes one level of the format takes (all slices).
size_t dds_level_size(DdsFormat format, int width, int height, int depth);

// Decodes one level to RGBA8, rows top to bottom, slices one after another.
// DXT2 and DXT4 carry premultiplied colour, which is divided back out.
std::vector<uint8_t> dds_decode_rgba(const uint8_t* data, size_t size, DdsFormat format,
                                     int width, int height, int depth = 1);

bool dds_is_compressed(DdsFormat format);
// The game's Direct3D format code of a DDS format (FourCC for the DXT kinds).
int dds_format_code(DdsFormat format);

}  // namespace platform
