/*
 * Paints the demo pictures in memory and hands the finished pixels to the PNG or BMP writer.
 * Drawing goes straight into the canvas's RGBA buffer, and later strokes cover earlier ones, so
 * backgrounds must come first. Text takes its glyphs from a cache of fonts shared by all canvases;
 * when no font opens, labels measure zero and are left out while the shapes are still drawn.
 */
#include "tests/support/demo/demo_canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/image_decode.h"
#include "platform/image_font.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/image_files.h"

namespace test_support {

uint32_t lighter(uint32_t c) {
    // Capped so that a bright channel can't carry into its neighbour: 240 + 70 gives 255.
    auto up = [](uint32_t v) { return std::min<uint32_t>(255, v + 70); };
    return up(c >> 16 & 0xff) << 16 | up(c >> 8 & 0xff) << 8 | up(c & 0xff);
}

platform::FontRasterizer* font(int size) {
    static std::vector<std::pair<int, std::unique_ptr<platform::FontRasterizer>>> fonts;
    for (auto& [s, f] : fonts)
        if (s == size) return f.get();
    // A failed open is stored too, so it isn't tried again for that size. The vector may move its
    // entries as it grows, but the rasterizers stay where they are, so pointers handed out earlier
    // remain valid.
    fonts.emplace_back(size, platform::FontRasterizer::open("Arial", -size, true, false));
    return fonts.back().second.get();
}

int Canvas::text_width(const char* label, int size) {
    platform::FontRasterizer* f = font(size);
    int w = 0;
    for (const char* c = label; f && *c; ++c) w += f->render(uint8_t(*c)).cell_width;
    return w;
}

void Canvas::text(const char* label, int x, int y, int size, uint32_t colour) {
    platform::FontRasterizer* f = font(size);
    if (!f) return;
    for (const char* c = label; *c; ++c) {
        const platform::FontRasterizer::Glyph g = f->render(uint8_t(*c));
        for (int gy = 0; gy < g.cell_height; ++gy)
            for (int gx = 0; gx < g.cell_width; ++gx) {
                const int a = g.coverage[size_t(gy) * g.cell_width + gx];
                const int px = x + gx, py = y + gy;
                if (a == 0 || px < 0 || py < 0 || px >= width || py >= height) continue;
                uint8_t* p = &rgba[(size_t(py) * width + px) * 4];
                for (int k = 0; k < 3; ++k) {
                    const int fg = int(colour >> (16 - 8 * k) & 0xff);
                    // Weighs the two colours by coverage: white at coverage 128 over black gives
                    // 128. Alpha is left alone, as the canvas is already opaque.
                    p[k] = uint8_t((fg * a + p[k] * (255 - a)) / 255);
                }
            }
        x += g.cell_width;
    }
}

void Canvas::button(int x1, int y1, int x2, int y2, uint32_t colour, const char* label, bool right) {
    fill(x1, y1, x2, y2, colour);
    frame(x1, y1, x2, y2, lighter(colour));
    // Starts at two thirds of the bar's height, 20 for a height of 30, and shrinks until the label
    // leaves 12 pixels free. It stops at 10, so a very long label can still overrun.
    int size = std::max(10, (y2 - y1) * 2 / 3);
    while (size > 10 && text_width(label, size) > x2 - x1 - 12) --size;
    const platform::FontRasterizer* f = font(size);
    const int w = text_width(label, size), h = f ? f->line_height() : 0;
    const int x = right ? x2 - 8 - w : (x1 + x2 + 1 - w) / 2;
    text(label, x, (y1 + y2 + 1 - h) / 2, size, 0xf0f4ff);
}

Canvas space(int w, int h) {
    Canvas c(w, h, 0);
    for (int y = 0; y < h; ++y) {
        const int up = h - y;
        c.fill(0, y, w - 1, y, uint32_t(4 + 20 * up / h) << 8 | uint32_t(12 + 40 * up / h));
    }
    // The fixed seed puts the stars in the same places on every run; a 640 by 480 picture tries
    // 153 of them.
    uint32_t seed = 12345;
    for (int i = 0; i < w * h / 2000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = int(seed >> 8) % w;
        seed = seed * 1103515245u + 12345u;
        const int y = int(seed >> 8) % h;
        const uint32_t v = 150 + (seed >> 4) % 100;
        c.set(x, y, v << 16 | v << 8 | v);
    }
    const float cx = w * 0.3f, cy = h * 0.55f, r = h * 0.3f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x - cx) / r, dy = (y - cy) / r;
            const float d2 = dx * dx + dy * dy;
            if (d2 > 1.0f) continue;
            // Treats the disc as a unit sphere whose depth is the square root, lit from the upper
            // left and the viewer's side. The centre gets 0.25 + 0.75 * 0.62 = 0.715; the lower
            // clamp keeps the far side from going black.
            const float facing = -0.6f * dx - 0.5f * dy + 0.62f * std::sqrt(1.0f - d2);
            const float light = std::clamp(0.25f + 0.75f * facing, 0.08f, 1.0f);
            c.set(x, y, uint32_t(40 * light) << 16 | uint32_t(110 * light) << 8 | uint32_t(200 * light));
        }
    return c;
}

void write_png(const std::filesystem::path& path, const Canvas& c) {
    platform::image_write_png(path.string(), c.width, c.height, c.rgba.data());
}

void write_bmp(const std::filesystem::path& path, const Canvas& c) {
    write_file(path, bmp_file(c.width, c.height, c.rgba));
}


}  // namespace test_support
