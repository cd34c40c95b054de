/*
 * Builds whole DDS, TGA and BMP images in memory, plus the pixel data that goes into them. The
 * multi-byte header fields go through two little-endian writers, so the bytes are the same
 * whatever the host's byte order. Nothing checks that the pixel data fits the sizes given: the TGA
 * and BMP writers read width * height * 4 bytes, top row first, and the DDS writer appends its
 * data as it is.
 */
#include "tests/support/image_files.h"

namespace test_support {
namespace {
// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i) & 0xff));
}
void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}
}  // namespace

std::string dds_file(const DdsSpec& spec) {
    std::string s = "DDS ";
    // Caps, height, width and pixel format are set for every texture; the mip count and depth bits
    // only when there is more than one level or slice.
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;
    if (spec.mip_count > 1) flags |= 0x20000;
    if (spec.depth > 1) flags |= 0x800000;
    put32(s, 124);
    put32(s, flags);
    put32(s, uint32_t(spec.height));
    put32(s, uint32_t(spec.width));
    put32(s, 0);  // pitch or linear size
    put32(s, uint32_t(spec.depth > 1 ? spec.depth : 0));
    put32(s, uint32_t(spec.mip_count));
    for (int i = 0; i < 11; ++i) put32(s, 0);
    put32(s, 32);  // pixel format size
    if (!spec.fourcc.empty()) {
        put32(s, 0x4);
        // The code must have four characters: a shorter one is not padded and would shift all that
        // follows. With four, the header is 31 words, the 124 bytes announced above, and the data
        // starts at byte 128 after the magic.
        s += spec.fourcc.substr(0, 4);
        for (int i = 0; i < 5; ++i) put32(s, 0);
    } else {
        put32(s, 0x40 | (spec.a_mask ? 0x1 : 0));
        put32(s, 0);
        put32(s, spec.bits);
        put32(s, spec.r_mask);
        put32(s, spec.g_mask);
        put32(s, spec.b_mask);
        put32(s, spec.a_mask);
    }
    put32(s, 0x1000 | (spec.mip_count > 1 ? 0x400008 : 0));
    put32(s, spec.depth > 1 ? 0x200000 : 0);
    for (int i = 0; i < 3; ++i) put32(s, 0);
    s.append(spec.data.begin(), spec.data.end());
    return s;
}

// The order of the two colours matters: in DXT1, c0 > c1 as numbers gives four opaque colours,
// otherwise three and a transparent one. The lowest two bits of indices belong to the block's top
// left texel.
std::vector<uint8_t> dxt1_block(uint16_t c0, uint16_t c1, uint32_t indices) {
    return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), uint8_t(indices),
            uint8_t(indices >> 8), uint8_t(indices >> 16), uint8_t(indices >> 24)};
}

std::string tga_file(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string s;
    s += char(0);  // id length
    s += char(0);  // no colour map
    s += char(2);  // uncompressed true colour
    s.append(5, '\0');
    put16(s, 0);
    put16(s, 0);
    put16(s, uint16_t(width));
    put16(s, uint16_t(height));
    s += char(32);
    s += char(8);  // 8 alpha bits, bottom-up
    // The descriptor's bottom-up order means the last row of the input goes first, each pixel as
    // blue, green, red, alpha.
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            s += char(p[2]);
            s += char(p[1]);
            s += char(p[0]);
            s += char(p[3]);
        }
    return s;
}

std::string bmp_file(int width, int height, const std::vector<uint8_t>& rgba) {
    // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and are stored in 12,
    // while 4 pixels take 12 and need no padding.
    const int row = (width * 3 + 3) & ~3;
    std::string s = "BM";
    put32(s, uint32_t(54 + row * height));
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, uint32_t(width));
    // A positive height marks the rows as bottom-up, which the loop below follows.
    put32(s, uint32_t(height));
    put16(s, 1);
    put16(s, 24);
    put32(s, 0);
    put32(s, uint32_t(row * height));
    for (int i = 0; i < 4; ++i) put32(s, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            s += char(p[2]);
            s += char(p[1]);
            s += char(p[0]);
        }
        s.append(size_t(row - width * 3), '\0');
    }
    return s;
}

// Red is the top byte: 0x11223344 fills each pixel with 11 22 33 44, the order the TGA and BMP
// writers read.
std::vector<uint8_t> solid_rgba(int width, int height, uint32_t rgba) {
    std::vector<uint8_t> out(size_t(width) * height * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        out[i] = uint8_t(rgba >> 24);
        out[i + 1] = uint8_t(rgba >> 16);
        out[i + 2] = uint8_t(rgba >> 8);
        out[i + 3] = uint8_t(rgba);
    }
    return out;
}

}  // namespace test_support
