/*
 * Builds whole image files in memory as byte strings, header fields first and pixels after them.
 * DDS, TGA and BMP are put together by hand with the little-endian helpers, JPEG goes through
 * libjpeg, and PNG uses zlib for packing and checksums. The functions that take rgba pixels index
 * width * height * 4 bytes with the top row first, so the caller must supply all of them.
 */
#include "tests/support/writers/image_files.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <zlib.h>

namespace test_support {
namespace {
void put32(std::string& s, uint32_t v) {
    // The shift binds tighter than the mask, so this takes the lowest byte first whatever the
    // host's byte order.
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i) & 0xff));
}
void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}
}  // namespace

std::string dds_file(const DdsSpec& spec) {
    std::string s = "DDS ";
    // Caps, height, width and pixel format are the fields a DDS header must declare; mip count and
    // depth are declared only when used.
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
        // Needs at least four characters: a longer code is cut, but a shorter one would shift
        // every field after it.
        s += spec.fourcc.substr(0, 4);
        for (int i = 0; i < 5; ++i) put32(s, 0);
    } else {
        // 0x40 marks RGB data, and 0x1 is added only when there is an alpha mask to read.
        put32(s, 0x40 | (spec.a_mask ? 0x1 : 0));
        put32(s, 0);
        put32(s, spec.bits);
        put32(s, spec.r_mask);
        put32(s, spec.g_mask);
        put32(s, spec.b_mask);
        put32(s, spec.a_mask);
    }
    // 0x1000 marks a texture; a mip chain adds the complex and mipmap bits, 0x8 and 0x400000.
    put32(s, 0x1000 | (spec.mip_count > 1 ? 0x400008 : 0));
    put32(s, spec.depth > 1 ? 0x200000 : 0);
    for (int i = 0; i < 3; ++i) put32(s, 0);
    s.append(spec.data.begin(), spec.data.end());
    return s;
}

std::vector<uint8_t> dxt1_block(uint16_t c0, uint16_t c1, uint32_t indices) {
    // Each value is stored low byte first, so the first index byte holds texels 0 to 3: 0xE4 there
    // gives them indices 0, 1, 2 and 3.
    return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), uint8_t(indices),
            uint8_t(indices >> 8), uint8_t(indices >> 16), uint8_t(indices >> 24)};
}

std::string tga_file(int width, int height, const std::vector<uint8_t>& rgba, bool top_down, bool right_to_left) {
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
    s += char(8 | (right_to_left ? 0x10 : 0) | (top_down ? 0x20 : 0));  // 8 alpha bits and the origin
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            // Turns a position in the file into a position in the source. With height 4 and
            // bottom-up storage, row 0 of the file reads y = 3; the flags change only the storage
            // order, not the picture.
            const int y = top_down ? row : height - 1 - row, x = right_to_left ? width - 1 - column : column;
            const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            // TGA stores blue, green, red, alpha, hence the swapped order.
            s += char(p[2]);
            s += char(p[1]);
            s += char(p[0]);
            s += char(p[3]);
        }
    return s;
}

std::string tga_colour_mapped_file(int width, int height, const std::vector<uint32_t>& map,
                                   const std::vector<uint8_t>& indexes) {
    std::string s;
    s += char(0);  // id length
    s += char(1);  // colour map present
    s += char(1);  // uncompressed colour-mapped
    put16(s, 0);   // first entry
    // The entry count has 16 bits, so the map can hold at most 65535 colours.
    put16(s, uint16_t(map.size()));
    s += char(24);
    put16(s, 0);
    put16(s, 0);
    put16(s, uint16_t(width));
    put16(s, uint16_t(height));
    s += char(8);
    s += char(0x20);  // top-down
    for (uint32_t c : map) {
        s += char(c & 0xff);
        s += char(c >> 8 & 0xff);
        s += char(c >> 16 & 0xff);
    }
    // Indexes are copied as given: there must be width * height of them, each below the map's
    // size, for the file to be well formed.
    for (uint8_t i : indexes) s += char(i);
    return s;
}

std::string bmp_file(int width, int height, const std::vector<uint8_t>& rgba) {
    // Rounds the row up to a multiple of 4: width 5 needs 15 bytes and takes 16.
    const int row = (width * 3 + 3) & ~3;
    std::string s = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header; a 2 x 2 image gives 54 + 8 * 2 =
    // 70.
    put32(s, uint32_t(54 + row * height));
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, uint32_t(width));
    put32(s, uint32_t(height));
    put16(s, 1);
    put16(s, 24);
    put32(s, 0);
    put32(s, uint32_t(row * height));
    for (int i = 0; i < 4; ++i) put32(s, 0);
    // A positive height means the bottom row comes first in the file.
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

std::string bmp_file(const BmpSpec& spec) {
    const bool core = spec.header_size == 12;
    // Counts bits, rounds up to 32-bit units and turns them into bytes: 10 pixels at 4 bits are 40
    // bits, so two units, 8 bytes.
    const size_t stride = (size_t(spec.width) * size_t(spec.bpp) + 31) / 32 * 4;
    // Only masks behind a 40-byte header take extra room; in a longer header they are already part
    // of header_size.
    const size_t masks = spec.header_size == 40 ? spec.masks.size() * 4 : 0;
    const size_t palette = spec.palette.size() * (core ? 3 : 4);
    const size_t offset = 14 + spec.header_size + masks + palette;
    std::string s = "BM";
    // Sizes come from the rows given, not from the height, so they match the bytes present even
    // when the two disagree.
    put32(s, uint32_t(offset + stride * spec.rows.size()));
    put32(s, 0);
    put32(s, uint32_t(offset));
    put32(s, spec.header_size);
    if (core) {
        put16(s, uint16_t(spec.width));
        put16(s, uint16_t(spec.height));
        put16(s, 1);
        put16(s, uint16_t(spec.bpp));
    } else {
        std::string h;
        put32(h, uint32_t(spec.width));
        // A negative height keeps its two's complement bits through the cast, which is how
        // top-down storage is marked.
        put32(h, uint32_t(spec.height));
        put16(h, 1);
        put16(h, uint16_t(spec.bpp));
        put32(h, spec.compression);
        put32(h, uint32_t(stride * spec.rows.size()));
        put32(h, 2835);
        put32(h, 2835);
        put32(h, spec.colours_used);
        put32(h, 0);
        if (spec.header_size > 40)
            for (uint32_t m : spec.masks) put32(h, m);
        // The size field is already written, hence the 4 less. The fixed fields fill 36 bytes, so
        // a 40-byte header stays as it is and a longer one is padded with zeros after its masks.
        h.resize(spec.header_size - 4, '\0');
        s += h;
        if (spec.header_size == 40)
            for (uint32_t m : spec.masks) put32(s, m);
    }
    for (uint32_t c : spec.palette) {
        s += char(c & 0xff);
        s += char(c >> 8 & 0xff);
        s += char(c >> 16 & 0xff);
        if (!core) s += '\0';
    }
    for (const auto& row : spec.rows) {
        s.append(row.begin(), row.end());
        // A row must not be longer than the stride, or this unsigned subtraction wraps round.
        s.append(stride - row.size(), '\0');
    }
    return s;
}

std::string jpeg_file(int width, int height, const std::vector<uint8_t>& rgba, const JpegSpec& spec) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The error handler must be in place before the compressor is created, since creation can
    // already report errors.
    cinfo.err = jpeg_std_error(&errors);  // a writer error ends the test program, as it should
    jpeg_create_compress(&cinfo);
    // Null and zero make libjpeg allocate the output buffer itself and grow it as needed.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = spec.grayscale ? 1 : spec.cmyk ? 4 : 3;
    cinfo.in_color_space = spec.grayscale ? JCS_GRAYSCALE : spec.cmyk ? JCS_CMYK : JCS_RGB;
    // Must follow the input colour space, from which it picks the file's colour space, and come
    // before the settings below, which it would otherwise reset.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    cinfo.arith_code = spec.arithmetic ? TRUE : FALSE;
    if (spec.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Four bytes per pixel is the widest layout, CMYK; grey and RGB rows use only the front part.
    std::vector<uint8_t> row(size_t(width) * 4);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = &rgba[size_t(cinfo.next_scanline) * width * 4];
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = src + x * 4;
            if (spec.grayscale) {
                // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245
                // + 500) / 1000 = 76.
                row[x] = uint8_t((p[0] * 299 + p[1] * 587 + p[2] * 114 + 500) / 1000);
            } else if (spec.cmyk) {
                // Inverted inks with full black replacement: the stored black
                // byte is the brightest channel, the others are scaled to it.
                const uint8_t top = std::max({p[0], p[1], p[2]});
                // For (200, 100, 50) the brightest is 200, so the inks become 255, 127 and 63 with
                // black stored as 200. A black pixel has top 0 and takes 255 instead of dividing
                // by zero.
                for (int c = 0; c < 3; ++c) row[size_t(x) * 4 + c] = top ? uint8_t(p[c] * 255 / top) : 255;
                row[size_t(x) * 4 + 3] = top;
            } else {
                for (int c = 0; c < 3; ++c) row[size_t(x) * 3 + c] = p[c];
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing flushes the last bytes and sets buffer and size, so both are read only after this.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    // Destroying the compressor does not release the memory buffer; it belongs to the caller.
    std::free(buffer);
    return out;
}

std::vector<uint8_t> solid_rgba(int width, int height, uint32_t rgba) {
    std::vector<uint8_t> out(size_t(width) * height * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        // Red is the top byte: 0x11223344 becomes 11 22 33 44 in memory.
        out[i] = uint8_t(rgba >> 24);
        out[i + 1] = uint8_t(rgba >> 16);
        out[i + 2] = uint8_t(rgba >> 8);
        out[i + 3] = uint8_t(rgba);
    }
    return out;
}

std::string png_file(int width, int height, const std::vector<uint8_t>& rgba) {
    const auto be32 = [](std::string& s, uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(char(v >> (8 * i) & 0xff));
    };
    const auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, uint32_t(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        // The checksum covers the type and the data but not the length.
        be32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter byte, so a 2 x 2 image packs 2 * (1 + 8) = 18 bytes.
        raw.push_back(0);
        raw.append(reinterpret_cast<const char*>(rgba.data()) + size_t(y) * size_t(width) * 4, size_t(width) * 4);
    }
    // An upper limit for the packed size; compress replaces it with the real one, and the string
    // is cut to that afterwards.
    uLongf packed_size = compressBound(uLong(raw.size()));
    std::string packed(packed_size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    packed.resize(packed_size);
    std::string header;
    be32(header, uint32_t(width));
    be32(header, uint32_t(height));
    // 8 bits per channel, colour type 6 (RGBA), then default compression, filter and no
    // interlacing. The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    return out;
}

}  // namespace test_support
