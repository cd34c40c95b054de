#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "platform/image_font.h"

TEST(ImageFont, GameFacesMapToLiberationFonts) {
    const struct {
        const char* face;
        bool bold;
        const char* file_part;
    } cases[] = {
        {"Arial", false, "LiberationSans-Regular"},
        {"Tahoma", true, "LiberationSans-Bold"},
        {"Courier New", false, "LiberationMono-Regular"},
        // The style named in the face: the family in that style.
        {"Tahoma Bold", false, "LiberationSans-Bold"},
        {"Courier New Bold", false, "LiberationMono-Bold"},
        {"courier new bold italic", false, "LiberationMono-BoldItalic"},
    };
    for (const auto& c : cases) {
        auto font = platform::FontRasterizer::open(c.face, -16, c.bold, false);
        ASSERT_TRUE(font) << c.face;
        EXPECT_NE(font->file().find(c.file_part), std::string::npos) << c.face << " -> " << font->file();
    }
}

TEST(ImageFont, GlyphsFillTheirCellsAtTheBaseline) {
    auto font = platform::FontRasterizer::open("Arial", -32, false, false);
    ASSERT_TRUE(font);
    EXPECT_GE(font->line_height(), 32);
    auto a = font->render('A');
    EXPECT_EQ(a.cell_height, font->line_height());
    EXPECT_GE(a.cell_width, 18);
    ASSERT_EQ(a.coverage.size(), size_t(a.cell_width) * a.cell_height);
    // Ink above the baseline, none in the descender rows.
    int above = 0, below = 0;
    for (int y = 0; y < a.cell_height; ++y)
        for (int x = 0; x < a.cell_width; ++x)
            (y < font->ascent() ? above : below) += a.coverage[size_t(y) * a.cell_width + x] > 128;
    EXPECT_GT(above, 50);
    EXPECT_EQ(below, 0);

    auto space = font->render(' ');
    EXPECT_GT(space.cell_width, 0);
    EXPECT_EQ(std::accumulate(space.coverage.begin(), space.coverage.end(), 0), 0);
    // Windows-1252 codes above 127 draw their letters: 0xE9 is e with acute, 0x80 the euro sign.
    for (uint8_t code : {uint8_t(0xE9), uint8_t(0x80)}) {
        auto g = font->render(code);
        EXPECT_GT(*std::max_element(g.coverage.begin(), g.coverage.end()), 200) << int(code);
    }
    EXPECT_EQ(platform::cp1252_to_unicode(0x80), 0x20ACu);
    EXPECT_EQ(platform::cp1252_to_unicode(0xE9), 0xE9u);
}

// As the Windows font height: positive sizes the whole line (the cell),
// negative the character, so a cell-sized face is the smaller one.
TEST(ImageFont, APositiveHeightIsTheLineANegativeOneTheCharacter) {
    for (const char* face : {"Tahoma Bold", "Courier New Bold", "Arial"}) {
        for (int height : {8, 16, 20}) {
            auto cell = platform::FontRasterizer::open(face, height, false, false);
            auto character = platform::FontRasterizer::open(face, -height, false, false);
            ASSERT_TRUE(cell && character) << face;
            EXPECT_EQ(cell->line_height(), height) << face << " " << height;
            EXPECT_EQ(cell->render('W').cell_height, height) << face << " " << height;
            EXPECT_GT(character->line_height(), height) << face << " " << height;
        }
    }
}
