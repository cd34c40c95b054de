// DDS reader: the header is read field by field, every level is checked to lie
// inside the file before anyone looks at its bytes.
#include "platform/image_dds.h"

#include <algorithm>

namespace platform {
namespace {

constexpr size_t kHeaderBytes = 128;  // magic + 124-byte header
// These limits let dimensions fit an int and keep level sizes far from overflow in a 64-bit
// size_t: 16384 * 16384 * 2048 texels of 4 bytes are 2^41 bytes.
constexpr int kMaxDimension = 16384;
constexpr int kMaxDepth = 2048;

constexpr uint32_t kFlagMipCount = 0x20000;
constexpr uint32_t kFlagDepth = 0x800000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kCaps2Cube = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;

// Reading byte by byte works at any alignment and on any host byte order.
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The first character lands in the lowest byte, matching le32, so codes compare directly with file
// data: DXT1 is 0x31545844.
constexpr uint32_t fourcc(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

bool fail(std::string* reason, const char* text) {
    if (reason) *reason = text;
    return false;
}

// A four-character code takes precedence over the colour masks. Without one, bit count and masks
// must match a known layout exactly; other channel orders are unknown. The alpha mask counts as 0
// unless its flag is set, which selects the x variants.
DdsFormat format_from_pixel_format(const uint8_t* pf) {
    const uint32_t flags = le32(pf + 4);
    if (flags & kPfFourCC) {
        switch (le32(pf + 8)) {
        case fourcc('D', 'X', 'T', '1'): return DdsFormat::dxt1;
        case fourcc('D', 'X', 'T', '2'): return DdsFormat::dxt2;
        case fourcc('D', 'X', 'T', '3'): return DdsFormat::dxt3;
        case fourcc('D', 'X', 'T', '4'): return DdsFormat::dxt4;
        case fourcc('D', 'X', 'T', '5'): return DdsFormat::dxt5;
        default: return DdsFormat::unknown;
        }
    }
    if (!(flags & kPfRgb)) return DdsFormat::unknown;
    const uint32_t bits = le32(pf + 12), r = le32(pf + 16), g = le32(pf + 20), b = le32(pf + 24),
                   a = (flags & kPfAlphaPixels) ? le32(pf + 28) : 0;
    if (bits == 32 && r == 0xff0000 && g == 0xff00 && b == 0xff)
        return a == 0xff000000u ? DdsFormat::a8r8g8b8 : DdsFormat::x8r8g8b8;
    if (bits == 24 && r == 0xff0000 && g == 0xff00 && b == 0xff) return DdsFormat::r8g8b8;
    if (bits == 16 && r == 0xf800 && g == 0x7e0 && b == 0x1f) return DdsFormat::r5g6b5;
    if (bits == 16 && r == 0x7c00 && g == 0x3e0 && b == 0x1f)
        return a == 0x8000 ? DdsFormat::a1r5g5b5 : DdsFormat::x1r5g5b5;
    if (bits == 16 && r == 0xf00 && g == 0xf0 && b == 0xf) return DdsFormat::a4r4g4b4;
    return DdsFormat::unknown;
}

// The default stands for the 16-bit formats only. Both callers deal with unknown and compressed
// formats before they get here.
int bytes_per_pixel(DdsFormat f) {
    switch (f) {
    case DdsFormat::a8r8g8b8: case DdsFormat::x8r8g8b8: return 4;
    case DdsFormat::r8g8b8: return 3;
    default: return 2;
    }
}

// 5-6-5 colour to 8-bit channels.
void expand565(uint16_t v, uint8_t* rgb) {
    const int r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
    // Repeating the top bits in the low ones spreads the values over the full range: 31 becomes
    // 248 | 7 = 255, and 0 stays 0.
    rgb[0] = uint8_t(r << 3 | r >> 2);
    rgb[1] = uint8_t(g << 2 | g >> 4);
    rgb[2] = uint8_t(b << 3 | b >> 2);
}

// Colour part of a block: 16 RGBA texels; alpha 255 except DXT1's transparent index.
void decode_colour_block(const uint8_t* block, bool dxt1, uint8_t out[16][4]) {
    const uint16_t c0 = le16(block), c1 = le16(block + 2);
    uint8_t pal[4][4];
    expand565(c0, pal[0]);
    expand565(c1, pal[1]);
    pal[0][3] = pal[1][3] = 255;
    // The order of the two end colours selects the palette. With c0 > c1, or in any format but
    // DXT1, two blends lie at the thirds: ends of 255 and 0 give 170 and 85. Otherwise index 2 is
    // the midpoint, 127, and index 3 is transparent black.
    if (c0 > c1 || !dxt1) {
        for (int i = 0; i < 3; ++i) {
            pal[2][i] = uint8_t((2 * pal[0][i] + pal[1][i]) / 3);
            pal[3][i] = uint8_t((pal[0][i] + 2 * pal[1][i]) / 3);
        }
        pal[2][3] = pal[3][3] = 255;
    } else {
        for (int i = 0; i < 3; ++i) pal[2][i] = uint8_t((pal[0][i] + pal[1][i]) / 2);
        pal[2][3] = 255;
        pal[3][0] = pal[3][1] = pal[3][2] = pal[3][3] = 0;
    }
    // Two bits per texel, row by row, with texel 0 in the lowest bits.
    const uint32_t bits = le32(block + 4);
    for (int t = 0; t < 16; ++t) std::copy_n(pal[bits >> (2 * t) & 3], 4, out[t]);
}

// Replaces the 255 left by decode_colour_block, so it must run after it. Each byte holds two
// texels, low nibble first, and 17 scales 15 to exactly 255.
void decode_explicit_alpha(const uint8_t* block, uint8_t out[16][4]) {
    for (int t = 0; t < 16; ++t) {
        const int nibble = block[t / 2] >> ((t & 1) * 4) & 15;
        out[t][3] = uint8_t(nibble * 17);
    }
}

// Also overwrites the alpha from the colour step. If a0 > a1, six values lie between the ends: 70
// and 0 give 60, 50, 40, 30, 20, 10. Otherwise there are four, and the last two entries are fixed
// at 0 and 255: 0 and 50 give 10, 20, 30, 40.
void decode_interpolated_alpha(const uint8_t* block, uint8_t out[16][4]) {
    const int a0 = block[0], a1 = block[1];
    int pal[8] = {a0, a1};
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) pal[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i < 5; ++i) pal[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        pal[6] = 0;
        pal[7] = 255;
    }
    // The 3-bit indexes cross byte borders (texel 2 uses bits 6 to 8), so all 48 bits are gathered
    // before any is taken out.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int t = 0; t < 16; ++t) out[t][3] = uint8_t(pal[bits >> (3 * t) & 7]);
}

// Divides the colour by its alpha: 64 at alpha 128 becomes 127. The clamp catches colours above
// their alpha, such as 200 at 128, which would give 398. Alpha 0 has no inverse, so that texel
// keeps its colour.
void unpremultiply(uint8_t* texel) {
    const int a = texel[3];
    if (a == 0) return;
    for (int i = 0; i < 3; ++i) texel[i] = uint8_t(std::min(255, texel[i] * 255 / a));
}

}  // namespace

bool dds_is_compressed(DdsFormat f) {
    return f == DdsFormat::dxt1 || f == DdsFormat::dxt2 || f == DdsFormat::dxt3 ||
           f == DdsFormat::dxt4 || f == DdsFormat::dxt5;
}

// Compressed formats return the same four-character code the file stores, the others a small fixed
// number, and an unknown format 0.
int dds_format_code(DdsFormat f) {
    switch (f) {
    case DdsFormat::dxt1: return int(fourcc('D', 'X', 'T', '1'));
    case DdsFormat::dxt2: return int(fourcc('D', 'X', 'T', '2'));
    case DdsFormat::dxt3: return int(fourcc('D', 'X', 'T', '3'));
    case DdsFormat::dxt4: return int(fourcc('D', 'X', 'T', '4'));
    case DdsFormat::dxt5: return int(fourcc('D', 'X', 'T', '5'));
    case DdsFormat::r8g8b8: return 20;
    case DdsFormat::a8r8g8b8: return 21;
    case DdsFormat::x8r8g8b8: return 22;
    case DdsFormat::r5g6b5: return 23;
    case DdsFormat::x1r5g5b5: return 24;
    case DdsFormat::a1r5g5b5: return 25;
    case DdsFormat::a4r4g4b4: return 26;
    default: return 0;
    }
}

// Compressed sizes round up to whole 4x4 blocks: a 5x5 DXT1 level takes 2 * 2 * 8 = 32 bytes, and
// a 1x1 level still takes 8. Each depth slice is stored in full. A result of 0 marks invalid
// arguments.
size_t dds_level_size(DdsFormat f, int width, int height, int depth) {
    if (f == DdsFormat::unknown || width <= 0 || height <= 0 || depth <= 0) return 0;
    if (dds_is_compressed(f)) {
        const size_t block = f == DdsFormat::dxt1 ? 8 : 16;
        return size_t((width + 3) / 4) * size_t((height + 3) / 4) * block * size_t(depth);
    }
    return size_t(width) * size_t(height) * size_t(depth) * size_t(bytes_per_pixel(f));
}

bool dds_parse(const uint8_t* data, size_t size, DdsImage& out, std::string* reason) {
    out = DdsImage{};
    // With the whole header known to be present, the fixed-offset reads below need no further
    // bounds checks.
    if (!data || size < kHeaderBytes) return fail(reason, "file shorter than a DDS header");
    if (le32(data) != fourcc('D', 'D', 'S', ' ')) return fail(reason, "not a DDS file");
    const uint8_t* h = data + 4;
    if (le32(h) != 124 || le32(h + 72) != 32) return fail(reason, "bad DDS header size");
    const uint32_t flags = le32(h + 4);
    const uint32_t height = le32(h + 8), width = le32(h + 12);
    const uint32_t caps2 = le32(h + 108);
    uint32_t depth = 1;
    // The depth field counts only when both the volume bit and the depth flag are set; otherwise
    // it is ignored and depth stays 1.
    if ((caps2 & kCaps2Volume) && (flags & kFlagDepth)) depth = le32(h + 20);
    if (width == 0 || height == 0 || depth == 0 || width > kMaxDimension || height > kMaxDimension ||
        depth > kMaxDepth)
        return fail(reason, "bad DDS dimensions");
    out.format = format_from_pixel_format(h + 72);
    if (out.format == DdsFormat::unknown) return fail(reason, "unsupported DDS pixel format");
    out.width = int(width);
    out.height = int(height);
    out.depth = int(depth);
    out.is_volume = depth > 1 || (caps2 & kCaps2Volume);
    out.is_cube = (caps2 & kCaps2Cube) != 0;

    // Counts the halvings of the largest side down to 1: 256x64 has 9 levels. The header's own
    // count is clamped to this, so 0 becomes 1 and a huge number cannot prolong the loop.
    int full_chain = 1;
    for (uint32_t m = std::max({width, height, depth}); m > 1; m >>= 1) ++full_chain;
    int wanted = 1;
    if (flags & kFlagMipCount) wanted = int(std::clamp<uint32_t>(le32(h + 24), 1, uint32_t(full_chain)));

    size_t offset = kHeaderBytes;
    int w = out.width, hh = out.height, d = out.depth;
    for (int level = 0; level < wanted; ++level) {
        const size_t bytes = dds_level_size(out.format, w, hh, d);
        // offset never passes size, so the subtraction cannot wrap, whereas adding bytes to offset
        // could. A file cut short keeps its complete levels; only a missing first level is an
        // error.
        if (bytes > size - offset) break;
        out.levels.push_back(DdsLevel{w, hh, d, offset, bytes});
        offset += bytes;
        // Sides halve separately and stop at 1: 8x2 goes to 4x1, then 2x1.
        w = std::max(1, w / 2);
        hh = std::max(1, hh / 2);
        d = std::max(1, d / 2);
    }
    if (out.levels.empty()) {
        out.format = DdsFormat::unknown;
        return fail(reason, "DDS pixel data truncated");
    }
    return true;
}

// Decodes a single level, with data pointing at its first byte rather than at the file header. The
// result is tightly packed RGBA, slice after slice, and is empty when the arguments are invalid or
// the data is too short.
std::vector<uint8_t> dds_decode_rgba(const uint8_t* data, size_t size, DdsFormat f, int width,
                                     int height, int depth) {
    const size_t need = dds_level_size(f, width, height, depth);
    if (need == 0 || !data || size < need) return {};
    std::vector<uint8_t> rgba(size_t(width) * height * depth * 4);
    if (dds_is_compressed(f)) {
        const size_t block_bytes = f == DdsFormat::dxt1 ? 8 : 16;
        const int bw = (width + 3) / 4, bh = (height + 3) / 4;
        const uint8_t* block = data;
        for (int z = 0; z < depth; ++z)
            for (int by = 0; by < bh; ++by)
                for (int bx = 0; bx < bw; ++bx, block += block_bytes) {
                    uint8_t texels[16][4];
                    // In 16-byte blocks the alpha half comes first and the colour half second;
                    // DXT1 has colour only.
                    const uint8_t* colour = block_bytes == 16 ? block + 8 : block;
                    decode_colour_block(colour, f == DdsFormat::dxt1, texels);
                    if (f == DdsFormat::dxt2 || f == DdsFormat::dxt3) decode_explicit_alpha(block, texels);
                    if (f == DdsFormat::dxt4 || f == DdsFormat::dxt5) decode_interpolated_alpha(block, texels);
                    for (int t = 0; t < 16; ++t) {
                        const int x = bx * 4 + t % 4, y = by * 4 + t / 4;
                        // Edge blocks reach past the image: at width 5 the second block covers x 4
                        // to 7 and only x 4 is kept. The source still advances by a whole block.
                        if (x >= width || y >= height) continue;
                        uint8_t* dst = &rgba[((size_t(z) * height + y) * width + x) * 4];
                        std::copy_n(texels[t], 4, dst);
                        // DXT2 and DXT4 store colour already multiplied by alpha, so this needs
                        // the alpha decoded above.
                        if (f == DdsFormat::dxt2 || f == DdsFormat::dxt4) unpremultiply(dst);
                    }
                }
        return rgba;
    }
    const int bpp = bytes_per_pixel(f);
    const size_t count = size_t(width) * height * depth;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = data + i * bpp;
        uint8_t* d = &rgba[i * 4];
        switch (f) {
        // Pixels are stored as B, G, R, A in memory, so red and blue change places.
        case DdsFormat::a8r8g8b8: d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; d[3] = s[3]; break;
        case DdsFormat::x8r8g8b8:
        case DdsFormat::r8g8b8: d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; d[3] = 255; break;
        case DdsFormat::r5g6b5: expand565(le16(s), d); d[3] = 255; break;
        default: {
            const uint16_t v = le16(s);
            if (f == DdsFormat::a4r4g4b4) {
                d[0] = uint8_t((v >> 8 & 15) * 17); d[1] = uint8_t((v >> 4 & 15) * 17);
                d[2] = uint8_t((v & 15) * 17); d[3] = uint8_t((v >> 12 & 15) * 17);
            } else {
                // Five bits per channel, widened as in expand565. The top bit is alpha, all or
                // nothing, and is ignored for x1r5g5b5, which is opaque.
                const int r = v >> 10 & 31, g = v >> 5 & 31, b = v & 31;
                d[0] = uint8_t(r << 3 | r >> 2); d[1] = uint8_t(g << 3 | g >> 2);
                d[2] = uint8_t(b << 3 | b >> 2);
                d[3] = (f == DdsFormat::x1r5g5b5 || (v & 0x8000)) ? 255 : 0;
            }
        }
        }
    }
    return rgba;
}

}  // namespace platform
