// stb_image decodes PNG and TGA; it is compiled into this file alone so that
// no other part of the game depends on it. BMP and JPEG have readers of their
// own (image_bmp.cpp, image_jpeg.cpp).
#include "platform/image_decode.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/image_readers.h"

// Must stand before the include, since stb_image.h reads it while compiling its decoder. It makes
// stb_image refuse any side above 4096 before allocating pixels, and the name is qualified because
// the macro expands outside this namespace.
#define STBI_MAX_DIMENSIONS platform::kMaxImageSide
#define STBI_NO_STDIO
#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform {
namespace {

uint32_t le16(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8); }

bool is_png(const uint8_t* d, size_t n) { return n >= 8 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G'; }
bool is_jpg(const uint8_t* d, size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }
bool is_bmp(const uint8_t* d, size_t n) { return n >= 2 && d[0] == 'B' && d[1] == 'M'; }

// The bytes are widened before shifting: a first byte of 0x80 or more would overflow a signed int
// at << 24.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Every chunk must lie inside the file: the decoder would otherwise reserve
// the memory a damaged length asks for (up to a gigabyte) before it notices.
bool png_complete(const uint8_t* d, size_t n) {
    size_t at = 8;
    while (at < n) {
        // A chunk takes 12 bytes besides its data: length, type and CRC. This check also keeps the
        // subtraction on the next step from wrapping below zero.
        if (n - at < 12) return false;
        const uint64_t length = be32(d + at);
        if (length > n - at - 12) return false;
        if (std::memcmp(d + at + 4, "IEND", 4) == 0) return true;
        at += size_t(length) + 12;
    }
    return true;  // ends on a chunk boundary without IEND: the pixels decide
}

// Checks that the file holds as many bytes as its header promises. A 2 x 2 image of type 2 with 24
// bits, no id and no colour map needs 18 + 4 * 3 = 30 bytes. Types not listed pass through,
// leaving the verdict to stb_image.
bool tga_complete(const uint8_t* d, size_t n) {
    if (n < 18) return false;
    const uint32_t id_len = d[0], cmap_type = d[1], type = d[2], cmap_len = le16(d + 5), cmap_bits = d[7];
    const uint64_t w = le16(d + 12), h = le16(d + 14), bpp = d[16];
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) return true;
    const uint64_t pixel_bytes = (bpp + 7) / 8;
    uint64_t at = 18 + id_len + (cmap_type ? cmap_len * ((cmap_bits + 7) / 8) : 0);
    // With zero bytes per pixel the size test below would hold for any dimensions, so such a
    // header is refused here.
    if (at > n || pixel_bytes == 0) return false;
    const uint64_t pixels = w * h;
    if (type < 9) return at + pixels * pixel_bytes <= n;
    // Run-length packets: walk them to see that they cover every pixel.
    for (uint64_t done = 0; done < pixels;) {
        if (at >= n) return false;
        const uint8_t head = d[at++];
        // The low seven bits hold the count less one. With 3-byte pixels, 0x83 means four pixels
        // from one stored value (3 bytes), and 0x03 means four stored separately (12 bytes). The
        // count is at least 1, so the walk ends.
        const uint64_t count = (head & 0x7f) + 1;
        at += (head & 0x80) ? pixel_bytes : count * pixel_bytes;
        if (at > n) return false;
        done += count;
    }
    return true;
}

// stb_image ignores the TGA descriptor's right-to-left bit.
void mirror_rows(RgbaImage& img) {
    const size_t w = size_t(img.width);
    for (size_t y = 0; y < size_t(img.height); ++y) {
        uint8_t* row = img.pixels.data() + y * w * 4;
        // Stopping at w / 2 swaps each pair once; with w = 3, columns 0 and 2 change places and
        // column 1 stays.
        for (size_t x = 0; x < w / 2; ++x) std::swap_ranges(row + x * 4, row + x * 4 + 4, row + (w - 1 - x) * 4);
    }
}

bool stb_decode(const uint8_t* data, size_t size, RgbaImage& out, std::string& reason) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels gives RGBA whatever the file stores. The cast to int holds because
    // image_decode refuses sizes above INT_MAX.
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        reason = why && *why ? why : "cannot decode image";
        return false;
    }
    if (w <= 0 || h <= 0) {
        stbi_image_free(pixels);
        reason = "image without pixels";
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(pixels, pixels + size_t(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

// TGA has no signature at its start, so whatever is not JPEG, BMP or PNG is tested as TGA.
bool decode(const uint8_t* data, size_t size, RgbaImage& out, std::string& reason) {
    if (is_jpg(data, size)) return jpeg_decode(data, size, out, reason);
    if (is_bmp(data, size)) return bmp_decode(data, size, out, reason);
    const bool png = is_png(data, size);
    if (!(png ? png_complete(data, size) : tga_complete(data, size))) {
        reason = "image data truncated";
        return false;
    }
    if (!stb_decode(data, size, out, reason)) return false;
    // Reading byte 17 relies on tga_complete having refused files shorter than 18 bytes.
    if (!png && (data[17] & 0x10)) mirror_rows(out);
    return true;
}

}  // namespace

bool image_decode(const uint8_t* data, size_t size, RgbaImage& out, std::string* reason) {
    out = RgbaImage{};
    std::string why;
    if (!data || size == 0 || size > size_t(INT_MAX))
        why = "empty image";
    else if (decode(data, size, out, why))
        return true;
    // Clears whatever a reader left behind, so a failed call leaves an empty image.
    out = RgbaImage{};
    if (reason) *reason = why.empty() ? "cannot decode image" : why;
    return false;
}

namespace {
// The callback cannot return an error, so a short write is noted in the flag that image_write_png
// checks afterwards.
void write_to_file(void* context, void* data, int size) {
    auto* state = static_cast<std::pair<FILE*, bool>*>(context);
    if (std::fwrite(data, 1, size_t(size), state->first) != size_t(size)) state->second = false;
}
}  // namespace

bool image_write_png(const std::string& path, int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::pair<FILE*, bool> state{f, true};
    const int ok = stbi_write_png_to_func(write_to_file, &state, width, height, 4, rgba, width * 4);
    // Buffered bytes may reach the disk only at fclose, so its result counts too; after a failure
    // the partial file is removed.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !state.second || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
