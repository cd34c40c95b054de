/*
 * Checks the turn pointer, the mouse steering arrow and the aim cross by the triangles and lines
 * they record, and the two hand item tests by their return values. The pointers read global state,
 * so each test sets the mouse position and the mode switches before it draws. TearDown resets
 * flight_modes; the configuration is put back by the test that changes it.
 */
#include <gtest/gtest.h>

#include "display/hud/instruments/pointers.h"
#include "shell/config/customized_config.h"
#include "shell/input/flight_modes.h"
#include "shell/window_proc.h"
#include "tests/display/hud/hud_fixture.h"

namespace hud_test {
namespace {

class Pointers : public HudFixture {
protected:
    void TearDown() override {
        flight_modes = flight_modes_t{};
        HudFixture::TearDown();
    }
    // The corners of every filled triangle drawn.
    std::vector<GFXVERTEXT> triangles() const {
        std::vector<GFXVERTEXT> out;
        for (const RecordedDraw& d : gfx.draws)
            if (d.type == g2d_triangles) out.insert(out.end(), d.screen.begin(), d.screen.end());
        // Immediate draws add one blank vertex each: enough to make the result non-empty, but
        // without a position.
        for (const RecordedDraw& d : gfx.immediate)
            if (d.type == g2d_triangles) out.push_back({});
        return out;
    }
    float topmost() const {
        // With no triangles this huge start value is returned, so a check that the top lies above
        // some row fails instead of passing by accident.
        float y = 1e9f;
        for (const GFXVERTEXT& v : triangles()) y = std::min(y, v.y);
        return y;
    }
};

TEST_F(Pointers, TurnPointerPointsUpAtTheCentreColumnAndOnlyWhileTurning) {
    mouse_x = 320;
    hud_draw_turn_pointer();
    EXPECT_TRUE(gfx.draws.empty() && gfx.immediate.empty()) << "not turning";
    hud_switches(player_craft).mouse_turning = 1;
    hud_draw_turn_pointer();
    ASSERT_FALSE(triangles().empty());
    // The tip SX(12) straight above the screen centre.
    bool tip = false;
    // Adding 0.5 rounds to the nearest pixel; plain truncation would turn a tip at 319.99 into
    // 319.
    for (const GFXVERTEXT& v : triangles())
        if (int(v.x + 0.5f) == 320 && int(v.y + 0.5f) == 240 - 12) tip = true;
    EXPECT_TRUE(tip);
}

TEST_F(Pointers, MouseSteeringArrowOnlyBeyondTheRing) {
    flight_modes.mouse_flight = true;
    // Defaults are built first, so that the controller is the one setting that differs; the same
    // call at the end of the test undoes it.
    g_config.BuildDefaults("game_config.ini");
    g_config.SetInt("Controller", kControllerMouse);
    mouse_x = 325;  // within SX(12) of the centre
    mouse_y = 240;
    hud_draw_mouse_steer();
    EXPECT_TRUE(triangles().empty()) << "inside the ring: the ring alone";
    mouse_x = 320;
    mouse_y = 100;  // well above
    hud_draw_mouse_steer();
    ASSERT_FALSE(triangles().empty());
    EXPECT_LT(topmost(), 240 - 12) << "the arrow points toward the mouse";
    gfx.draws.clear();
    flight_modes.mouse_flight = false;
    hud_draw_mouse_steer();
    EXPECT_TRUE(gfx.draws.empty() && gfx.immediate.empty()) << "mouse flight off";
    g_config.BuildDefaults("game_config.ini");
}

TEST_F(Pointers, AimCrossArmsAreThreeLinesEach) {
    g2d_poly batch;
    hud_draw_aim_cross(batch, 100, 100, 12);
    // The cross goes into the caller's batch, so it must be flushed before its lines are counted:
    // four arms of three make 12.
    batch.flush();
    EXPECT_EQ(lines().size(), 12u);
    EXPECT_TRUE(has_line(95, 100, 88, 100));   // left centre line from SX(5) out to SX(12)
    EXPECT_TRUE(has_line(94, 101, 88, 101));   // its neighbour starts a pixel further out
}

// Item 32 is in both groups, while 1, 17, 21 and 22 can be aimed but do not lock on. Its
// neighbours 31 and 33 have no aim, nor has 24, so neither test can be a plain range up to the
// highest item.
TEST_F(Pointers, HandItemsWithAnAimAndWithALock) {
    for (int item : {18, 19, 20, 23, 32}) EXPECT_TRUE(hand_item_locks_on(item)) << item;
    for (int item : {1, 17, 21, 22}) EXPECT_FALSE(hand_item_locks_on(item)) << item;
    for (int item : {-1, 0, 24, 31, 33}) EXPECT_FALSE(hand_item_has_aim(item)) << item;
    for (int item : {1, 17, 21, 22, 32}) EXPECT_TRUE(hand_item_has_aim(item)) << item;
}

}  // namespace
}  // namespace hud_test
