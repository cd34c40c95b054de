// Writers for small texture files (DDS, TGA, BMP) that image and texture
// tests build their fixtures from.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// A DDS file: FourCC "DXT1".."DXT5" when fourcc is given, otherwise plain RGB
// with the given bit count and masks. data is every level's bytes in order;
// depth > 1 writes a volume texture.
struct DdsSpec {
    int width = 4, height = 4, depth = 1, mip_count = 1;
    std::string fourcc;  // empty for plain RGB
    uint32_t bits = 32, r_mask = 0xff0000, g_mask = 0xff00, b_mask = 0xff, a_mask = 0xff000000;
    std::vector<uint8_t> data;
};
std::string dds_file(const DdsSpec& spec);

// One DXT1 block: two 5-6-5 colours and sixteen 2-bit indices (texel 0 in the low bits).
std::vector<uint8_t> dxt1_block(uint16_t c0, uint16_t c1, uint32_t indices);

// Uncompressed 32-bit TGA, stored bottom-up and left to right as most paint
// programs write it unless told otherwise; rgba rows top to bottom.
std::string tga_file(int width, int height, const std::vector<uint8_t>& rgba, bool top_down = false,
                     bool right_to_left = false);
// Uncompressed colour-mapped TGA (image type 1): 24-bit map entries given as
// 0xRRGGBB, one 8-bit index per pixel, rows top to bottom stored top-down.
std::string tga_colour_mapped_file(int width, int height, const std::vector<uint32_t>& map,
                                   const std::vector<uint8_t>& indexes);
// Uncompressed 24-bit BMP (bottom-up, rows padded to 4 bytes); alpha is dropped.
std::string bmp_file(int width, int height, const std::vector<uint8_t>& rgba);

// Any BMP layout, for the reader's odd cases. rows are the stored bytes of
// each row in file order, without padding; the writer pads them.
struct BmpSpec {
    int width = 1, height = 1;       // a negative height marks rows stored top-down
    int bpp = 24;
    uint32_t header_size = 40;       // 12 writes the OS/2 1.x header with 16-bit sizes
    uint32_t compression = 0;
    std::vector<uint32_t> masks;     // after a 40-byte header, else inside the header
    std::vector<uint32_t> palette;   // 0xRRGGBB entries; 3 bytes each after a 12-byte header
    uint32_t colours_used = 0;
    std::vector<std::vector<uint8_t>> rows;
};
std::string bmp_file(const BmpSpec& spec);

// A JPEG written by libjpeg from rgba rows top to bottom (alpha is dropped).
struct JpegSpec {
    int quality = 95;
    bool progressive = false;
    bool arithmetic = false;
    bool grayscale = false;
    bool cmyk = false;  // stored inverted, as Adobe programs write it
};
std::string jpeg_file(int width, int height, const std::vector<uint8_t>& rgba, const JpegSpec& spec = {});

// An 8-bit RGBA PNG (one zlib stream, filter 0 on every row) from rgba rows top to bottom.
std::string png_file(int width, int height, const std::vector<uint8_t>& rgba);

// width x height pixels of one colour given as 0xRRGGBBAA.
std::vector<uint8_t> solid_rgba(int width, int height, uint32_t rgba);

}  // namespace test_support
