// Texture files of each kind that the image readers take, loaded by name
// through the hardware device as the front end loads its pictures.
#include <gtest/gtest.h>

#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/image_files.h"

TEST(TextureFiles, EachKindLoadsThroughTheDeviceAsStored) {
    D3DDevice d;
    // 4 x 2, no two pixels alike.
    const std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255,
                                     0, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255};
    d.dir.write("art/right.tga", test_support::tga_file(4, 2, px, false, true));
    // Index 7 lies past the two-entry palette: opaque black.
    test_support::BmpSpec bmp{4, 1, 8, 40, 0, {}, {0xff0000, 0x0000ff}, 2, {{0, 1, 7, 0}}};
    d.dir.write("art/short_palette.bmp", test_support::bmp_file(bmp));
    // 16 x 8: red on the left, blue on the right, progressive.
    std::vector<uint8_t> halves(16 * 8 * 4);
    for (size_t i = 0; i < 16 * 8; ++i) halves[i * 4 + (i % 16 < 8 ? 0 : 2)] = halves[i * 4 + 3] = 255;
    const std::string jpeg = test_support::jpeg_file(16, 8, halves, {90, true});
    d.dir.write("art/halves.jpg", jpeg);
    d.dir.write("art/cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    d.remount();
    GfxD3D& g = *d.device;
    const unsigned kPicture = 9;  // exact size, one level

    EXPECT_EQ(g.ReadTexture(g.LoadTexture("right.tga", 21, kPicture, 0, 0)), px);
    const std::vector<uint8_t> palette_row = {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 0, 255, 255, 0, 0, 255};
    EXPECT_EQ(g.ReadTexture(g.LoadTexture("short_palette.bmp", 21, kPicture, 0, 0)), palette_row);
    const int halves_id = g.LoadTexture("halves.jpg", 21, kPicture, 0, 0);
    ASSERT_EQ(g.GetTextureWidth(halves_id), 16);
    const auto got = g.ReadTexture(halves_id);
    for (int x : {3, 12})
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got[size_t(4 * 16 + x) * 4 + size_t(c)], halves[size_t(4 * 16 + x) * 4 + size_t(c)], 12)
                << "x " << x << ", channel " << c;
    EXPECT_EQ(g.LoadTexture("cut.jpg", 21, kPicture, 0, 0), -1);
}
