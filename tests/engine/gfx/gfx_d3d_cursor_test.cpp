// The hardware cursor of the device: images that load or not, and calls that
// stay harmless where no cursor can be shown (headless drivers, no window).
#include <gtest/gtest.h>

#include "platform/cursor.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/image_files.h"

TEST(GfxD3DCursor, ImagesThatCannotBeReadFailAndGoodOnesAreKept) {
    D3DDevice d;
    d.dir.write("arrow.tga", test_support::tga_file(8, 8, test_support::solid_rgba(8, 8, 0xffffffff)));
    d.dir.write("broken.tga", std::string("\0\0\2\0\0\0\0\0", 8));
    d.remount();
    GfxD3D& g = *d.device;
    const struct {
        const char* file;
        int result;
    } cases[] = {{"missing.tga", -1}, {"broken.tga", -1}, {"", -1}, {"arrow.tga", 0}};
    for (const auto& c : cases) EXPECT_EQ(g.SetCursorImage(c.file, 1, 1), c.result) << c.file;
    EXPECT_EQ(g.GetLastError(), -1);
    EXPECT_EQ(g.SetCursorImage(nullptr, 0, 0), -1);
    EXPECT_EQ(g.GetTextureCount(), 0) << "the image leaves nothing in the texture table";
    EXPECT_EQ(g.ShowCursor(true), 0);
    EXPECT_TRUE(g.CursorVisible());
    EXPECT_EQ(g.SetCursorPos(4, 4), 0);
    // Where the driver draws cursors the image becomes one, and a hot spot
    // outside it is refused.
    EXPECT_EQ(g.HasCursorImage(), platform::cursor_supported());
    if (platform::cursor_supported()) {
        EXPECT_EQ(g.SetCursorImage("arrow.tga", 8, 0), -1);
    }
    // A resize sets the stored image and visibility again.
    EXPECT_TRUE(g.ResetDevice(nullptr));
    EXPECT_TRUE(g.CursorVisible());
}

TEST(GfxD3DCursor, CallsWithoutAWindowAreHarmless) {
    GfxD3D g;
    EXPECT_EQ(g.ShowCursor(false), 0);
    EXPECT_EQ(g.SetCursorPos(10, 10), 0);
    EXPECT_FALSE(g.CursorVisible());
}
