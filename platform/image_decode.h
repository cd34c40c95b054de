// Decoding of TGA, BMP, PNG and JPG images to 8-bit RGBA, and PNG writing
// for screenshots.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, 4 bytes R, G, B, A per pixel
};

// The largest side of an image that is read. The largest picture the game
// loads is 2048 x 2048 (the galaxy map); twice that leaves room for players'
// own textures and keeps a damaged header from asking for gigabytes.
constexpr int kMaxImageSide = 4096;

// Decodes a TGA, BMP, PNG or JPG file held in memory. Images larger than
// kMaxImageSide in either direction and damaged or truncated files are
// refused with false and the decoder's reason.
bool image_decode(const uint8_t* data, size_t size, RgbaImage& out, std::string* reason = nullptr);

// Writes RGBA rows (top to bottom) as a PNG file; false when it cannot be written.
bool image_write_png(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace platform
