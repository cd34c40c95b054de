// Text read back from the screen where the game drew it in one of its 2D
// fonts. The game's own font atlas gives each glyph as the device puts it on
// the screen (one texel a pixel), and each cell of the screen is matched
// against the glyphs it may hold. Not a reader of free text: the caller says
// where the text stands and which characters each place may hold.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/x_display.h"

class TextureFont;

namespace test_support {

// Which pixels of a rectangle of the screen are a text's ink, row by row.
struct ink_mask {
    int width = 0, height = 0;
    std::vector<bool> on;
    bool empty() const { return on.empty(); }
    bool at(int x, int y) const { return on[size_t(y) * size_t(width) + size_t(x)]; }
};

class screen_font {
public:
    // The 2D layer's font (0-5) as the game makes it on a screen that many
    // pixels high.
    screen_font(int font, int screen_height);
    ~screen_font();
    screen_font(const screen_font&) = delete;
    screen_font& operator=(const screen_font&) = delete;
    bool ok() const;

    // The text drawn with its right edge at `right` and its bottom at
    // `bottom` (the 2D layer's right and bottom flags), read against each
    // pattern in turn. In a pattern '#' stands for any digit and every other
    // character for itself. The first pattern whose every place reads
    // clearly gives the text with its digits filled in; an empty string when
    // none does (another text, or something drawn across it).
    std::string read_right_aligned(const screen_image& s, int right, int bottom,
                                   const std::vector<std::string>& patterns) const;

private:
    std::string read_at(const screen_image& s, int x, int y, const std::string& pattern) const;
    // Pixels where the glyph drawn with its cell's left edge at x of the
    // mask, whose top row is the glyph's first_row, and the screen disagree
    // on ink; the glyph's soft edge is not counted.
    int mismatches(const ink_mask& ink, int x, int first_row, unsigned char code) const;
    // The first and last rows of the cell that the pattern's glyphs ink.
    std::pair<int, int> inked_rows(const std::string& pattern) const;
    int coverage(unsigned char code, int x, int y) const;  // 0 outside the cell
    int cell_width(unsigned char code) const;
    int glyph_height(unsigned char code) const;

    std::unique_ptr<TextureFont> font_;
    bool ok_ = false;
};

}  // namespace test_support
