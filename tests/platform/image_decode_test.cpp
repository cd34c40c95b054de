/*
 * Runs small TGA, BMP, PNG and JPEG files through image_decode and compares the result with known
 * RGBA pixels, top row first. The test writers build most files in memory, while PNGs come from
 * image_write_png by way of a scratch directory. Damaged files are made by cutting or patching
 * valid ones, so that a refusal can be tied to one defect. A refused image has no pixels, and
 * where a reason string is passed it must be filled in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/image_decode.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// 2 x 2: red, green / blue, half-transparent white.
std::vector<uint8_t> checker() {
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
}

std::string png_file(const std::vector<uint8_t>& rgba, int w, int h) {
    test_support::ScratchDir dir;
    // The name is relative, so the scratch directory must exist before the write and last until
    // the read. EXPECT is used because ASSERT macros only work in functions returning void.
    EXPECT_TRUE(platform::image_write_png("x.png", w, h, rgba.data()));
    return dir.read("x.png");
}

}  // namespace

TEST(ImageDecode, ReadsTgaBmpAndPngTopRowFirst) {
    const auto px = checker();
    struct Case {
        const char* name;
        std::string file;
        bool has_alpha;
    } cases[] = {
        {"tga", test_support::tga_file(2, 2, px), true},
        {"bmp", test_support::bmp_file(2, 2, px), false},
        {"png", png_file(px, 2, 2), true},
    };
    for (const auto& c : cases) {
        platform::RgbaImage img;
        auto b = bytes(c.file);
        ASSERT_TRUE(platform::image_decode(b.data(), b.size(), img)) << c.name;
        ASSERT_EQ(img.width, 2);
        ASSERT_EQ(img.height, 2);
        std::vector<uint8_t> want = px;
        // Byte 15 is the alpha of the last pixel, the only one that is not opaque. This BMP
        // carries no alpha, so 128 comes back as 255.
        if (!c.has_alpha) want[15] = 255;
        EXPECT_EQ(img.pixels, want) << c.name;
    }
}

TEST(ImageDecode, RefusesDamagedAndTruncatedFiles) {
    const auto px = test_support::solid_rgba(16, 16, 0x336699ff);
    const std::string files[] = {test_support::tga_file(16, 16, px), test_support::bmp_file(16, 16, px),
                                 png_file(px, 16, 16)};
    for (const auto& file : files) {
        // Cut short in the header or in the pixels: refused, never padded out.
        // (A PNG cut only in its closing 12-byte IEND chunk still has all its pixels.)
        for (size_t len : {size_t(0), size_t(1), size_t(10), size_t(17), file.size() / 2, file.size() - 13}) {
            // A length of 17 is one byte short of a TGA header. Dropping 13 bytes takes the PNG's
            // IEND chunk and one byte of the chunk before it, so that chunk is no longer whole.
            auto b = bytes(file.substr(0, len));
            platform::RgbaImage img;
            std::string reason;
            EXPECT_FALSE(platform::image_decode(b.data(), b.size(), img, &reason)) << len << " of " << file.size();
            EXPECT_FALSE(reason.empty());
            EXPECT_TRUE(img.pixels.empty());
        }
    }
    // A run-length TGA whose packets stop short of the image.
    std::string rle = std::string("\0\0\x0a\0\0\0\0\0\0\0\0\0\x04\0\x04\0\x18\0", 18) + "\x8e\x01\x02\x03";
    // In a packet's first byte the top bit marks a run and the low seven bits hold its length
    // minus one. 0x8e therefore gives 15 pixels, one short of the 16 needed.
    auto b = bytes(rle);
    platform::RgbaImage img;
    EXPECT_FALSE(platform::image_decode(b.data(), b.size(), img));
    rle += "\x80\x01\x02\x03";  // 15 + 1 pixels cover the 4 x 4 image
    b = bytes(rle);
    EXPECT_TRUE(platform::image_decode(b.data(), b.size(), img));
    // A PNG chunk that claims more bytes than the file holds.
    std::string png = png_file(test_support::solid_rgba(2, 2, 0xffffffff), 2, 2);
    // The first chunk after the header starts at 33: an 8-byte signature plus the 25-byte IHDR
    // chunk. Chunk lengths are big-endian, so this claims about a gigabyte.
    png.replace(33, 4, std::string("\x3f\xff\xff\xff", 4));  // the IDAT length
    b = bytes(png);
    EXPECT_FALSE(platform::image_decode(b.data(), b.size(), img));
    // Found by fuzzing: images without pixels, and BMP kinds the decoder would
    // read past the end as zeros.
    b = bytes(test_support::tga_file(0, 4, {}));
    EXPECT_FALSE(platform::image_decode(b.data(), b.size(), img));
    std::string rle_bmp = test_support::bmp_file(4, 4, test_support::solid_rgba(4, 4, 0xffffffff));
    // The compression field sits at 30, 16 bytes into the header that follows the 14-byte file
    // header. The value becomes 0xffffff00, whose low byte alone would still look like 0,
    // uncompressed.
    rle_bmp.replace(30, 4, std::string("\0\xff\xff\xff", 4));
    b = bytes(rle_bmp);
    EXPECT_FALSE(platform::image_decode(b.data(), b.size(), img));
    const std::string junk = "not an image at all";
    b = bytes(junk);
    EXPECT_FALSE(platform::image_decode(b.data(), b.size(), img));
}

TEST(ImageDecode, PngWriteFailureIsReported) {
    test_support::ScratchDir dir;
    const auto px = checker();
    EXPECT_FALSE(platform::image_write_png("no/such/dir/x.png", 2, 2, px.data()));
    EXPECT_FALSE(platform::image_write_png("x.png", 0, 2, px.data()));
    // Neither failed write may leave a file behind, not even an empty one for the zero width.
    EXPECT_FALSE(dir.exists("x.png"));
}

namespace {

// Turns a failed decode into an empty image, so callers can test pixels or width instead of a
// separate result. The reason may be left out.
platform::RgbaImage decoded(const std::string& file, std::string* reason = nullptr) {
    platform::RgbaImage img;
    auto b = bytes(file);
    if (!platform::image_decode(b.data(), b.size(), img, reason)) img = {};
    return img;
}

// Takes pixels as 0xRRGGBBAA and emits the top byte first, whatever the machine's byte order:
// 0x00ffff80 becomes 0, 255, 255, 128.
std::vector<uint8_t> rgba_of(std::initializer_list<uint32_t> pixels) {
    std::vector<uint8_t> out;
    for (uint32_t p : pixels)
        for (int shift : {24, 16, 8, 0}) out.push_back(uint8_t(p >> shift));
    return out;
}

}  // namespace

TEST(ImageDecode, TgaOriginBitsPlaceTheFirstPixel) {
    // 3 x 2, no two pixels alike, so any flip shows.
    const auto px = rgba_of({0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff, 0x00ffff80, 0xff00ff40});
    for (bool top_down : {false, true})
        for (bool right_to_left : {false, true}) {
            // The two flags change only the order in which the file stores the pixels. The picture
            // is the same in all four files, so one expected array serves them all.
            const auto img = decoded(test_support::tga_file(3, 2, px, top_down, right_to_left));
            EXPECT_EQ(img.pixels, px) << "top-down " << top_down << ", right to left " << right_to_left;
        }
}

TEST(ImageDecode, ReadsBmpLayouts) {
    using test_support::BmpSpec;
    const uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff, kBlack = 0x000000ff;
    struct Case {
        const char* name;
        // The values run: width, height, bits per pixel, header size, compression, channel masks,
        // palette as 0xRRGGBB, palette count, then rows in stored order. Header size 12 is the
        // OS/2 form. Compression 3 means colour masks and 6 means masks with alpha.
        BmpSpec spec;
        // Packed indexes are read from the high bits down: the 4-bit bytes 0x10, 0x50 give 1, 0,
        // 5, and 5 lies past the palette. In the 5-5-5 case the second pixel is 0x0210, green 16
        // and blue 16 of 31, which widen to 132 (0x84).
        std::vector<uint8_t> want;  // rows top to bottom
    } cases[] = {
        // Indexes past a two-entry palette read as opaque black, never as whatever memory holds.
        {"8-bit, short palette", {4, 1, 8, 40, 0, {}, {0xff0000, 0x00ff00}, 2, {{0, 1, 2, 255}}},
         rgba_of({kRed, kGreen, kBlack, kBlack})},
        {"4-bit", {3, 1, 4, 40, 0, {}, {0x0000ff, 0xff0000}, 0, {{0x10, 0x50}}}, rgba_of({kRed, kBlue, kBlack})},
        {"1-bit", {9, 1, 1, 40, 0, {}, {0x000000, 0x00ff00}, 0, {{0xa0, 0x80}}},
         rgba_of({kGreen, kBlack, kGreen, kBlack, kBlack, kBlack, kBlack, kBlack, kGreen})},
        // The bottom row is stored first unless the height is negative.
        {"24-bit, bottom-up", {1, 2, 24, 40, 0, {}, {}, 0, {{0, 0, 255}, {255, 0, 0}}}, rgba_of({kBlue, kRed})},
        {"24-bit, top-down", {1, -2, 24, 40, 0, {}, {}, 0, {{0, 0, 255}, {255, 0, 0}}}, rgba_of({kRed, kBlue})},
        // A palette before true-colour pixels is a hint for old displays and is skipped.
        {"24-bit with a palette", {1, 1, 24, 40, 0, {}, {0x123456, 0x654321}, 2, {{0, 255, 0}}}, rgba_of({kGreen})},
        {"16-bit with a palette", {1, 1, 16, 40, 0, {}, {0x123456}, 1, {{0x1f, 0}}}, rgba_of({kBlue})},
        {"16-bit 5-5-5", {2, 1, 16, 40, 0, {}, {}, 0, {{0x00, 0x7c, 0x10, 0x02}}},
         rgba_of({kRed, 0x008484ff})},
        {"16-bit 5-6-5 fields", {1, 1, 16, 40, 3, {0xf800, 0x07e0, 0x001f}, {}, 0, {{0xe0, 0x07}}}, rgba_of({kGreen})},
        // The fourth byte of a 32-bit pixel is alpha only when a mask says so.
        {"32-bit plain", {2, 1, 32, 40, 0, {}, {}, 0, {{0, 0, 255, 0, 255, 0, 0, 0x80}}}, rgba_of({kRed, kBlue})},
        {"32-bit fields without alpha", {1, 1, 32, 40, 3, {0xff0000, 0xff00, 0xff}, {}, 0, {{0, 255, 0, 0x80}}},
         rgba_of({kGreen})},
        {"32-bit fields, alpha in a 56-byte header",
         {1, 1, 32, 56, 3, {0xff0000, 0xff00, 0xff, 0xff000000}, {}, 0, {{0, 255, 0, 0x80}}},
         rgba_of({0x00ff0080})},
        {"32-bit alpha fields", {1, 1, 32, 40, 6, {0xff, 0xff00, 0xff0000, 0xff000000}, {}, 0, {{255, 0, 0, 0x40}}},
         rgba_of({0xff000040})},
        {"32-bit, 124-byte header", {1, 1, 32, 124, 3, {0xff0000, 0xff00, 0xff, 0xff000000}, {}, 0, {{255, 0, 0, 255}}},
         rgba_of({kBlue})},
        {"OS/2 8-bit", {2, 1, 8, 12, 0, {}, {0x00ff00, 0x0000ff}, 0, {{1, 0}}}, rgba_of({kBlue, kGreen})},
        {"OS/2 24-bit", {1, 1, 24, 12, 0, {}, {}, 0, {{0, 0, 255}}}, rgba_of({kRed})},
    };
    for (const auto& c : cases) {
        std::string reason;
        const auto img = decoded(test_support::bmp_file(c.spec), &reason);
        // A failed decode has width 0 and stops the test here, with the decoder's reason in the
        // message.
        ASSERT_EQ(img.width, c.spec.width) << c.name << ": " << reason;
        // A negative height only states that rows are stored top first; the decoded height is
        // positive.
        EXPECT_EQ(img.height, std::abs(c.spec.height)) << c.name;
        EXPECT_EQ(img.pixels, c.want) << c.name;
    }
}

TEST(ImageDecode, RefusesBmpsItCannotReadWholeAndSaysWhy) {
    using test_support::BmpSpec;
    // The data is a valid run of two pixels followed by an end-of-bitmap code, so only the
    // compression kind can be the cause of the refusal.
    std::string rle8 = test_support::bmp_file(BmpSpec{2, 1, 8, 40, 1, {}, {0xffffff}, 0, {{2, 0, 0, 1}}});
    // 35 bytes whose OS/2 header claims 60000 x 60000 pixels, and one that
    // claims a size within the limit but far more pixels than the file holds.
    std::string huge = test_support::bmp_file(BmpSpec{60000, 60000, 24, 12, 0, {}, {}, 0, {{1, 2, 3}}}).substr(0, 35);
    // 4000 x 4000 at three bytes a pixel needs 48 million bytes, so the decoder has to compare the
    // claimed size with the file's length.
    std::string hollow = test_support::bmp_file(BmpSpec{4000, 4000, 24, 12, 0, {}, {}, 0, {{1, 2, 3}}}).substr(0, 35);
    // All 4097 bytes of the row are present, so the width alone must cause the refusal.
    std::string wide = test_support::bmp_file(BmpSpec{4097, 1, 8, 40, 0, {}, {}, 0, {std::vector<uint8_t>(4097)}});
    std::string planes = test_support::bmp_file(BmpSpec{1, 1, 24, 40, 0, {}, {}, 0, {{1, 2, 3}}});
    // The plane count follows the 14-byte file header and 12 bytes of the next one. This changes
    // its low byte from 1 to 2.
    planes[26] = 2;
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"run-length", rle8, "run-length encoded BMP images are not supported"},
        {"4-bit run-length", test_support::bmp_file(BmpSpec{2, 1, 4, 40, 2, {}, {0}, 0, {{2, 0, 0, 1}}}),
         "run-length encoded BMP images are not supported"},
        {"embedded PNG", test_support::bmp_file(BmpSpec{1, 1, 24, 40, 5, {}, {}, 0, {{1, 2, 3}}}),
         "BMP images holding JPEG or PNG data are not supported"},
        {"huge OS/2 header", huge, "image too large"},
        {"one pixel past the limit", wide, "image too large"},
        {"more pixels than bytes", hollow, "image data truncated"},
        {"two planes", planes, "BMP with more than one plane"},
        {"2-bit", test_support::bmp_file(BmpSpec{4, 1, 2, 40, 0, {}, {0}, 0, {{0}}}), "unsupported BMP bit depth"},
        {"24-bit fields", test_support::bmp_file(BmpSpec{1, 1, 24, 40, 3, {0xff, 0xff00, 0xff0000}, {}, 0, {{1, 2, 3}}}),
         "bad BMP bit fields"},
    };
    // substr() would quietly return less from a shorter file, so the length is confirmed.
    EXPECT_EQ(huge.size(), 35u);
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_TRUE(decoded(c.file, &reason).pixels.empty()) << c.name;
        // The exact text is compared, so rewording a message in the decoder means changing it here
        // too. It also shows that the intended check refused the file, not an earlier one.
        EXPECT_EQ(reason, c.reason) << c.name;
    }
}

TEST(ImageDecode, ReadsJpegKindsWrittenByLibjpeg) {
    // 16 x 16 in four quadrants: red, green / blue, white.
    std::vector<uint8_t> px(16 * 16 * 4);
    const uint32_t quadrant[4] = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffffffff};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 4; ++c)
                px[size_t(y * 16 + x) * 4 + c] = uint8_t(quadrant[(y / 8) * 2 + x / 8] >> (24 - 8 * c));
    struct Case {
        const char* name;
        // After the leading number the flags are progressive, arithmetic, grayscale and CMYK.
        test_support::JpegSpec spec;
    } cases[] = {
        {"baseline", {}},
        {"progressive", {95, true}},
        {"arithmetic", {95, false, true}},
        {"progressive arithmetic", {95, true, true}},
        {"grayscale", {95, false, false, true}},
        {"CMYK", {95, false, false, false, true}},
    };
    for (const auto& c : cases) {
        std::string reason;
        const auto img = decoded(test_support::jpeg_file(16, 16, px, c.spec), &reason);
        ASSERT_EQ(img.width, 16) << c.name << ": " << reason;
        ASSERT_EQ(img.height, 16) << c.name;
        for (int q = 0; q < 4; ++q) {
            // Lossy compression blurs the edges between quadrants, so only a pixel well inside
            // each is compared. Quadrant 3 is sampled at (12,12), byte (12 * 16 + 12) * 4 = 816.
            const size_t at = size_t((q / 2 * 8 + 4) * 16 + q % 2 * 8 + 4) * 4;  // the quadrant's middle
            for (int ch = 0; ch < 4; ++ch) {
                int want = px[at + size_t(ch)];
                if (c.spec.grayscale && ch < 3)
                    want = (px[at] * 299 + px[at + 1] * 587 + px[at + 2] * 114 + 500) / 1000;
                EXPECT_NEAR(img.pixels[at + size_t(ch)], want, 12) << c.name << ", quadrant " << q << ", channel " << ch;
            }
        }
    }
}

TEST(ImageDecode, RefusesDamagedJpegsWithoutEndingTheProgram) {
    const auto px = test_support::solid_rgba(32, 32, 0x336699ff);
    const std::string baseline = test_support::jpeg_file(32, 32, px);
    const std::string progressive = test_support::jpeg_file(32, 32, px, {90, true});
    // Markers are found by their bytes: libjpeg writes no thumbnails or
    // comments, so the first SOF0 and SOS are the image's.
    auto with = [](std::string s, const char* marker, size_t offset, std::string bytes) {
        const size_t at = s.find(marker);
        EXPECT_NE(at, std::string::npos);
        s.replace(at + offset, bytes.size(), bytes);
        return s;
    };
    // The appended end marker makes a cut stream look finished, so that refusal must come from the
    // missing pixels. The size patch sets both sides to 0x1001, 4097.
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"cut in the pixels", baseline.substr(0, baseline.size() * 2 / 3)},
        {"cut before the end marker", baseline.substr(0, baseline.size() - 2)},
        {"cut, then an end marker", baseline.substr(0, baseline.size() * 2 / 3) + "\xff\xd9"},
        {"cut between scans", progressive.substr(0, progressive.size() * 2 / 3)},
        {"cut in the header", baseline.substr(0, 40)},
        {"larger than the limit", with(baseline, "\xff\xc0", 5, std::string("\x10\x01\x10\x01", 4))},
        {"no width", with(baseline, "\xff\xc0", 7, std::string("\0\0", 2))},
        // The scan names Huffman tables 3 that were never defined.
        {"undefined Huffman tables", with(baseline, "\xff\xda", 6, "\x33")},
        {"a component the frame lacks", with(baseline, "\xff\xda", 5, "\x09")},
        {"noise after the start marker", std::string("\xff\xd8\xff\xe0\x00\x02", 6) + std::string(64, '\x5a')},
    };
    for (const auto& c : cases) {
        std::string reason;
        // libjpeg's default error handler exits the process, so getting past this call is part of
        // the test.
        EXPECT_TRUE(decoded(c.file, &reason).pixels.empty()) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
    }
    // The undamaged file still decodes after all these failures, so the refusals above come from
    // the damage done to it.
    EXPECT_EQ(decoded(baseline).width, 32);
}
