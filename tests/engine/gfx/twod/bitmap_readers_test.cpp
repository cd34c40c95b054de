/*
 * Drives the TGA and BMP readers and the pixel packer directly on files built in memory, without
 * the cache or a file system. A reader is opened on a byte buffer, then asked for rows by number,
 * row 0 being the top one, in a chosen pixel format. Expected values are written as little-endian
 * words: 0xAARRGGBB for 8888, five or six bits a channel for the 16-bit formats.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gfx/twod/image_readers.h"
#include "tests/support/writers/image_files.h"

using namespace test_support;

namespace {

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Copies the bytes out because a row is a byte buffer; x counts pixels, not bytes.
uint16_t word_at(const std::vector<uint8_t>& row, int x) {
    uint16_t w;
    std::memcpy(&w, row.data() + x * 2, 2);
    return w;
}

uint32_t dword_at(const std::vector<uint8_t>& row, int x) {
    uint32_t w;
    std::memcpy(&w, row.data() + x * 4, 4);
    return w;
}

}  // namespace

TEST(BitmapPacking, BlackAndNearBlackAreTransparentIn1555) {
    struct Case {
        uint8_t grey;
        int format;
        uint32_t packed;
    };
    // In 1555 grey 7 loses all its bits, 7 >> 3 = 0, and packs to 0 without the opaque bit. Grey 8
    // gives 1 in each channel, 0x0421, plus 0x8000. In 565 green keeps six bits, 8 >> 2 = 2, hence
    // 0x0841.
    const Case cases[] = {{0, 1555, 0},      {7, 1555, 0},        {8, 1555, 0x8421}, {255, 1555, 0xFFFF},
                          {8, 565, 0x0841}, {255, 565, 0xFFFF}, {8, 8888, 0xFF080808}};
    for (const Case& c : cases) {
        const uint8_t px[4] = {c.grey, c.grey, c.grey, 255};
        uint8_t out[4] = {};
        const int n = bitmap_pack_pixel(px, c.format, out);
        // Zeroed first, since a 16-bit format fills only the low two bytes.
        uint32_t got = 0;
        std::memcpy(&got, out, size_t(n));
        EXPECT_EQ(got, c.packed) << int(c.grey) << " as " << c.format;
    }
}

TEST(TgaReader, RowsComeTopDownWhateverTheStoredOrder) {
    // Top row red, bottom row blue, stored both ways.
    std::vector<uint8_t> rgba = solid_rgba(3, 2, 0xFF0000FF);
    // Pixels 3 to 5 form the bottom row and start at byte 12; red is cleared and blue set, alpha
    // stays.
    for (int i = 12; i < 24; i += 4) rgba[size_t(i)] = 0, rgba[size_t(i) + 2] = 0xFF;
    for (bool top_down : {false, true}) {
        const std::string file = tga_file(3, 2, rgba, top_down);
        tga_reader r;
        ASSERT_TRUE(r.open(bytes(file), file.size()));
        std::vector<uint8_t> row(12);
        ASSERT_TRUE(r.read_row(row.data(), 0, 8888));
        EXPECT_EQ(dword_at(row, 2), 0xFFFF0000u) << top_down;
        ASSERT_TRUE(r.read_row(row.data(), 1, 8888));
        EXPECT_EQ(dword_at(row, 0), 0xFF0000FFu) << top_down;
        // The image has two rows, so row 2 is out of range and fails.
        EXPECT_FALSE(r.read_row(row.data(), 2, 8888));
    }
}

TEST(TgaReader, ColourMappedImageDecodesThroughItsMap) {
    // The map holds red then green and the indices run 1, 0, so green must come out first.
    const std::string file = tga_colour_mapped_file(2, 1, {0xFF0000, 0x00FF00}, {1, 0});
    tga_reader r;
    ASSERT_TRUE(r.open(bytes(file), file.size()));
    std::vector<uint8_t> row(8);
    ASSERT_TRUE(r.read_row(row.data(), 0, 8888));
    EXPECT_EQ(dword_at(row, 0), 0xFF00FF00u);
    EXPECT_EQ(dword_at(row, 1), 0xFFFF0000u);
}

TEST(TgaReader, ImageWiderThanAThousandTwentyFourPixelsIsReadInFull) {
    std::vector<uint8_t> rgba = solid_rgba(1500, 1, 0x102030FF);
    // Only the last pixel has this red, so a row cut off or repeated after 1024 pixels would not
    // match.
    rgba[1499 * 4] = 0xEE;
    const std::string file = tga_file(1500, 1, rgba);
    tga_reader r;
    ASSERT_TRUE(r.open(bytes(file), file.size()));
    std::vector<uint8_t> row(1500 * 2);
    ASSERT_TRUE(r.read_row(row.data(), 0, 565));
    // 0xEE >> 3 = 29, 0x20 >> 2 = 8 and 0x30 >> 3 = 6 pack to 0xE906.
    EXPECT_EQ(word_at(row, 1499), uint16_t((0xEE >> 3) << 11 | (0x20 >> 2) << 5 | 0x30 >> 3));
}

TEST(TgaReader, HeadersThatOverstateTheDataAreRefused) {
    std::string file = tga_file(4, 4, solid_rgba(4, 4, 0xFFFFFFFF));
    std::string wide = file;
    // Width is a little-endian word at bytes 12 and 13: 0x07D0 = 2000, far more than the pixels
    // that follow.
    wide[12] = char(0xD0), wide[13] = char(0x07);  // 2000 pixels wide
    // Leaves 22 bytes after the 18-byte header, too few for sixteen pixels.
    std::string truncated = file.substr(0, 40);
    std::string mapped = file;
    mapped[1] = 2;  // an unknown colour map type
    for (const std::string* bad : {&wide, &truncated, &mapped}) {
        tga_reader r;
        EXPECT_FALSE(r.open(bytes(*bad), bad->size()));
        std::vector<uint8_t> row(16);
        // A reader whose open failed must refuse rows too.
        EXPECT_FALSE(r.read_row(row.data(), 0, 8888));
    }
}

TEST(BmpReader, EightBitRowsCopyRawOrWidenThroughThePalette) {
    BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.bpp = 8;
    spec.palette = {0x000000, 0xFF0000, 0x00FF00};
    spec.rows = {{2, 1, 0}, {1, 1, 2}};  // stored bottom-up: the first is the bottom row
    const std::string file = bmp_file(spec);
    bmp_reader r;
    ASSERT_TRUE(r.open(bytes(file), file.size()));
    std::vector<uint8_t> row(12);
    // Format 0 copies the palette indices unchanged, one byte a pixel.
    ASSERT_TRUE(r.read_row(row.data(), 0, 0));
    EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + 3), (std::vector<uint8_t>{1, 1, 2}));
    ASSERT_TRUE(r.read_row(row.data(), 1, 565));
    // The bottom row starts with indices 2 and 1, green and red in the palette.
    EXPECT_EQ(word_at(row, 0), 0x07E0);
    EXPECT_EQ(word_at(row, 1), 0xF800);
}

TEST(BmpReader, OnlyUncompressedSinglePlaneEightAndTwentyFourBitImagesAreRead) {
    auto spec = [](int bpp, uint32_t compression) {
        BmpSpec s;
        s.width = 2;
        s.height = 2;
        s.bpp = bpp;
        s.compression = compression;
        if (bpp <= 8) s.palette = {0, 0xFFFFFF};
        // Bits round up to whole bytes: two pixels take 1 byte at 1 or 4 bits and 6 bytes at 24
        // bits.
        const size_t row_bytes = size_t((2 * bpp + 7) / 8);
        s.rows = {std::vector<uint8_t>(row_bytes, 1), std::vector<uint8_t>(row_bytes, 1)};
        // Compression 3 means bit fields, which need channel masks; these describe 565.
        if (compression == 3) s.masks = {0xF800, 0x07E0, 0x001F};
        return bmp_file(s);
    };
    std::string two_planes = spec(24, 0);
    // The plane count lies 12 bytes into the info header, after the 14-byte file header.
    two_planes[26] = 2;
    struct Case {
        std::string file;
        bool read;
    };
    const Case cases[] = {{spec(24, 0), true}, {spec(8, 0), true},   {spec(4, 0), false},
                          {spec(1, 0), false}, {spec(16, 3), false}, {spec(32, 0), false},
                          {two_planes, false}, {"BM", false}};
    for (const Case& c : cases) {
        bmp_reader r;
        EXPECT_EQ(r.open(bytes(c.file), c.file.size()), c.read) << &c - cases;
    }
}
