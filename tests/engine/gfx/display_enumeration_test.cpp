/*
 * Checks how a list of displays becomes the adapters, devices and modes that a caller can pick
 * from. Most tests hand Enumerate made-up displays and then read the current adapter, device and
 * mode; one lets it ask the platform itself. The last test skips enumeration and fills a device's
 * mode list by hand, because it concerns only the lookup by size and depth.
 */
#include <gtest/gtest.h>

#include "engine/gfx/display_enumeration.h"

using platform::DisplayInfo;
using platform::DisplayModeInfo;

TEST(DisplayEnumeration, KeepsModesFrom640x400SortedByAreaWithoutRefreshDuplicates) {
    DisplayInfo d;
    d.name = "Screen";
    d.desktop = {1024, 768, 32, 60};
    // 640x399 and 639x480 each miss the minimum by one pixel. The second 1024x768 differs only in
    // refresh rate, and the two 800x600 entries end as one, so eight modes become four.
    d.modes = {{1280, 720, 32, 60}, {640, 400, 32, 70}, {640, 399, 32, 60}, {639, 480, 32, 60},
               {1024, 768, 32, 60}, {1024, 768, 32, 75}, {800, 600, 16, 60}, {800, 600, 24, 60}};
    DisplayEnumeration e;
    ASSERT_TRUE(e.Enumerate({d}));
    ASSERT_EQ(e.current_adapter, 0);
    const DisplayDevice* dev = e.CurrentDevice();
    ASSERT_TRUE(dev);
    ASSERT_EQ(dev->modes.size(), 4u);
    // Area decides the order, not width or height alone: 1024x768 has 786432 pixels and comes
    // before 1280x720 with 921600.
    const int want[][2] = {{640, 400}, {800, 600}, {1024, 768}, {1280, 720}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dev->modes[i].width, want[i][0]);
        EXPECT_EQ(dev->modes[i].height, want[i][1]);
        EXPECT_EQ(dev->modes[i].format, 22);
        EXPECT_EQ(dev->modes[i].depth_stencil_format, 75);
        EXPECT_EQ(dev->modes[i].behavior_flags, 0x40);
    }
    EXPECT_TRUE(dev->windowed_capable);
    // The current mode is the one of the desktop's size, not the first or largest.
    EXPECT_EQ(e.CurrentMode()->width, 1024);
}

TEST(DisplayEnumeration, NoUsableDisplayAndUnpickableAdapters) {
    DisplayEnumeration none;
    EXPECT_FALSE(none.Enumerate({}));
    EXPECT_FALSE(none.IsDeviceAvailable());

    DisplayInfo small;
    small.desktop = {320, 200, 32, 0};
    small.modes = {{320, 200, 32, 0}};
    EXPECT_FALSE(none.Enumerate({small}));

    // A 16-bit desktop cannot run windowed: the adapter stays listed, unpicked.
    DisplayInfo low;
    low.desktop = {800, 600, 16, 0};
    low.modes = {{800, 600, 32, 0}};
    DisplayEnumeration e;
    ASSERT_TRUE(e.Enumerate({low}));
    EXPECT_TRUE(e.IsDeviceAvailable());
    EXPECT_EQ(e.current_adapter, -1);
    EXPECT_EQ(e.CurrentDevice(), nullptr);
}

TEST(DisplayEnumeration, FindsTheHeadlessDisplay) {
    DisplayEnumeration e;
    ASSERT_TRUE(e.Enumerate());
    EXPECT_TRUE(e.CurrentMode());
}

TEST(DisplayEnumeration, FullScreenModeByItsSizeAndTheFormatTheDepthPrefers) {
    DisplayDevice dev;
    // Listed order: the lookup takes the first that fits.
    dev.modes = {{800, 600, 22}, {800, 600, 23}, {800, 600, 20}, {1024, 768, 23}, {640, 480, 20}};
    // Depth 16 prefers format 23, 24 prefers 20, and both 32 and 0 prefer 22. Width and height are
    // not interchangeable, so 600x800 finds nothing.
    const struct {
        int width, height, bpp;
        int index;  // -1: none of that size
    } cases[] = {
        {800, 600, 16, 1}, {800, 600, 24, 2}, {800, 600, 32, 0}, {800, 600, 0, 0},
        {1024, 768, 32, 3},  // no mode in the preferred format: the first of the size
        {640, 480, 16, 4},   {1280, 1024, 32, -1}, {600, 800, 32, -1},
    };
    for (const auto& c : cases) {
        const DisplayMode* m = dev.FindMode(c.width, c.height, c.bpp);
        // The lookup returns a pointer into the mode list, so subtracting the list's start gives
        // the index.
        EXPECT_EQ(m ? int(m - dev.modes.data()) : -1, c.index) << c.width << "x" << c.height << "x" << c.bpp;
    }
}
