// The demo tree's generated pictures are drawn on a canvas: filled boxes,
// frames, buttons and text in the system's sans-serif font.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform {
class FontRasterizer;
}

namespace test_support {

// An RGBA picture being drawn; colours are 0xRRGGBB, always opaque.
struct Canvas {
    int width, height;
    std::vector<uint8_t> rgba;

    Canvas(int w, int h, uint32_t colour) : width(w), height(h), rgba(size_t(w) * h * 4) {
        fill(0, 0, w - 1, h - 1, colour);
    }
    void set(int x, int y, uint32_t colour) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour), p[3] = 0xff;
    }
    void fill(int x1, int y1, int x2, int y2, uint32_t colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) set(x, y, colour);
    }
    void frame(int x1, int y1, int x2, int y2, uint32_t colour) {
        fill(x1, y1, x2, y1, colour), fill(x1, y2, x2, y2, colour);
        fill(x1, y1, x1, y2, colour), fill(x2, y1, x2, y2, colour);
    }
    // A bar with a lighter edge and its label centred (or right-aligned with a margin).
    void button(int x1, int y1, int x2, int y2, uint32_t colour, const char* label, bool right);
    // The text with its cell's top-left corner at (x, y); glyph coverage
    // blends it over what is there.
    void text(const char* label, int x, int y, int size, uint32_t colour);
    static int text_width(const char* label, int size);
};

// The colour with each channel raised, for a button's edge.
uint32_t lighter(uint32_t c);
// One font per size, opened on first use; none when the system has no font.
platform::FontRasterizer* font(int size);
// Deep space: a dark gradient, a scatter of stars and a lit planet.
Canvas space(int w, int h);
void write_png(const std::filesystem::path& path, const Canvas& c);
void write_bmp(const std::filesystem::path& path, const Canvas& c);

}  // namespace test_support
