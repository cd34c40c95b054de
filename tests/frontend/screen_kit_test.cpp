// The screen kit: coordinate orders, bitmaps and text on the device, the
// tool-tip, the wipe, the screenshot numbers and the front-end clock.
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "tests/engine/gfx/bare_gfx.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

// A device that records the kit's calls: text draws at (x, y) and blits.
class RecordingGfx : public BareGfx {
public:
    // For a blit, sx and sy are the source position and w and h the size; a text leaves all four
    // at zero.
    struct call {
        std::string what;
        int x, y, sx, sy, w, h;
    };
    // While text_width is -1 each character counts 7 pixels, so a text's width follows its length.
    // A test that sets zero or more gets that width for every text.
    int GetTextWidth(const char* text, int) override { return text_width >= 0 ? text_width : int(std::strlen(text)) * 7; }
    int GetTextHeight(const char*, int) override { return 12; }
    // The horizontal alignment is joined to the text, so one string comparison checks both; the
    // colours and the clip rectangle are not kept.
    void DrawText(const char* text, int x, int y, uint32_t, int halign, int, const GfxRect*, uint32_t) override {
        calls.push_back({std::string("text ") + text + " h" + std::to_string(halign), x, y, 0, 0, 0, 0});
    }
    void Blit(int, int x, int y, int sx, int sy, int w, int h, uint32_t, float) override {
        calls.push_back({"blit", x, y, sx, sy, w, h});
    }
    int text_width = -1;
    std::vector<call> calls;
};

struct FakeDevice : testing::Test {
    void SetUp() override {
        saved = g_gfx;
        g_gfx = &gfx;
    }
    // g_gfx must go back before the fixture is destroyed, because the recorder is a member and the
    // global would be left pointing at it.
    void TearDown() override {
        g_gfx = saved;
        screen_kit_reset();
    }
    RecordingGfx gfx;
    Gfx* saved = nullptr;
};

}  // namespace

TEST_F(FakeDevice, TextStartsWhereItsAlignmentSays) {
    // An odd width shows the rounding: alignment 2 centres at 500 - 101 / 2 = 450, alignment 1
    // ends the text at x with 500 - 101 = 399, and 0 and 7 both start at x.
    gfx.text_width = 101;
    struct row {
        int x, alignment, want;
    } rows[] = {{500, 2, 450}, {500, 1, 399}, {500, 0, 500}, {500, 7, 500}};
    for (const row& r : rows) EXPECT_EQ(fe_text_x(r.x, r.alignment, "t"), r.want) << r.alignment;
}

// All three calls get 100 and then 300, so only their parameter order can explain where each text
// lands.
TEST_F(FakeDevice, PrintTakesXFirstAndTheKitTakesYFirst) {
    fe_print("a", 100, 300);
    fe_text_left("b", 100, 300);
    fe_print_left(100, 300, "c");
    ASSERT_EQ(gfx.calls.size(), 3u);
    EXPECT_EQ(gfx.calls[0].x, 100);
    EXPECT_EQ(gfx.calls[0].y, 300);
    for (int i : {1, 2}) {
        EXPECT_EQ(gfx.calls[i].x, 300);
        EXPECT_EQ(gfx.calls[i].y, 100);
    }
}

TEST_F(FakeDevice, ErrorTextIsUpperCasedCentredAndBounded) {
    const std::string long_text(400, 'x');
    fe_show_error_text(long_text.c_str());
    ASSERT_EQ(gfx.calls.size(), 1u);
    // Of the 400 characters 259 are drawn. The kit does the centring itself and passes alignment 0
    // to the device, so x is 512 - 906 = -394 and the text starts off the left edge.
    EXPECT_EQ(gfx.calls[0].what, "text " + std::string(259, 'X') + " h0");
    EXPECT_EQ(gfx.calls[0].y, 384);
    EXPECT_EQ(gfx.calls[0].x, 512 - 259 * 7 / 2);
}

TEST_F(FakeDevice, RowWipeDrawsEveryThirdRowPerPass) {
    MenuBitmap b;
    b.texture = 1;
    b.height = 10;
    b.width = 4;
    fe_wipe_bitmap(&b, 50, 20, false, -3, false);
    std::vector<std::vector<int>> passes(1);
    int last = -1;
    for (const auto& c : gfx.calls) {
        // Rows rise within a pass, so a source row that does not rise starts a new one: row 1
        // after row 9 opens the second pass.
        if (c.sy <= last) passes.emplace_back();
        passes.back().push_back(c.sy);
        last = c.sy;
        EXPECT_EQ(c.y, 50 + c.sy);
        EXPECT_EQ(c.h, 1);
    }
    ASSERT_EQ(passes.size(), 4u);  // passes 0 to 3, the last one drawing pass 0's rows but the first
    EXPECT_EQ(passes[0], (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(passes[1], (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(passes[2], (std::vector<int>{2, 5, 8}));
    EXPECT_EQ(passes[3], (std::vector<int>{3, 6, 9}));
}

TEST_F(FakeDevice, EmptyBitmapsDrawNothingAndFreeTwice) {
    MenuBitmap b;
    fe_draw_bitmap(&b, 0, 0, true);
    // Freeing leaves the texture at -1, and a second free must accept that state.
    fe_free_bitmap(&b);
    fe_free_bitmap(&b);
    EXPECT_EQ(b.texture, -1);
    EXPECT_TRUE(gfx.calls.empty());
}

// A text back scope, nested or not, gives back the colour it found: texts
// after it keep their box (a field erased by its box, a partial redraw).
TEST(TextBack, AScopeGivesTheEarlierBackColourBackAtItsEnd) {
    fe_set_text_back(0);
    {
        // Without an argument the scope sets kFeNoTextBox. It needs a name, since an unnamed
        // temporary would give the colour back at the end of its own statement.
        const fe_text_back_scope no_box;
        EXPECT_EQ(fe_text_back(), kFeNoTextBox);
        {
            const fe_text_back_scope grey(0xff202020);
            EXPECT_EQ(fe_text_back(), 0xff202020u);
        }
        EXPECT_EQ(fe_text_back(), kFeNoTextBox);
    }
    EXPECT_EQ(fe_text_back(), 0u);
    // There is no fixture here to reset the kit, and its state would carry over into later tests.
    screen_kit_reset();
}

TEST(FrontEndClock, CountsThirtyTwoMillisecondTicksAcrossTheTimerWrap) {
    screen_kit_reset();
    // The timer starts 256 ms before its 32-bit wrap. The first two advances use 36 of them, so
    // the 3200 ms step crosses it.
    platform::ManualClock clock(0xFFFFFF00u);
    const uint32_t start = fe_ticks();
    clock.advance(31);  // 7 units of 4 ms; the rest is dropped
    EXPECT_EQ(fe_ticks(), start);
    // 5 ms adds one more unit of 4 ms, the eighth, and eight units make one tick of 32 ms.
    clock.advance(5);
    EXPECT_EQ(fe_ticks(), start + 1);
    clock.advance(3200);  // through the wrap of the millisecond timer
    EXPECT_EQ(fe_ticks(), start + 101);  // 808 units
    screen_kit_reset();
}

TEST_F(FrontEnd, BitmapsLandAtRowThenColumn) {
    bitmap("red.bmp", 8, 4, 0xff0000);
    remount();
    MenuBitmap b;
    // The loader returns the bitmap's height, or 0 when the file is missing, as checked at the
    // end.
    EXPECT_EQ(fe_load_bitmap("red.bmp", &b), 4);
    EXPECT_EQ(b.width, 8);
    device->Clear(1);
    // Row 100 and column 300 put the 8 by 4 bitmap on x 300 to 307 and y 100 to 103; the black
    // pixels checked lie just outside.
    fe_draw_bitmap(&b, 100, 300, false);
    EXPECT_TRUE(near_rgb(pixel(300, 100), 0xff0000));
    EXPECT_TRUE(near_rgb(pixel(307, 103), 0xff0000));
    EXPECT_TRUE(near_rgb(pixel(299, 100), 0x000000));
    EXPECT_TRUE(near_rgb(pixel(300, 104), 0x000000));
    fe_free_bitmap(&b);
    MenuBitmap missing;
    EXPECT_EQ(fe_load_bitmap("nothere.bmp", &missing), 0);
    EXPECT_EQ(missing.texture, -1);
}

TEST_F(FrontEnd, PageLayersRedrawAnyRectangleWithTheOverlayKeyed) {
    bitmap("back.bmp", 1024, 768, 0x0000ff);
    std::vector<uint8_t> overlay(1024 * 768 * 4, 0);
    for (int x = 0; x < 1024; ++x)  // one green row at y 10; the rest black (transparent)
        overlay[(10 * 1024 + x) * 4 + 1] = 0xff, overlay[(10 * 1024 + x) * 4 + 3] = 0xff;
    dir.write("over.bmp", test_support::bmp_file(1024, 768, overlay));
    remount();
    fe_show_page("back.bmp", "over.bmp");
    EXPECT_TRUE(near_rgb(pixel(5, 5), 0x0000ff));
    EXPECT_TRUE(near_rgb(pixel(5, 10), 0x00ff00));
    // White over the corner hides both layers, so the colours can only come back if the restore
    // redraws the page and then the overlay.
    device->FillRect(0, 0, 20, 20, 0xffffffff);
    fe_restore_background(0, 0, 20, 20);
    EXPECT_TRUE(near_rgb(pixel(5, 5), 0x0000ff));
    EXPECT_TRUE(near_rgb(pixel(5, 10), 0x00ff00));
    EXPECT_TRUE(near_rgb(pixel(30, 30), 0x0000ff));
}

TEST_F(FrontEnd, TooltipRestoresWhatWasUnderIt) {
    device->Clear(1);
    device->FillRect(0, 0, 400, 100, 0xff0000ff);
    fe_select_font(nullptr);
    fe_set_text_colour(0xffffffff);
    fe_tooltip_show(20, 20, "");  // nothing shown
    EXPECT_TRUE(near_rgb(pixel(22, 25), 0x0000ff));
    fe_tooltip_show(20, 20, "MMMMMMMM");
    // Which pixels a glyph covers depends on the font, so the test looks for any pixel that is
    // clearly not the blue behind it.
    bool text_drawn = false;
    for (int x = 20; x < 60 && !text_drawn; ++x)
        for (int y = 21; y < 33 && !text_drawn; ++y) text_drawn = !near_rgb(pixel(x, y), 0x0000ff, 40);
    EXPECT_TRUE(text_drawn);
    // The second tip starts at x 60, just right of the area scanned below, so that area must be
    // plain blue again.
    fe_tooltip_show(60, 20, "MM");  // the first one's rectangle is restored first
    for (int x = 20; x < 60; ++x)
        for (int y = 21; y < 33; ++y) ASSERT_TRUE(near_rgb(pixel(x, y), 0x0000ff)) << x << "," << y;
}

TEST_F(FrontEnd, ScreenshotTakesTheFirstFreeNumber) {
    for (int n = 0; n < 5; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "SHOTS/PHOTO%03d.png", n);
        dir.write(name, "x");
    }
    device->Clear(1);
    fe_screenshot();
    EXPECT_TRUE(dir.exists("SHOTS/PHOTO005.png"));
    // A PNG file starts with a byte that is not text, so the letters are read from offset 1.
    EXPECT_EQ(dir.read("SHOTS/PHOTO005.png").substr(1, 3), "PNG");
    // The shot just written takes number 5, so the next one must move on to 6 and not overwrite
    // it.
    fe_screenshot();
    EXPECT_TRUE(dir.exists("SHOTS/PHOTO006.png"));
}

// Flight makes the folder as "Shots" and numbers its ".PNG" files; the front
// end's shots join them there on the next number.
TEST_F(FrontEnd, ScreenshotUsesTheFolderFlightMadeInAnyCase) {
    dir.write("Shots/PHOTO000.PNG", "x");
    device->Clear(1);
    fe_screenshot();
    EXPECT_TRUE(dir.exists("Shots/PHOTO001.png"));
    EXPECT_EQ(dir.read("Shots/PHOTO001.png").substr(1, 3), "PNG");
    EXPECT_FALSE(dir.exists("SHOTS"));
}
