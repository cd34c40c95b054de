/*
 * Feeds sky listings to the parser as in-memory text and reads the face colours back, packed as
 * 0xRRGGBB. A block is a name line, of which the first word counts, followed by six colour lines
 * for faces 0 to 5. Lookups that find no colour are expected to give the grey 0x1F1F1F.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/skybox_parser.h"

namespace {
// Dereferences without a check, so the parser has to return a valid pointer even for an unknown
// sky or face.
uint32_t colour(const SkyboxParser& p, const std::string& sky, int face) { return *p.GetFaceColour(sky, face); }
}  // namespace

TEST(SkyboxParser, BlocksGiveEachSkyItsSixFaces) {
    const std::string text =
        "nebula extra words\n"
        "1 2 3\n10 20 30\n100 110 120\n4 5 6\n7 8 9\n255 255 255\n"
        "\r\n\r\n"
        "dusk\r\n"
        "0 0 1\r\n0 1 0\r\n1 0 0\r\n\r\n16 32 48\r\n0 0 0\r\n9 9 9\r\n";
    SkyboxParser p;
    p.Parse(text.data(), text.size());
    EXPECT_EQ(colour(p, "nebula", 0), 0x010203u);
    EXPECT_EQ(colour(p, "nebula", 3), 0x040506u);  // the fourth colour line
    EXPECT_EQ(colour(p, "nebula", 5), 0xFFFFFFu);
    EXPECT_EQ(colour(p, "dusk", 3), 0x102030u);    // CR LF and blank lines parse alike
    EXPECT_EQ(colour(p, "dusk", 5), 0x090909u);
    for (int face : {-1, 6}) EXPECT_EQ(colour(p, "nebula", face), 0x1F1F1Fu) << face;
    EXPECT_EQ(colour(p, "unknown", 0), 0x1F1F1Fu);
}

TEST(SkyboxParser, ShortFilesRepeatedNamesAndSpills) {
    SkyboxParser p;
    const std::string text = "cut\n1 1 1\n2 2 2\n3 3 3\ncut2";
    // The length stops the parser before "cut2".
    p.Parse(text.data(), text.size() - 4);
    // The cut block keeps the three faces it did read; only face 3 onwards falls back to grey.
    EXPECT_EQ(colour(p, "cut", 2), 0x030303u);
    EXPECT_EQ(colour(p, "cut", 3), 0x1F1F1Fu);
    EXPECT_EQ(colour(p, "cut2", 0), 0x1F1F1Fu);

    SkyboxParser twice;
    // The blocks differ in red, 1 against 2, so a later block that overwrote the first would give
    // 0x020000.
    const std::string again = "a\n1 0 0\n1 0 0\n1 0 0\n1 0 0\n1 0 0\n1 0 0\na\n2 0 0\n2 0 0\n2 0 0\n2 0 0\n2 0 0\n2 0 0\n";
    twice.Parse(again.data(), again.size());
    EXPECT_EQ(colour(twice, "a", 5), 0x010000u);  // the first block wins

    SkyboxParser spill;
    const std::string big = "s\n0 256 0\n";
    spill.Parse(big.data(), big.size());
    EXPECT_EQ(colour(spill, "s", 0), 0x010000u);  // green 256 carries into red
}
