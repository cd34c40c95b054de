// Readers of the TGA and BMP files behind the bitmap cache. Both decode the
// whole file through the device's image decoder (one decoder per format in
// the game) and hand out rows in the pixel format a bitmap asks for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// One pixel, 8-bit red, green, blue, alpha, packed as a bitmap format asks:
// 565, 1555 (a pixel whose colour bits are all zero becomes 0: black is
// transparent) or 8888 (0xAARRGGBB). Returns the bytes written (2 or 4; 0 for
// an unknown format).
int bitmap_pack_pixel(const uint8_t* rgba, int format, uint8_t* out);

class tga_reader {
public:
    // Colour map types 0 and 1, image types 1-3 and 9-11; the whole image must decode.
    bool open(const uint8_t* data, size_t size);
    // Row r, top to bottom, packed in format (565, 1555, 8888); false outside the image.
    bool read_row(uint8_t* dst, int row, int format) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
};

class bmp_reader {
public:
    // Uncompressed, single-plane 8- or 24-bit images with at least the 40-byte info header.
    bool open(const uint8_t* data, size_t size);
    // Row r, top to bottom, packed in format; format 0 copies width bytes of the stored row.
    bool read_row(uint8_t* dst, int row, int format) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pixels_at_ = 0, stride_ = 0;
    bool top_down_ = false;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
};
