/*
 * Loads small images from a scratch directory through the bitmap cache and checks which entries
 * its list holds afterwards. The list and the purge clock are global, so the fixture resets the
 * clock before a test and frees the bitmaps after it. Tests that expect an empty list depend on
 * that.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/gfx/twod/bitmap.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"

using namespace test_support;

namespace {

class BitmapCache : public testing::Test {
protected:
    void SetUp() override {
        dir.write("Art/HUD.tga", tga_file(2, 2, solid_rgba(2, 2, 0x808080FF)));
        dir.write("icons1.tga", tga_file(4, 4, solid_rgba(4, 4, 0xFFFFFFFF)));
        BmpSpec spec;
        spec.width = 2;
        spec.height = 1;
        spec.bpp = 8;
        spec.palette = {0, 0xFFFFFF};
        spec.rows = {{1, 0}};
        dir.write("map.bmp", bmp_file(spec));
        fs_init();
        bitmap_reset_clock();
    }
    // Bitmaps left by one test would show up in the next one's list, so they all go here.
    void TearDown() override {
        bitmap_free_all();
        fs_shutdown();
    }
    ScratchDir dir;
};

}  // namespace

TEST_F(BitmapCache, LoadsOnceByNameInAnyCase) {
    // The file lies in Art/ with other capitals, yet the bare name finds it.
    bitmap* a = bitmap_load("hud.TGA", bitmap_from_tga, bitmap_format_1555, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->flags, 0x6);
    EXPECT_EQ(a->width, 2);
    uint16_t w;
    // Second pixel of the second row, at two bytes a pixel. Grey 0x80 keeps its top five bits, 128
    // >> 3 = 16, in each channel, and bit 15 marks it opaque.
    std::memcpy(&w, a->rows[1] + 2, 2);
    EXPECT_EQ(w, 0x8000 | 16 << 10 | 16 << 5 | 16);
    // The name alone decides a hit: asking for 8888 still returns the bitmap already held as 1555.
    EXPECT_EQ(bitmap_load("HUD.tga", bitmap_from_tga, bitmap_format_8888, 0), a);
    EXPECT_EQ(bitmap_list_head(), a);

    bitmap* raw = bitmap_load("MAP.BMP", bitmap_from_bmp, bitmap_format_raw, 0);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->flags, 0x2);
    // Raw rows keep the palette indices, so the first byte is index 1, not white.
    EXPECT_EQ(raw->rows[0][0], 1);
    EXPECT_EQ(bitmap_list_head(), raw);
}

TEST_F(BitmapCache, MissingRefusedAndUnfittingLoadsAddNothing) {
    dir.write("four.bmp", [] {
        BmpSpec s;
        s.width = 2;
        s.bpp = 4;
        s.palette = {0, 0xFFFFFF};
        s.rows = {{0x10}};
        return bmp_file(s);
    }());
    // The fixture's fs_init ran before four.bmp was written, so it is called again before the
    // loads.
    fs_init();
    EXPECT_EQ(bitmap_load("absent.tga", bitmap_from_tga, bitmap_format_8888, 0), nullptr);
    EXPECT_EQ(bitmap_load("four.bmp", bitmap_from_bmp, bitmap_format_8888, 0), nullptr);
    // map.bmp itself is readable, so these two refusals come from the unknown format and the
    // unknown reader kind.
    EXPECT_EQ(bitmap_load("map.bmp", bitmap_from_bmp, 4444, 0), nullptr);
    EXPECT_EQ(bitmap_load("map.bmp", 7, bitmap_format_8888, 0), nullptr);
    EXPECT_EQ(bitmap_list_head(), nullptr);
}

TEST_F(BitmapCache, PurgeableBitmapsGoAfterThirtySecondsUnused) {
    bitmap* kept = bitmap_load("hud.tga", bitmap_from_tga, bitmap_format_8888, bitmap_purgeable);
    bitmap* dropped = bitmap_load("map.bmp", bitmap_from_bmp, bitmap_format_8888, bitmap_purgeable);
    bitmap* fixed = bitmap_icons(1);
    ASSERT_TRUE(kept && dropped && fixed);
    // Thirty steps of 1000 ms bring the clock to 30000. Touching the first bitmap after each step
    // restarts its idle time, so it is 1 ms old at the last purge.
    for (int t = 0; t < 30; ++t) {
        bitmap_purge(1000, false);
        bitmap_touch(kept);
    }
    bitmap_purge(1, false);  // 30001 ms since the map was last used
    bitmap* head = bitmap_list_head();
    int count = 0;
    for (bitmap* b = head; b; b = b->next) {
        ++count;
        EXPECT_NE(b->name, "map.bmp");
    }
    EXPECT_EQ(count, 2);
    bitmap_purge(0, true);  // forced: every purgeable one goes
    EXPECT_EQ(bitmap_list_head(), fixed);
}

TEST_F(BitmapCache, FreeingClearsTheSlotsThatHoldTheBitmap) {
    bitmap* icons = bitmap_icons(1);
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(bitmap_icons(1), icons);
    // Static because the slots stay watched after the test body returns, when TearDown still frees
    // the reloaded icons.
    static bitmap* decals[4];
    bitmap_watch_slots(decals, 4);
    decals[2] = icons;
    bitmap_free(icons);
    EXPECT_EQ(decals[2], nullptr);
    EXPECT_EQ(bitmap_list_head(), nullptr);
    EXPECT_NE(bitmap_icons(1), nullptr);  // loaded again
    EXPECT_EQ(bitmap_icons(4), nullptr);
}
