/*
 * Feeds hand-built DDS data to the two halves of the DDS reader. The decode tests pass bare block
 * or pixel bytes with a format and size to dds_decode_rgba and compare single texels of the RGBA
 * result. The parse tests wrap data in a whole file and check the format, level offsets and sizes
 * that dds_parse reports, or its refusal. Level offsets count from the start of the file, header
 * included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image_dds.h"
#include "tests/support/writers/image_files.h"

using platform::DdsFormat;
using test_support::DdsSpec;
using test_support::dxt1_block;

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

struct Rgba {
    int r, g, b, a;
};
// There is no bounds check, so x and y must lie inside a decoded image. At width 4, texel (3,3)
// starts at byte (3 * 4 + 3) * 4 = 60, the last four of 64.
Rgba texel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
void expect_texel(const std::vector<uint8_t>& rgba, int width, int x, int y, Rgba want) {
    const Rgba got = texel(rgba, width, x, y);
    EXPECT_EQ(got.r, want.r) << x << "," << y;
    EXPECT_EQ(got.g, want.g) << x << "," << y;
    EXPECT_EQ(got.b, want.b) << x << "," << y;
    EXPECT_EQ(got.a, want.a) << x << "," << y;
}

}  // namespace

TEST(DdsDecode, Dxt1FourColourAndTransparentModes) {
    // Red (0xF800) over blue (0x001F): indices 0, 1, 2, 3 in the first row.
    auto four = dxt1_block(0xF800, 0x001F, 0b11100100);
    auto rgba = platform::dds_decode_rgba(four.data(), four.size(), DdsFormat::dxt1, 4, 4);
    ASSERT_EQ(rgba.size(), 64u);
    expect_texel(rgba, 4, 0, 0, {255, 0, 0, 255});
    expect_texel(rgba, 4, 1, 0, {0, 0, 255, 255});
    // Index 2 is two thirds of the first endpoint and one third of the second: red 2 * 255 / 3 =
    // 170, blue 255 / 3 = 85. Index 3 swaps the weights.
    expect_texel(rgba, 4, 2, 0, {170, 0, 85, 255});
    expect_texel(rgba, 4, 3, 0, {85, 0, 170, 255});
    expect_texel(rgba, 4, 3, 3, {255, 0, 0, 255});

    // c0 <= c1 switches to three colours and transparent black at index 3.
    auto three = dxt1_block(0x001F, 0xF800, 0b11100100);
    rgba = platform::dds_decode_rgba(three.data(), three.size(), DdsFormat::dxt1, 4, 4);
    // In this mode index 2 is the plain mean of the endpoints: 255 / 2, rounded down to 127.
    expect_texel(rgba, 4, 2, 0, {127, 0, 127, 255});
    expect_texel(rgba, 4, 3, 0, {0, 0, 0, 0});
}

TEST(DdsDecode, AlphaOfDxt3AndDxt5AndUnpremultipliedDxt2) {
    std::vector<uint8_t> block(16, 0);
    block[0] = 0xF0;  // texel 0 alpha 0, texel 1 alpha 15
    auto colour = dxt1_block(0xFFFF, 0xFFFF, 0);
    // A DXT3 or DXT5 block is 16 bytes, eight of alpha followed by a colour block laid out as in
    // DXT1, so the colour goes in at byte 8.
    std::copy(colour.begin(), colour.end(), block.begin() + 8);
    auto rgba = platform::dds_decode_rgba(block.data(), block.size(), DdsFormat::dxt3, 4, 4);
    expect_texel(rgba, 4, 0, 0, {255, 255, 255, 0});
    expect_texel(rgba, 4, 1, 0, {255, 255, 255, 255});

    // DXT5: alpha 255 / 0 endpoints, texel 1 index 1 (0), texel 2 index 2 (6/7 of 255).
    std::vector<uint8_t> b5(16, 0);
    b5[0] = 255;
    b5[1] = 0;
    // Alpha indexes take three bits each from the low end, so texel 1 starts at bit 3 and texel 2
    // at bit 6. The top bit of texel 2's index falls in the next byte and is 0 here.
    b5[2] = uint8_t((1 << 3) | (2 << 6));
    std::copy(colour.begin(), colour.end(), b5.begin() + 8);
    rgba = platform::dds_decode_rgba(b5.data(), b5.size(), DdsFormat::dxt5, 4, 4);
    EXPECT_EQ(texel(rgba, 4, 0, 0).a, 255);
    EXPECT_EQ(texel(rgba, 4, 1, 0).a, 0);
    // 6 * 255 / 7 is 218.57, and the fraction is dropped.
    EXPECT_EQ(texel(rgba, 4, 2, 0).a, 218);

    // DXT2 is DXT3 with colour multiplied by alpha: grey 0x8410 (132) at alpha 8/15 -> ~247.
    std::vector<uint8_t> b2(16, 0x88);
    auto grey = dxt1_block(0x8410, 0x8410, 0);
    std::copy(grey.begin(), grey.end(), b2.begin() + 8);
    rgba = platform::dds_decode_rgba(b2.data(), b2.size(), DdsFormat::dxt2, 4, 4);
    const Rgba t = texel(rgba, 4, 0, 0);
    // Four-bit alpha widens by a factor of 17: 8 * 17 = 136.
    EXPECT_EQ(t.a, 136);
    EXPECT_NEAR(t.r, 132 * 255 / 136, 1);
}

TEST(DdsDecode, PlainFormatsAndPartialBlocks) {
    // A8R8G8B8 is stored B, G, R, A.
    std::vector<uint8_t> argb = {0x10, 0x20, 0x30, 0x40};
    auto rgba = platform::dds_decode_rgba(argb.data(), argb.size(), DdsFormat::a8r8g8b8, 1, 1);
    expect_texel(rgba, 1, 0, 0, {0x30, 0x20, 0x10, 0x40});
    // Sixteen-bit pixels are stored low byte first, so these bytes are 0xF800: all five red bits
    // set.
    std::vector<uint8_t> r565 = {0x00, 0xF8};
    rgba = platform::dds_decode_rgba(r565.data(), r565.size(), DdsFormat::r5g6b5, 1, 1);
    expect_texel(rgba, 1, 0, 0, {255, 0, 0, 255});
    std::vector<uint8_t> a4 = {0x0F, 0x80};  // alpha 8, red 0, green 0, blue 15
    rgba = platform::dds_decode_rgba(a4.data(), a4.size(), DdsFormat::a4r4g4b4, 1, 1);
    expect_texel(rgba, 1, 0, 0, {0, 0, 255, 136});
    // A 2x2 DXT1 image still takes one whole block and keeps only its corner.
    auto block = dxt1_block(0x07E0, 0x07E0, 0);
    rgba = platform::dds_decode_rgba(block.data(), block.size(), DdsFormat::dxt1, 2, 2);
    ASSERT_EQ(rgba.size(), 16u);
    expect_texel(rgba, 2, 1, 1, {0, 255, 0, 255});
    // Too few bytes for the level decodes nothing.
    EXPECT_TRUE(platform::dds_decode_rgba(block.data(), 7, DdsFormat::dxt1, 2, 2).empty());
}

TEST(DdsParse, LaysOutTheMipChainAndVolumes) {
    DdsSpec spec;
    spec.width = 8;
    spec.height = 4;
    spec.mip_count = 4;
    spec.fourcc = "DXT5";
    // DXT5 takes 16 bytes per 4x4 block. The 8x4 level needs two blocks, and each smaller level
    // still needs a whole one.
    spec.data.assign(16 * 2 + 16 + 16 + 16, 0);  // 8x4, 4x2, 2x1, 1x1
    auto file = bytes(test_support::dds_file(spec));
    platform::DdsImage img;
    ASSERT_TRUE(platform::dds_parse(file.data(), file.size(), img));
    EXPECT_EQ(img.format, DdsFormat::dxt5);
    ASSERT_EQ(img.levels.size(), 4u);
    // The pixels follow the 4-byte magic and the 124-byte header.
    EXPECT_EQ(img.levels[0].offset, 128u);
    EXPECT_EQ(img.levels[0].size, 32u);
    EXPECT_EQ(img.levels[3].width, 1);
    EXPECT_EQ(img.levels[3].offset, 128u + 32 + 16 + 16);
    // The code is the four letters read as a little-endian number, so 'D' (0x44) is the lowest
    // byte.
    EXPECT_EQ(platform::dds_format_code(img.format), 0x35545844);

    DdsSpec vol;
    vol.width = vol.height = 4;
    vol.depth = 4;
    vol.fourcc = "DXT2";
    vol.data.assign(16 * 4, 0);
    file = bytes(test_support::dds_file(vol));
    ASSERT_TRUE(platform::dds_parse(file.data(), file.size(), img));
    EXPECT_TRUE(img.is_volume);
    EXPECT_EQ(img.depth, 4);
    // Level 0 of a volume covers all its slices: four of 16 bytes each. The image is reused from
    // the parse above, so its old 32-byte level must have been replaced.
    EXPECT_EQ(img.levels[0].size, 64u);
}

TEST(DdsParse, RefusesBadHeadersAndTruncatedData) {
    DdsSpec good;
    good.fourcc = "DXT1";
    good.data = dxt1_block(1, 2, 3);
    const std::string ok = test_support::dds_file(good);

    // Overwrites bytes in place and keeps the file's length, so a case damages one header field
    // and nothing else.
    auto patched = [&](size_t at, std::string with) {
        std::string s = ok;
        s.replace(at, with.size(), with);
        return s;
    };
    DdsSpec odd = good;
    odd.fourcc = "ATI2";
    DdsSpec plain = good;
    plain.fourcc.clear();
    plain.bits = 32;
    plain.r_mask = 0xff;  // A8B8G8R8 is not a format of the game
    plain.b_mask = 0xff0000;
    // The patched offsets are 0 for the magic, 4 for the header size, 12 for the height and 16 for
    // the width. The valid file is 128 + 8 = 136 bytes, so losing one byte already leaves its only
    // block incomplete.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"wrong magic", patched(0, "DDX ")},
        {"header size", patched(4, std::string("\x7b\0\0\0", 4))},
        {"zero width", patched(16, std::string(4, '\0'))},
        {"huge height", patched(12, std::string("\0\0\x10\0", 4))},
        {"unknown fourcc", test_support::dds_file(odd)},
        {"unknown masks", test_support::dds_file(plain)},
        {"level 0 cut", ok.substr(0, ok.size() - 1)},
        {"header only", ok.substr(0, 128)},
        {"short header", ok.substr(0, 100)},
    };
    for (const auto& c : cases) {
        auto file = bytes(c.file);
        platform::DdsImage img;
        std::string reason;
        EXPECT_FALSE(platform::dds_parse(file.data(), file.size(), img, &reason)) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
        EXPECT_TRUE(img.levels.empty()) << c.name;
    }
}

TEST(DdsParse, CutMipChainKeepsTheWholeLevelsOnly) {
    DdsSpec spec;
    spec.width = spec.height = 8;
    spec.mip_count = 4;
    spec.fourcc = "DXT1";
    spec.data.assign(32 + 8 + 8 + 8, 0);
    const std::string file = test_support::dds_file(spec);
    // Every prefix parses to the levels it holds entirely, and never more.
    for (size_t len = 0; len <= file.size(); ++len) {
        auto b = bytes(file.substr(0, len));
        platform::DdsImage img;
        const bool ok = platform::dds_parse(b.data(), b.size(), img);
        // Level 0 is four 8-byte blocks. Without all 32 bytes there is no usable image, and from
        // 160 bytes on the parse succeeds.
        EXPECT_EQ(ok, len >= 128 + 32) << len;
        // With 170 bytes, level 1 ends at 168 and fits, but level 2 would end at 176 and must not
        // be listed.
        for (const auto& level : img.levels) EXPECT_LE(level.offset + level.size, len);
    }
}
