// A few instruments on the hardware device, checked by the back buffer's pixels.
#include <gtest/gtest.h>

#include "display/hud/instruments/flight_director.h"
#include "display/hud/instruments/hud_state.h"
#include "display/hud/instruments/tapes.h"
#include "display/hud/hud_conventions.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_frame.h"
#include "motion/motion_state.h"
#include "shell/game_clocks.h"
#include "shell/palette.h"
#include "shell/redraw.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

constexpr uint32_t kLightGreen = 0xFF54FC54;  // palette 10, the HUD colour of scheme 3

class InstrumentPixels : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(d.created, 1);
        palette_load(false);
        sin_table_init();
        player_ships_start_up();
        craft_class.flags = 0x20;
        player_ship& p = player_ships[1];
        p.region = &space;
        p.flags = kDynHeadSet | kDynFull;
        p.class_record = &craft_class;
        p.arm_weapons(false);
        p.hud_roll_cos = kFixedOne;
        player_craft = &p;
        views().hud_horizon_y = 120;
        hud_viewport = {0, 0, 159, 239};
        hud_blink = 0;
        blink_on = 0;
        g2d_frame_begin();
    }
    void TearDown() override {
        g2d_frame_end();
        g2d_shutdown();
        player_ship_reset(&player_ships[1]);
        player_ships[1].region = nullptr;
        player_ships[1].class_record = nullptr;
        player_ships_free_launch_records();
        player_craft = nullptr;
        views() = view_state{};
        hud_switches_reset();
        display_seams() = DisplaySeams{};
        ground_alarm_ms = 0;
    }
    // The HUD colour within a pixel of (x, y): line ends round by a pixel on llvmpipe.
    bool lit(int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (near_colour(d.pixel(x + dx, y + dy), kLightGreen, 16)) return true;
        return false;
    }
    D3DDevice d{160, 240};
    dynamic_class craft_class;
    region space;
};

TEST_F(InstrumentPixels, GroundWarningChevronsLightThirtyPixelsOut) {
    player_craft->arm_weapons(true);  // armed in space: no ladder over the chevrons
    hud_ground_warning = 40.0f;
    hud_draw_flight_director(0, 0, 159, 239);
    // SX(9) at 160 wide is 2: the right chevron's upper arm from (80 + 30, 120).
    EXPECT_TRUE(lit(110, 120));
    EXPECT_TRUE(lit(50, 120));
    EXPECT_FALSE(lit(100, 120)) << "nothing between them";
    EXPECT_FALSE(lit(80, 110));
}

TEST_F(InstrumentPixels, EnvelopeBoxOutlineInTheHudColour) {
    space.surface = 1;
    dynamic_class target_class;
    target_class.category = 2;
    target_class.ceiling = 1000.0f;
    target_class.range_low = 5000.0f;
    dynamic target;
    target.flags = kDynHeadSet | kDynFull;
    target.class_record = &target_class;
    target.position = vec3d(400.0, 0.0, 0.0);  // too near: steady, no right arrow
    player_craft->target = &target;
    player_craft->radar_mode = 2;
    player_craft->position = vec3d(0.0, 0.0, 100.0);
    hud_draw_envelope_box(60, 60, 12, 6);
    EXPECT_TRUE(lit(48, 60));   // left edge
    EXPECT_TRUE(lit(60, 48));   // top edge
    EXPECT_FALSE(lit(66, 60)) << "no right arrow at 400 m";
    player_craft->target = nullptr;
}

}  // namespace
