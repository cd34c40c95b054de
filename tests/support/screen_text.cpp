/*
 * Reads text by comparing screen pixels with the glyphs of the game's own font atlas. For each
 * pattern the text's size gives its top left corner, the screen there is reduced to a mask of ink,
 * and a pen walks the mask one character cell at a time, counting the pixels that disagree. Fixed
 * characters must match within a tolerance, and a digit must also clearly beat the other nine.
 * Each doubt ends in an empty string, on which the next offset or pattern is tried.
 */
#include "tests/support/screen_text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/gfx/font_texture.h"
#include "engine/gfx/twod/g2d_text.h"

namespace test_support {

namespace {

int channel(uint32_t c, int k) { return int(c >> (8 * k) & 0xff); }

// The pixels of the rectangle that stand out from what lies behind the text,
// the background being the rectangle's middle colour (text covers less than
// half of it): those at least half as far from it as the farthest. None
// when nothing stands out.
ink_mask ink_of(const screen_image& s, const screen_rect& r) {
    ink_mask ink;
    std::vector<int> channels[3];
    for (int j = 0; j < r.height; ++j)
        for (int i = 0; i < r.width; ++i)
            for (int k = 0; k < 3; ++k) channels[k].push_back(channel(s.at(r.x + i, r.y + j), k));
    if (channels[0].empty()) return ink;
    int background[3];
    for (int k = 0; k < 3; ++k) {
        // The median is taken for each channel by itself, which holds as the background only while
        // text covers less than half the rectangle.
        std::nth_element(channels[k].begin(), channels[k].begin() + channels[k].size() / 2, channels[k].end());
        background[k] = channels[k][channels[k].size() / 2];
    }
    std::vector<int> distance;
    int farthest = 0;
    for (int j = 0; j < r.height; ++j)
        for (int i = 0; i < r.width; ++i) {
            const uint32_t c = s.at(r.x + i, r.y + j);
            int d = 0;
            for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(channel(c, k) - background[k]));
            distance.push_back(d);
            farthest = std::max(farthest, d);
        }
    // Below a difference of 64 levels the mask stays empty, so faint noise is not taken for text.
    if (farthest < 64) return ink;
    ink.width = r.width;
    ink.height = r.height;
    // With a farthest distance of 200, a pixel at 100 is ink and one at 99 is not.
    for (const int d : distance) ink.on.push_back(d * 2 >= farthest);
    return ink;
}

// A pattern as the device lays it out: the figures share one width.
std::string laid_out(std::string pattern) {
    std::replace(pattern.begin(), pattern.end(), '#', '0');
    return pattern;
}

}  // namespace

screen_font::screen_font(int font, int screen_height) {
    const g2d_font_spec spec = g2d_font_description(font, screen_height);
    // Without a face font_ stays null and ok_ false, which is why reading checks ok_ first.
    if (!spec.face) return;
    // The device makes a described font this way; the description's height
    // decides the size, not the points.
    font_ = std::make_unique<TextureFont>(spec.face, 0, 0, &spec.description);
    // At another atlas scale a texel would no longer stand for one screen pixel, so such a font is
    // refused.
    ok_ = font_->InitDeviceObjects(nullptr) == 0 && font_->Atlas().scale == 1.0f;
}

screen_font::~screen_font() = default;

bool screen_font::ok() const { return ok_; }

int screen_font::cell_width(unsigned char code) const {
    const FontAtlas& a = font_->Atlas();
    // Glyph corners are fractions of the atlas; 0.046875 of a 256 texel atlas is 12 pixels, the
    // half added for rounding.
    return int((a.glyphs[code][2] - a.glyphs[code][0]) * float(a.size) + 0.5f);
}

int screen_font::glyph_height(unsigned char code) const {
    const FontAtlas& a = font_->Atlas();
    return int((a.glyphs[code][3] - a.glyphs[code][1]) * float(a.size) + 0.5f);
}

int screen_font::coverage(unsigned char code, int x, int y) const {
    const FontAtlas& a = font_->Atlas();
    const int u0 = int(a.glyphs[code][0] * float(a.size) + 0.5f), v0 = int(a.glyphs[code][1] * float(a.size) + 0.5f);
    if (x < 0 || y < 0 || x >= cell_width(code) || y >= glyph_height(code)) return 0;
    return a.alpha[size_t(v0 + y) * size_t(a.size) + size_t(u0 + x)];
}

std::pair<int, int> screen_font::inked_rows(const std::string& pattern) const {
    // A place for a digit may hold any of the ten, so the rows must cover them all.
    const std::string codes = laid_out(pattern) + (pattern.find('#') == std::string::npos ? "" : "0123456789");
    int first = INT_MAX, last = -1;
    for (const char c : codes) {
        const auto code = static_cast<unsigned char>(c);
        for (int j = 0; j < glyph_height(code); ++j)
            for (int i = 0; i < cell_width(code); ++i)
                if (coverage(code, i, j) > 0) first = std::min(first, j), last = std::max(last, j);
    }
    // When no glyph has ink this is {INT_MAX, -1}, which read_at recognises by the last row lying
    // before the first.
    return {first, last};
}

int screen_font::mismatches(const ink_mask& ink, int x, int first_row, unsigned char code) const {
    int wrong = 0;
    for (int j = 0; j < ink.height; ++j)
        for (int i = 0; i < cell_width(code) && x + i < ink.width; ++i) {
            const int alpha = coverage(code, i, first_row + j);
            // Coverage from 69 to 169 is the soft edge and is skipped; 68 and less must be blank
            // on the screen, 170 and more must be ink.
            if (alpha > 68 && alpha < 170) continue;
            wrong += ink.at(x + i, j) != (alpha >= 170);
        }
    return wrong;
}

std::string screen_font::read_at(const screen_image& s, int x, int y, const std::string& pattern) const {
    int width = 0, height = 0;
    font_->GetTextExtent(laid_out(pattern).c_str(), &width, &height);
    // Only the rows the text's glyphs may ink: the lines above and below
    // reach into the cells' blank rows.
    const auto [first_row, last_row] = inked_rows(pattern);
    if (last_row < first_row) return "";
    const ink_mask ink = ink_of(s, {x, y + first_row, width, last_row - first_row + 1});
    if (ink.empty()) return "";
    std::string text;
    int pen = 0;
    for (const char place : pattern) {
        const auto code = static_cast<unsigned char>(place);
        // The tolerance grows with the cell: 10 pixels wide and 15 rows high allows 2 + 150 / 50 =
        // 5 mismatches.
        const int allowed = 2 + cell_width(code) * ink.height / 50;
        if (place != '#') {
            if (mismatches(ink, pen, first_row, code) > allowed) return "";
            text += place;
            pen += cell_width(code);
            continue;
        }
        int best = INT_MAX, runner_up = INT_MAX;
        char digit = 0;
        for (char d = '0'; d <= '9'; ++d) {
            const int m = mismatches(ink, pen, first_row, static_cast<unsigned char>(d));
            if (m < best) runner_up = best, best = m, digit = d;
            else runner_up = std::min(runner_up, m);
        }
        // With a best of 2 a runner-up of 4 is too close and the read is given up, while 5 is
        // enough. This keeps digits of similar shape from being mixed up.
        if (best > allowed || runner_up < best + 3) return "";
        text += digit;
        pen += cell_width(static_cast<unsigned char>(digit));
    }
    return text;
}

std::string screen_font::read_right_aligned(const screen_image& s, int right, int bottom,
                                            const std::vector<std::string>& patterns) const {
    if (!ok_) return "";
    // Order matters: the first pattern that reads wins, even if a later one would fit too.
    for (const std::string& pattern : patterns) {
        int width = 0, height = 0;
        font_->GetTextExtent(laid_out(pattern).c_str(), &width, &height);
        // A pixel either way: where a texel lands on the screen's pixels.
        for (const int dy : {0, -1, 1})
            for (const int dx : {0, -1, 1}) {
                const std::string text = read_at(s, right - width + dx, bottom - height + dy, pattern);
                if (!text.empty()) return text;
            }
    }
    return "";
}

}  // namespace test_support
