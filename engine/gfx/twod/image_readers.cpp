/*
 * Checks TGA and BMP headers, decodes the whole file to RGBA and then packs single rows on
 * request. open must succeed before read_row; a failed open leaves the size at zero, so later
 * reads return false. The BMP reader can also copy rows straight from the file, for which it
 * remembers the caller's data and the row layout.
 */
#include "engine/gfx/twod/image_readers.h"

#include <cstring>

#include "engine/gfx/twod/bitmap.h"
#include "platform/image_decode.h"

namespace {

// Built from bytes, so neither alignment nor the host's byte order matters.
uint32_t le16(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

bool decode_whole(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height) {
    platform::RgbaImage image;
    if (!platform::image_decode(data, size, image)) return false;
    width = image.width;
    height = image.height;
    rgba = std::move(image.pixels);
    return true;
}

// dst must hold width times 2 or 4 bytes. An unknown format fails at the first pixel.
bool pack_row(const std::vector<uint8_t>& rgba, int width, int height, uint8_t* dst, int row, int format) {
    if (!dst || row < 0 || row >= height) return false;
    const uint8_t* src = rgba.data() + size_t(row) * size_t(width) * 4;
    for (int x = 0; x < width; ++x) {
        const int n = bitmap_pack_pixel(src + size_t(x) * 4, format, dst);
        if (n == 0) return false;
        dst += n;
    }
    return true;
}

}  // namespace

int bitmap_pack_pixel(const uint8_t* p, int format, uint8_t* out) {
    const uint32_t r = p[0], g = p[1], b = p[2], a = p[3];
    uint16_t word = 0;
    switch (format) {
    case bitmap_format_8888: {
        const uint32_t argb = a << 24 | r << 16 | g << 8 | b;
        std::memcpy(out, &argb, 4);
        return 4;
    }
    case bitmap_format_565: word = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); break;
    case bitmap_format_1555:
        // The test looks at the reduced 5-bit values, so 7, 7, 7 also becomes 0, whereas opaque 8,
        // 0, 0 becomes 0x8400.
        if ((r >> 3 | g >> 3 | b >> 3) != 0) word = uint16_t((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        break;
    default: return 0;
    }
    std::memcpy(out, &word, 2);
    return 2;
}

bool tga_reader::open(const uint8_t* data, size_t size) {
    width_ = height_ = 0;
    rgba_.clear();
    if (!data || size < 18) return false;
    const uint8_t colour_map_type = data[1], image_type = data[2];
    if (colour_map_type != 0 && colour_map_type != 1 && colour_map_type != 9) return false;
    if (!(image_type >= 1 && image_type <= 3) && !(image_type >= 9 && image_type <= 11)) return false;
    return decode_whole(data, size, rgba_, width_, height_);
}

bool tga_reader::read_row(uint8_t* dst, int row, int format) const {
    return pack_row(rgba_, width_, height_, dst, row, format);
}

bool bmp_reader::open(const uint8_t* data, size_t size) {
    width_ = height_ = 0;
    rgba_.clear();
    data_ = nullptr;
    // 54 bytes are the 14-byte file header and the 40-byte info header, which covers the fields
    // read below.
    if (!data || size < 54 || data[0] != 'B' || data[1] != 'M') return false;
    const uint32_t header_size = le32(data + 14), planes = le16(data + 26), bpp = le16(data + 28),
                   compression = le32(data + 30);
    if (header_size < 40 || planes != 1 || (bpp != 8 && bpp != 24) || compression != 0) return false;
    if (!decode_whole(data, size, rgba_, width_, height_)) return false;
    // The decoder has checked that every stored row lies inside the file.
    data_ = data;
    // The file is not copied: the caller's buffer must outlive raw row reads.
    size_ = size;
    pixels_at_ = le32(data + 10);
    // Stored rows are padded to 4 bytes: 5 pixels at 24 bits take 15 bytes and occupy 16.
    stride_ = (size_t(width_) * bpp + 31) / 32 * 4;
    // A negative height marks rows stored from the top.
    top_down_ = int32_t(le32(data + 22)) < 0;
    return true;
}

bool bmp_reader::read_row(uint8_t* dst, int row, int format) const {
    if (format != bitmap_format_raw) return pack_row(rgba_, width_, height_, dst, row, format);
    if (!dst || !data_ || row < 0 || row >= height_) return false;
    // Bottom-up files hold the last row first: row 0 of 100 is stored row 99.
    const size_t stored = top_down_ ? size_t(row) : size_t(height_ - 1 - row);
    const size_t at = pixels_at_ + stored * stride_;
    // Subtracting after the first test avoids an overflow that adding the width could cause.
    if (at > size_ || size_ - at < size_t(width_)) return false;
    std::memcpy(dst, data_ + at, size_t(width_));
    return true;
}
