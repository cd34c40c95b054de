// Windows and OS/2 BMP files: 1, 4 and 8 bits through a palette, 16 and 32
// bits through bit masks, 24 bits as stored. Run-length and embedded JPEG or
// PNG pixels are refused by name.
#include <algorithm>
#include <bit>

#include "platform/image_readers.h"

namespace platform {
namespace {

uint32_t le16(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

constexpr size_t kFileHeader = 14;
constexpr uint32_t kCoreHeader = 12;  // OS/2 1.x: 16-bit sizes, 3-byte palette entries
constexpr uint32_t kInfoHeader = 40;
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5, kAlphaBitFields = 6 };

// One colour channel held by a bit mask: its value scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;  // mask >> shift

    explicit Channel(uint32_t m = 0) : mask(m), shift(m ? std::countr_zero(m) : 0), max(m ? m >> shift : 0) {}
    uint8_t operator()(uint32_t pixel) const {
        return uint8_t((uint64_t((pixel & mask) >> shift) * 255 + max / 2) / max);
    }
};

struct Header {
    int64_t width = 0, height = 0;  // height < 0: rows stored top-down
    uint32_t planes = 1, bpp = 0, compression = kRgb, colours_used = 0;
    uint32_t masks[4] = {};         // red, green, blue, alpha
    bool core = false;              // OS/2 1.x
    bool os2 = false;               // OS/2 2.x: compression codes 3 and 4 mean other things
    size_t palette_at = 0;          // where the palette (or the masks after a 40-byte header) start
};

const char* read_header(const uint8_t* d, size_t n, Header& h) {
    if (n < kFileHeader + 4) return "image data truncated";
    const uint32_t size = le32(d + kFileHeader);
    if (size != kCoreHeader && (size < 16 || size > 124)) return "unknown BMP header";
    if (n < kFileHeader + size) return "image data truncated";
    const uint8_t* p = d + kFileHeader;
    h.palette_at = kFileHeader + size;
    if (size == kCoreHeader) {
        h.core = true;
        h.width = le16(p + 4);
        h.height = le16(p + 6);
        h.planes = le16(p + 8);
        h.bpp = le16(p + 10);
        return nullptr;
    }
    // Longer headers share the layout of the 40-byte one; a short OS/2 2.x
    // header leaves the fields it lacks at zero.
    auto field = [&](uint32_t at) { return at + 4 <= size ? le32(p + at) : 0u; };
    h.os2 = size != kInfoHeader && size < 52;
    h.os2 |= size == 64;
    h.width = int32_t(field(4));
    h.height = int32_t(field(8));
    h.planes = le16(p + 12);
    h.bpp = le16(p + 14);
    h.compression = field(16);
    h.colours_used = field(32);
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        if (h.os2) return h.compression == kBitFields ? "Huffman-coded BMP images are not supported"
                                                      : "unknown BMP compression";
        // After a 40-byte header the masks follow it; longer headers hold
        // them, the alpha mask from 56 bytes on.
        const bool in_header = size >= 52;
        const size_t masks = in_header ? kFileHeader + kInfoHeader : h.palette_at;
        const size_t count = in_header ? std::min<size_t>(4, (size - kInfoHeader) / 4)
                                       : h.compression == kAlphaBitFields ? 4 : 3;
        if (!in_header) {
            if (n < masks + count * 4) return "image data truncated";
            h.palette_at += count * 4;
        }
        for (size_t i = 0; i < count; ++i) h.masks[i] = le32(d + masks + i * 4);
    }
    return nullptr;
}

const char* check(const Header& h) {
    if (h.os2 && h.compression == 4) return "run-length encoded BMP images are not supported";
    switch (h.compression) {
    case kRgb: break;
    case kRle8:
    case kRle4: return "run-length encoded BMP images are not supported";
    case kJpeg:
    case kPng: return "BMP images holding JPEG or PNG data are not supported";
    case kBitFields:
    case kAlphaBitFields:
        if (h.bpp != 16 && h.bpp != 32) return "bad BMP bit fields";
        if (!h.masks[0] && !h.masks[1] && !h.masks[2]) return "bad BMP bit fields";
        break;
    default: return "unknown BMP compression";
    }
    if (h.planes != 1) return "BMP with more than one plane";
    if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32)
        return "unsupported BMP bit depth";
    if (h.width <= 0 || h.height == 0) return "image without pixels";
    if (h.width > kMaxImageSide || h.height > kMaxImageSide || -h.height > kMaxImageSide) return "image too large";
    return nullptr;
}

// The palette between the headers and the pixels, cut to what lies before
// the pixels; at most 256 entries. Indexes past it read as opaque black.
std::vector<uint32_t> read_palette(const uint8_t* d, const Header& h, size_t pixels_at) {
    std::vector<uint32_t> palette;
    if (h.bpp > 8) return palette;  // a palette before true-colour pixels is only a hint
    const size_t entry = h.core ? 3 : 4;
    size_t count = size_t(1) << h.bpp;
    if (h.colours_used && h.colours_used < count) count = h.colours_used;
    if (pixels_at > h.palette_at && (pixels_at - h.palette_at) / entry < count)
        count = (pixels_at - h.palette_at) / entry;
    if (pixels_at <= h.palette_at) count = 0;
    palette.resize(256, 0xff000000u);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = d + h.palette_at + i * entry;
        palette[i] = 0xff000000u | uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];  // stored B, G, R
    }
    return palette;
}

void put(uint8_t* out, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}

void put_palette(uint8_t* out, uint32_t abgr) {
    put(out, uint8_t(abgr), uint8_t(abgr >> 8), uint8_t(abgr >> 16), uint8_t(abgr >> 24));
}

}  // namespace

bool bmp_decode(const uint8_t* d, size_t n, RgbaImage& out, std::string& reason) {
    Header h;
    const char* why = read_header(d, n, h);
    if (!why) why = check(h);
    if (why) {
        reason = why;
        return false;
    }
    const size_t pixels_at = le32(d + 10);
    const size_t width = size_t(h.width), height = size_t(h.height < 0 ? -h.height : h.height);
    const size_t stride = (width * h.bpp + 31) / 32 * 4;
    const size_t last_row = (width * h.bpp + 7) / 8;  // the final row may leave out its padding
    if (pixels_at < h.palette_at || pixels_at > n || n - pixels_at < last_row ||
        (n - pixels_at - last_row) / stride < height - 1) {
        reason = "image data truncated";
        return false;
    }
    const std::vector<uint32_t> palette = read_palette(d, h, pixels_at);
    // Without bit fields 16 bits are 5-5-5 and 32 bits are B, G, R and an
    // unused byte: only a header's alpha mask makes the fourth byte alpha.
    const bool fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
    const Channel red(fields ? h.masks[0] : h.bpp == 16 ? 0x7c00 : 0xff0000),
        green(fields ? h.masks[1] : h.bpp == 16 ? 0x03e0 : 0xff00), blue(fields ? h.masks[2] : h.bpp == 16 ? 0x1f : 0xff),
        alpha(fields ? h.masks[3] : 0);

    out.width = int(width);
    out.height = int(height);
    out.pixels.resize(width * height * 4);
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* row = d + pixels_at + (h.height < 0 ? y : height - 1 - y) * stride;
        uint8_t* dst = out.pixels.data() + y * width * 4;
        for (size_t x = 0; x < width; ++x, dst += 4) {
            switch (h.bpp) {
            case 1: put_palette(dst, palette[row[x / 8] >> (7 - x % 8) & 1]); break;
            case 4: put_palette(dst, palette[row[x / 2] >> (x % 2 ? 0 : 4) & 0xf]); break;
            case 8: put_palette(dst, palette[row[x]]); break;
            case 24: put(dst, row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255); break;
            default: {
                const uint32_t v = h.bpp == 16 ? le16(row + x * 2) : le32(row + x * 4);
                put(dst, red.max ? red(v) : 0, green.max ? green(v) : 0, blue.max ? blue(v) : 0,
                    alpha.max ? alpha(v) : 255);
            }
            }
        }
    }
    return true;
}

}  // namespace platform
