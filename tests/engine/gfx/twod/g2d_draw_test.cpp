// The 2D layer on the hardware device, checked by pixels of the back buffer
// and of its screenshots, and against a small golden image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_frame.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "platform/image_decode.h"
#include "shell/palette.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/build_tree.h"

namespace {

constexpr int kWidth = 96, kHeight = 64;

class G2dDraw : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(d.created, 1);
        palette_load(false);
    }
    void TearDown() override {
        g2d_frame_end();
        g2d_shutdown();
        bitmap_free_all();
        screen_flash_ms = 0;
        screen_flash_colour = 0;
    }
    platform::RgbaImage screenshot(const char* file) {
        d.device->FlushText();
        g2d_save_screenshot(file);
        platform::RgbaImage image;
        const std::string bytes = d.dir.read(file);
        EXPECT_TRUE(platform::image_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image));
        return image;
    }
    static uint32_t at(const platform::RgbaImage& image, int x, int y) {
        const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 4];
        return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    // A 4 x 4 bitmap: left half red, right half green, all opaque.
    static bitmap* two_colour_bitmap(const char* name) {
        bitmap* b = bitmap_new(4, 4, name, bitmap_decoded | bitmap_8888, false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) reinterpret_cast<uint32_t*>(b->rows[size_t(y)])[x] = x < 2 ? 0xFFFF0000 : 0xFF00FF00;
        return b;
    }
    // The lit pixels (any channel above 128) of a rectangle.
    int lit(int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t p = d.pixel(x, y);
                n += ((p >> 16 & 0xff) > 128 || (p >> 8 & 0xff) > 128 || (p & 0xff) > 128) ? 1 : 0;
            }
        return n;
    }

    D3DDevice d{kWidth, kHeight};
};

// The frame of the golden image: a line, fills, a bevel, a circle, two bitmaps and text.
void draw_hud_like_frame(bitmap* sheet) {
    g2d_line(2, 2, 40, 2, 15, false);
    g2d_rect(2, 6, 20, 16, 10, false);
    g2d_fill_box(24, 6, 34, 16, 0xFF0000FF, false);
    g2d_fill_rect_bevel_alpha(40, 6, 60, 18, 3, 0xFFFFFF00);
    g2d_circle(76, 12, 8, 14, 255);
    g2d_draw_bitmap(22, 29, 2, 9, sheet, 0, 0xFFFFFFFF);
    g2d_draw_texture_uv(22, 29, 14, 21, sheet, 0, 3, 0, 3, 3, 0xFFFFFFFF);
    g2d_text("HUD 42", 30, 40, 0, 3, 0x00FFFFFF, 0, false, false);
}

}  // namespace

TEST_F(G2dDraw, FrameClearsToTheFlashColourThatTheScreenshotShows) {
    screen_flash_colour = 0xFF80400Fu;
    screen_flash_ms = 500;
    g2d_frame_begin();
    const platform::RgbaImage shot = screenshot("clear.png");
    ASSERT_EQ(shot.width, kWidth);
    EXPECT_TRUE(near_colour(at(shot, 10, 10), 0xFF7F4020u, 1));
    EXPECT_TRUE(near_colour(at(shot, kWidth - 1, kHeight - 1), 0xFF7F4020u, 1));
}

TEST_F(G2dDraw, ShapesLandOnTheirPixels) {
    g2d_frame_begin();
    g2d_line(5, 5, 30, 5, 15, false);  // palette white: 63 * 4
    g2d_fill_box(10, 20, 19, 29, 0xFF00FF00, false);
    g2d_fill_rect(40, 60, 20, 30, 0x80FF0000);  // half red over black
    const g2d_corner a{40, 70, 0}, b{40, 90, 0}, c{60, 70, 0};
    g2d_fill_triangle(0xFF0000FF, a, b, c);
    // Lines keep the screen convention's half-pixel offset: on the pixel
    // border above y, they light row y - 1.
    EXPECT_TRUE(near_colour(d.pixel(5, 4), 0xFFFCFCFC));
    EXPECT_TRUE(near_colour(d.pixel(29, 4), 0xFFFCFCFC));
    EXPECT_TRUE(near_colour(d.pixel(5, 5), 0xFF000000));
    EXPECT_TRUE(near_colour(d.pixel(30, 4), 0xFF000000));
    EXPECT_TRUE(near_colour(d.pixel(10, 20), 0xFF00FF00));
    EXPECT_TRUE(near_colour(d.pixel(19, 29), 0xFF00FF00));  // the box covers x2 and y2
    EXPECT_TRUE(near_colour(d.pixel(20, 30), 0xFF000000));
    EXPECT_TRUE(near_colour(d.pixel(50, 25), 0xFF800000, 4));
    EXPECT_TRUE(near_colour(d.pixel(72, 42), 0xFF0000FF));
    EXPECT_TRUE(near_colour(d.pixel(88, 58), 0xFF000000));
}

// Many triangles in one batch pass through several locked windows of the
// shared buffer and one rewind; every one of them reaches the screen.
TEST_F(G2dDraw, LongBatchDrawsEveryTriangle) {
    g2d_frame_begin();
    {
        g2d_poly p;
        p.set_colour(0xFFFFFFFF);
        for (int i = 0; i < 400; ++i) {
            const int x = i % 24 * 4, y = i / 24 * 3;
            p.fill_triangle(x, y, x + 3, y, x, y + 2);
        }
    }
    for (int i : {0, 1, 21, 22, 170, 339, 340, 341, 399}) {
        const int x = i % 24 * 4, y = i / 24 * 3;
        EXPECT_TRUE(near_colour(d.pixel(x, y), 0xFFFFFFFF)) << i;
    }
    EXPECT_TRUE(near_colour(d.pixel(3, 0), 0xFF000000));
}

// The shared batch buffer belongs to the device it was made on: a device
// released and made again (here on the same object, as a new device may lie
// at the old one's address) hands its ids out afresh, and a batch must not
// write its window into a small buffer that now has the old id.
TEST_F(G2dDraw, ABatchMakesItsBufferAgainOnANewDevice) {
    g2d_frame_begin();
    g2d_line(2, 2, 40, 2, 15, false);
    g2d_frame_end();
    const int old_buffer = g2d_poly::shared.buffer;
    ASSERT_GE(old_buffer, 0);

    d.device->ReleaseDevice();
    ASSERT_EQ(d.device->CreateDevice(nullptr, nullptr), 1);
    const int small = d.device->CreateVertexBuffer(2, GfxVertex_T, 0x208, 0);
    ASSERT_EQ(small, old_buffer) << "the new device was expected to hand the old id out again";
    g2d_frame_begin();
    g2d_line(2, 2, 40, 2, 15, false);
    g2d_frame_end();
    EXPECT_NE(g2d_poly::shared.buffer, small);
}

TEST_F(G2dDraw, BitmapsUploadOnceAndDrawTheirTexels) {
    bitmap* sheet = two_colour_bitmap("sheet");
    g2d_frame_begin();
    g2d_draw_bitmap(10, 17, 10, 17, sheet, 0, 0xFFFFFFFF);  // 8 x 8 pixels from 4 x 4 texels
    g2d_draw_bitmap(10, 17, 30, 37, sheet, 2, 0xFFFFFFFF);
    EXPECT_EQ(g2d_texture_cache_size(), 1);
    EXPECT_TRUE(near_colour(d.pixel(11, 12), 0xFFFF0000));
    EXPECT_TRUE(near_colour(d.pixel(16, 12), 0xFF00FF00));
    EXPECT_TRUE(near_colour(d.pixel(31, 16), 0xFFFF0000));
    EXPECT_TRUE(near_colour(d.pixel(18, 12), 0xFF000000));

    // A second bitmap of the same name in another case gets its own texture.
    bitmap* other = two_colour_bitmap("SHEET");
    g2d_draw_texture_uv(40, 47, 50, 57, other, 0, 3, 2, 3, 3, 0xFFFFFFFF);  // the green half only
    EXPECT_EQ(g2d_texture_cache_size(), 2);
    EXPECT_TRUE(near_colour(d.pixel(53, 43), 0xFF00FF00));
    bitmap_free(sheet);
    bitmap_free(other);

    diag_disable_icon_display = 1;
    bitmap* hidden = two_colour_bitmap("hidden");
    g2d_draw_bitmap(30, 37, 70, 77, hidden, 0, 0xFFFFFFFF);
    diag_disable_icon_display = 0;
    EXPECT_TRUE(near_colour(d.pixel(72, 33), 0xFF000000));
    bitmap_free(hidden);
}

TEST_F(G2dDraw, PaletteBitmapsUploadThroughThePaletteWithIndexSixteenKeptVisible) {
    bitmap* b = bitmap_new(16, 1, "indexed", bitmap_decoded, false);
    for (int x = 0; x < 16; ++x) b->rows[0][x] = x < 8 ? 16 : 12;  // near-black 0x0821; bright red (63, 21, 21)
    g2d_frame_begin();
    g2d_draw_bitmap(10, 17, 10, 25, b, 0, 0xFFFFFFFF);
    EXPECT_TRUE(near_colour(d.pixel(12, 12), 0xFF080408, 2));
    EXPECT_TRUE(near_colour(d.pixel(23, 12), 0xFFFF5552, 3));
    bitmap_free(b);
}

TEST_F(G2dDraw, TextLightsPixelsInsideItsPlace) {
    g2d_frame_begin();
    g2d_text("MMMM", 48, 32, 0x9, 3, 0x00FFFFFF, 0, false, false);  // centred both ways
    d.device->FlushText();
    const int width = g2d_text_width(3, "MMMM");
    ASSERT_GT(width, 10);
    EXPECT_GT(lit(48 - width / 2, 20, 48 + width / 2 + 1, 44), 20);
    EXPECT_EQ(lit(0, 0, 48 - width / 2 - 2, kHeight), 0);
    EXPECT_EQ(lit(48 + width / 2 + 3, 0, kWidth, kHeight), 0);
}

TEST_F(G2dDraw, HudLikeFrameMatchesItsGoldenImage) {
    bitmap* sheet = two_colour_bitmap("golden_sheet");
    const std::unique_ptr<bitmap, void (*)(bitmap*)> owned(sheet, bitmap_free);  // the asserts below may return
    g2d_frame_begin();
    draw_hud_like_frame(sheet);
    const platform::RgbaImage shot = screenshot("hud.png");
    const std::string golden = std::string(GAME_SOURCE_DIR) + "/tests/engine/gfx/twod/golden/hud_frame.png";
    if (std::getenv("GAME_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::image_write_png(golden, shot.width, shot.height, shot.pixels.data()));
        return;
    }
    const std::string bytes = test_support::read_file(golden);
    platform::RgbaImage want;
    ASSERT_TRUE(platform::image_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), want));
    ASSERT_EQ(want.width, shot.width);
    ASSERT_EQ(want.height, shot.height);
    // Rasteriser and glyph rounding may move a few edge pixels.
    int differing = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) differing += near_colour(at(shot, x, y), at(want, x, y), 8) ? 0 : 1;
    EXPECT_LE(differing, shot.width * shot.height / 100) << "pixels off the golden image";
}
