// The mean colours of the ground textures' tiles on the hardware device
// (Mesa), which the terrain map and the distant mesh are coloured from: each
// tile's mean is the picture's own in every format a ground texture loads
// in, and the site load gives the planet's ground textures theirs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scene/terrain/render/terrain_textures.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/scene/terrain/render/render_fixture.h"
#include "tests/support/writers/image_files.h"

namespace {

struct Rgb {
    int r, g, b;
};

// Tile j (of the 4 x 4 tiles of 64 x 64 texels) is a checker of two colours
// of its own, so a mean that reads only some texels, or the wrong bytes of
// each, is off.
Rgb checker_colour(int tile, bool odd) {
    return odd ? Rgb{120 + 4 * tile, 100, 30 + 10 * tile} : Rgb{40 + 8 * tile, 200 - 6 * tile, 60 + 5 * tile};
}

std::string checker_tiles_dds() {
    test_support::DdsSpec d;
    d.width = d.height = 256;
    d.data.resize(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const Rgb c = checker_colour(x / 64 + 4 * (y / 64), (x + y) % 2 == 1);
            uint8_t* p = &d.data[static_cast<size_t>((y * 256 + x) * 4)];
            p[0] = static_cast<uint8_t>(c.b), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.r);
            p[3] = 255;
        }
    return test_support::dds_file(d);
}

::testing::AssertionResult channels_near(int got, Rgb want, int tolerance) {
    const int have[3] = {got >> 16 & 255, got >> 8 & 255, got & 255};
    const int need[3] = {want.r, want.g, want.b};
    for (int k = 0; k < 3; ++k)
        if (std::abs(have[k] - need[k]) > tolerance)
            return ::testing::AssertionFailure() << std::hex << got << " against " << std::dec << want.r << ","
                                                 << want.g << "," << want.b;
    return ::testing::AssertionSuccess();
}

TEST(GroundTileColours, EachTilesMeanIsThePicturesOwnInEveryFormatAGroundTextureLoadsIn) {
    D3DDevice device;
    ASSERT_NE(device.created, -1);
    const struct {
        int format;  // as the ground texture asks for it; 0 is the default R8G8B8
        int tolerance;  // the 16-bit formats' own rounding
    } cases[] = {{0, 0}, {20, 0}, {21, 0}, {22, 0}, {23, 8}, {25, 8}};
    for (const auto& c : cases) {
        // One file a case: a second load of one name shares the first's texture.
        const std::string name = "tiles" + std::to_string(c.format) + ".dds";
        device.dir.write(name, checker_tiles_dds());
        device.remount();
        const int texture = pte2LoadTexture(name.c_str(), c.format, 0);
        ASSERT_GE(texture, 0) << name;
        for (int j = 0; j < 16; ++j) {
            const Rgb a = checker_colour(j, false), b = checker_colour(j, true);
            const Rgb mean{(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2};
            EXPECT_TRUE(channels_near(pte2AverageColour(texture, 64 * (j % 4), 64 * (j / 4), 64, 64), mean, c.tolerance))
                << "format " << c.format << ", tile " << j;
        }
        pte2FreeTexture(texture);
    }
}

// Through the site load: Terra's sand and grass take their pictures' hues
// (each picture is its hue darkened by a grain of 0 to 40), where a texture
// the mean could not read gives mid grey.
TEST(GroundTileColours, TheSiteLoadGivesEachGroundTextureItsPicturesTileColours) {
    D3DDevice device;
    ASSERT_NE(device.created, -1);
    SiteFixture site;
    pte2FollowSite();  // as the renderer meets a new site
    const struct {
        const char* name;
        Rgb hue;
    } textures[] = {{"sand", {0xC8, 0xB0, 0x70}}, {"grass", {0x50, 0xA0, 0x40}}};
    for (const auto& t : textures) {
        int found = 0;
        for (const ground_texture& g : pte_state.ground_textures) {
            if (std::strcmp(g.name, t.name) != 0 || g.texture == 0) continue;
            ++found;
            for (int j = 0; j < 16; ++j)
                EXPECT_TRUE(channels_near(g.tile_colours[j], {t.hue.r - 20, t.hue.g - 20, t.hue.b - 20}, 20))
                    << t.name << ", tile " << j;
        }
        EXPECT_GE(found, 1) << t.name << " was not loaded";
    }
}

}  // namespace
