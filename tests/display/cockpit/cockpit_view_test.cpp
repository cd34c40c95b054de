// The cockpit view frame's rules that stand alone: the on-foot zoom controls
// and limits, the zoom reticle's size, the galaxy map's scrolling and the
// screen flash.
#include <gtest/gtest.h>

#include "display/cockpit/cockpit_view.h"
#include "display/cockpit/galaxy_map.h"
#include "display/cockpit/screen_flash.h"
#include "display/cockpit/vision_masks.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "tests/engine/gfx/twod/recording_gfx.h"

namespace {

// The latches and the sound guard live in the global cockpit_zoom, so they are cleared on both
// sides of a test to keep a held key from leaking into the next.
class ZoomControls : public testing::Test {
protected:
    void SetUp() override { cockpit_zoom = {}; }
    void TearDown() override { cockpit_zoom = {}; }
};

// The two flags are zoom out, then zoom in, and the last argument is the frame time in
// milliseconds. Half a second of zooming in adds 3 x 0.5 = 1.5. A notch of 120 over 100 ms adds
// 0.3 at the key's rate and 1.2 at its own, so 1.0 becomes 2.5.
TEST_F(ZoomControls, KeysZoomThreePerSecondAndAWheelNotchTwelve) {
    float zoom = 1.0f;
    zoom_step(zoom, 8.0f, false, true, 0, 500);
    EXPECT_NEAR(zoom, 2.5f, 1e-4f);
    zoom_step(zoom, 8.0f, true, false, 0, 500);
    EXPECT_NEAR(zoom, 1.0f, 1e-4f);
    zoom_step(zoom, 8.0f, false, false, 120, 100);
    EXPECT_NEAR(zoom, 1.0f + 0.3f + 1.2f, 1e-4f);
    zoom_step(zoom, 8.0f, false, false, -120, 50);
    EXPECT_NEAR(zoom, 2.5f - 0.15f - 0.6f, 1e-4f);
    // Within the item's limit and never below 1.
    zoom_step(zoom, 4.0f, false, true, 0, 10000);
    // Ten seconds would add 30, so the result is the limit passed in and not the sum.
    EXPECT_FLOAT_EQ(zoom, 4.0f);
    zoom_step(zoom, 4.0f, true, false, 0, 10000);
    EXPECT_FLOAT_EQ(zoom, 1.0f);
}

// The latch is set on the first frame of a press and cleared on release. The guard runs down only
// through cockpit_zoom_tick: 1000 - 400 = 600, and a held key does not restart it.
TEST_F(ZoomControls, APressSetsItsLatchAndTheSoundGuardOnce) {
    float zoom = 1.0f;
    zoom_step(zoom, 8.0f, false, true, 0, 10);
    EXPECT_EQ(cockpit_zoom.in_latch, 1);
    EXPECT_EQ(cockpit_zoom.sound_guard_ms, 1000);
    cockpit_zoom_tick(400);
    zoom_step(zoom, 8.0f, false, true, 0, 10);  // held: no new sound, the guard runs on
    EXPECT_EQ(cockpit_zoom.sound_guard_ms, 600);
    zoom_step(zoom, 8.0f, false, false, 0, 10);
    EXPECT_EQ(cockpit_zoom.in_latch, 0);
    cockpit_zoom_tick(600);
    EXPECT_EQ(cockpit_zoom.sound_guard_ms, 0);
    // Both controls in one frame: out first, then in.
    zoom = 2.0f;
    zoom_step(zoom, 8.0f, true, true, 0, 100);
    // The step out takes 0.3 and the step in gives it back. Starting at 2 keeps 1.7 clear of the
    // lower limit, which would otherwise spoil the sum.
    EXPECT_NEAR(zoom, 2.0f, 1e-4f);
    EXPECT_EQ(cockpit_zoom.out_latch, 1);
    EXPECT_EQ(cockpit_zoom.in_latch, 0) << "the guard the zoom-out set holds it";
}

// Slot 0 has no limit of its own: it gives 0, or 8 once the vision mode is on. Slot 13 reads 6
// with the mode on, and slot -1 must give 0.
TEST(ZoomLimits, OnlyTheTablesItemsZoomUnlessTheVisionModeIsOn) {
    const struct {
        int slot;
        bool vision;
        float limit;
    } cases[] = {{5, false, 4.0f}, {7, false, 5.0f}, {12, false, 8.0f}, {13, true, 6.0f},
                 {23, false, 4.0f}, {0, false, 0.0f}, {0, true, 8.0f}, {-1, false, 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(zoom_limit(c.slot, c.vision), c.limit) << c.slot;
}

TEST(ZoomReticle, At640By480TheRingsAre185And92) {
    EXPECT_EQ(zoom_ring_radius(640), 185);
    // 185 is odd, so the whole-number half is 92.
    EXPECT_EQ(zoom_ring_radius(640) / 2, 92);
    EXPECT_STREQ(vision_look_of(3).mask, "mask04.tga");
    EXPECT_STREQ(vision_look_of(7).label, " TVM ");
}

// Keys 77, 80, 75 and 72 scroll right, down, left and up by 8 pixels a press. 200 presses would
// reach 1600, so x is held at 1032, and 300 presses back are more than enough to reach 0.
TEST(GalaxyMap, ScrollingStopsAt1032OnA1024WideScreenAndAtZero) {
    galaxy_map_reset();
    galaxy_map_open_flag = 1;
    for (int i = 0; i < 200; ++i) galaxy_map_key(77, 1024, 768);
    EXPECT_EQ(galaxy_map_scroll.x, 1032) << "an 8-pixel band past the picture";
    for (int i = 0; i < 200; ++i) galaxy_map_key(80, 1024, 768);
    EXPECT_EQ(galaxy_map_scroll.y, 2048 - 768 + 8);
    for (int i = 0; i < 300; ++i) galaxy_map_key(75, 1024, 768), galaxy_map_key(72, 1024, 768);
    EXPECT_EQ(galaxy_map_scroll.x, 0);
    EXPECT_EQ(galaxy_map_scroll.y, 0);
    galaxy_map_key(77, 1024, 768);
    // A key the map does not use leaves it open.
    galaxy_map_key(0, 1024, 768);
    EXPECT_EQ(galaxy_map_open_flag, 1);
    galaxy_map_key(kKeyGalaxyMapClose, 1024, 768);
    EXPECT_EQ(galaxy_map_open_flag, 0);
    EXPECT_EQ(galaxy_map_scroll.x, 8) << "kept for the next opening";
    galaxy_map_reset();
}

// The flash colour and its remaining time are globals, so they are put back before the base tears
// down.
class ScreenFlash : public G2dLayout {
protected:
    void TearDown() override {
        screen_flash_colour = 0x000000FF;
        screen_flash_ms = 0;
        G2dLayout::TearDown();
    }
};

// The flash colour is stored as red, green, blue, alpha, but the clear colour has alpha first. Red
// starts at 0x7F, is 0x3F with 250 of the 500 ms left, and ends at black.
TEST_F(ScreenFlash, KindZeroStartsAtHalfRedAndFadesOutIn500Ms) {
    screen_flash(0);
    g2d_clear_screen();
    EXPECT_EQ(gfx.clear_colour, 0xFF7F0000u);
    screen_flash_tick(250);
    g2d_clear_screen();
    EXPECT_EQ(gfx.clear_colour, 0xFF3F0000u);
    screen_flash_tick(250);
    g2d_clear_screen();
    EXPECT_EQ(gfx.clear_colour, 0xFF000000u);
}

TEST_F(ScreenFlash, FourKindsTheirColoursAndAnyOtherNothing) {
    const uint32_t colours[4] = {0xFF0000FF, 0xFFFFFFFF, 0x00FFFFFF, 0xA65338FF};
    for (int kind = 0; kind < 4; ++kind) {
        // A time other than 500 is set first, so that reading 500 afterwards proves the restart.
        screen_flash_ms = 100;
        screen_flash(kind);
        EXPECT_EQ(screen_flash_colour, colours[kind]);
        EXPECT_EQ(screen_flash_ms, 500) << "restarted";
    }
    screen_flash_ms = 120;
    // Kinds outside 0 to 3 must leave both the colour of the last flash and the time still running
    // as they were.
    screen_flash(4);
    screen_flash(-1);
    EXPECT_EQ(screen_flash_colour, colours[3]);
    EXPECT_EQ(screen_flash_ms, 120);
}

}  // namespace
