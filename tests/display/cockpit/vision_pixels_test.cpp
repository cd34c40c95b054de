// The on-foot zoom reticle on the hardware device at 640 x 480: its two rings
// of radius 185 and 92 and the cross hairs in the HUD's colour, the centre
// left clear, read back from the back buffer.
#include <gtest/gtest.h>

#include "display/cockpit/vision_masks.h"
#include "scene/view_state.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_frame.h"
#include "shell/palette.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "world/player_ship.h"

namespace {

class ZoomReticlePixels : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(d.created, 1);
        palette_load(false);
        person.is_on_foot = 1;
        player_craft = &person;
        views().view_zoom = 2.0f;
        g2d_frame_begin();
    }
    void TearDown() override {
        g2d_frame_end();
        g2d_shutdown();
        player_craft = nullptr;
        views() = view_state{};
    }
    // Any pixel of the 3 x 3 block round (x, y) in the HUD's light green.
    bool green_near(int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const uint32_t c = d.pixel(x + dx, y + dy);
                const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff);
                if (g > 200 && g > r + 60) return true;
            }
        return false;
    }
    D3DDevice d{640, 480};
    player_ship person;
};

TEST_F(ZoomReticlePixels, RingsAndCrossHairsInTheHudColourAroundAClearCentre) {
    hud_draw_zoom_mask();
    g_gfx->FlushText();
    EXPECT_TRUE(green_near(320 + 131, 240 - 131)) << "the outer ring, on its diagonal";
    EXPECT_TRUE(green_near(320 + 65, 240 + 65)) << "the inner ring, on its diagonal";
    EXPECT_TRUE(green_near(320, 240 - 120)) << "the upper cross hair";
    EXPECT_TRUE(near_colour(d.pixel(320, 240), 0xFF000000u)) << "the gap at the centre";
    EXPECT_TRUE(near_colour(d.pixel(320 + 130, 240 - 130), 0xFF000000u)) << "between the rings";
}

}  // namespace
