// The graphics kernel takes its size from the "Resolution" setting through the
// same check as the program's window: a setting that names no usable size
// gives the fallback, never a size the 2D frame or the window cannot hold.
#include <gtest/gtest.h>

#include "engine/gfx/gfx.h"
#include "engine/gfx/seams.h"
#include "shell/config/customized_config.h"
#include "shell/program_entry.h"
#include "shell/seams.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/next_game.h"
#include "tests/support/scratch_dir.h"

namespace {

TEST(DeviceSize, TheDeviceAndTheWindowTakeOneCheckedSize) {
    struct size_case {
        const char* resolution;
        int w, h;
    };
    const size_case cases[] = {
        {"800x600", 800, 600},
        {"-2147483648x-2147483648", 1024, 768},
        {"2147483647x2147483647", 1024, 768},
        {"99999999999x99999999999", 1024, 768},
        {"100000x600", 1024, 768},
        {"0x0", 1024, 768},
        {"1280", 1024, 768},
    };
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    const GfxD3DSeams saved_d3d = g_gfx_d3d_seams;
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.resolution);
        g_config.BuildDefaults("game_configMP.ini");
        g_config.SetString("Resolution", c.resolution);
        int w = 0, h = 0;
        program_window_size(&w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        test_support::installed_wiring wiring;
        ASSERT_EQ(shell_seams.graphics_kernel_init(nullptr, true), 0);
        EXPECT_EQ(g_gfx->width, c.w);
        EXPECT_EQ(g_gfx->height, c.h);
        shell_seams.graphics_release();
        g_gfx_d3d_seams = saved_d3d;
        // Each case is a start of the program: its device's models go with it.
        test_support::forget_the_ended_game();
    }
}

}  // namespace
