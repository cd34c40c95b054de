#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image_decode.h"
#include "tests/support/image_files.h"
#include "tests/support/scratch_dir.h"

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// 2 x 2: red, green / blue, half-transparent white.
std::vector<uint8_t> checker() {
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
}

std::string png_file(const std::vector<uint8_t>& rgba, int w, int h) {
    test_support::ScratchDir dir;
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
    auto b = bytes(rle);
    platform::RgbaImage img;
    EXPECT_FALSE(platform::image_decode(b.data(), b.size(), img));
    rle += "\x80\x01\x02\x03";  // 15 + 1 pixels cover the 4 x 4 image
    b = bytes(rle);
    EXPECT_TRUE(platform::image_decode(b.data(), b.size(), img));
    // A PNG chunk that claims more bytes than the file holds.
    std::string png = png_file(test_support::solid_rgba(2, 2, 0xffffffff), 2, 2);
    png.replace(33, 4, std::string("\x3f\xff\xff\xff", 4));  // the IDAT length
    b = bytes(png);
    EXPECT_FALSE(platform::image_decode(b.data(), b.size(), img));
    // Found by fuzzing: images without pixels, and BMP kinds the decoder would
    // read past the end as zeros.
    b = bytes(test_support::tga_file(0, 4, {}));
    EXPECT_FALSE(platform::image_decode(b.data(), b.size(), img));
    std::string rle_bmp = test_support::bmp_file(4, 4, test_support::solid_rgba(4, 4, 0xffffffff));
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
    EXPECT_FALSE(dir.exists("x.png"));
}
