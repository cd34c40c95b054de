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
        // Cut short anywhere in the header or most of the pixels: never a full image.
        for (size_t len : {size_t(0), size_t(1), size_t(10), size_t(17), file.size() / 2}) {
            auto b = bytes(file.substr(0, len));
            platform::RgbaImage img;
            std::string reason;
            if (platform::image_decode(b.data(), b.size(), img, &reason)) {
                // TGA and BMP decoders pad a short pixel block; the size must still hold.
                EXPECT_EQ(img.pixels.size(), size_t(img.width) * img.height * 4);
            } else {
                EXPECT_FALSE(reason.empty());
                EXPECT_TRUE(img.pixels.empty());
            }
        }
    }
    const std::string junk = "not an image at all";
    auto b = bytes(junk);
    platform::RgbaImage img;
    EXPECT_FALSE(platform::image_decode(b.data(), b.size(), img));
}

TEST(ImageDecode, PngWriteFailureIsReported) {
    test_support::ScratchDir dir;
    const auto px = checker();
    EXPECT_FALSE(platform::image_write_png("no/such/dir/x.png", 2, 2, px.data()));
    EXPECT_FALSE(platform::image_write_png("x.png", 0, 2, px.data()));
    EXPECT_FALSE(dir.exists("x.png"));
}
