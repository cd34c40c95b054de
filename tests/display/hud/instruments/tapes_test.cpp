/*
 * Checks the speed and altitude tapes by what they draw, and the weapon envelope both as computed
 * state and as a drawn box. The Envelope fixture starts from a case in which a box is shown: a
 * region with a surface, a target of category 2, radar mode 2 and a player 100 m up in a band from
 * 0 to 1000 m. Each test then moves the target with at() or changes one of these conditions.
 * hud_envelope() returns the separate conditions, and hud_draw_envelope_box() shows them, blinking
 * when all four hold.
 */
#include <gtest/gtest.h>

#include "display/hud/instruments/tapes.h"
#include "tests/display/hud/hud_fixture.h"

namespace hud_test {
namespace {

class Tapes : public HudFixture {};

TEST_F(Tapes, SpeedBeyondTheReadoutOrBackwardShowsItsSizeAndBlinks) {
    struct Case {
        double speed;
        const char* text;
        bool blinks;
    };
    // 100000 does not fit the read-out and is held at 99999, and -50 loses its sign. In both cases
    // the blinking tells the pilot that the figure is not the plain forward speed.
    const Case cases[] = {{250.0, "250", false}, {100000.0, "99999", true}, {-50.0, "50", true}};
    for (const Case& c : cases) {
        player_craft->velocity = vec3d(c.speed, 0.0, 0.0);
        for (int off : {0, 1}) {
            gfx.texts.clear();
            blink_on = off;
            hud_draw_speed_tape(100, 200, 80, true);
            // The text may be missing in one combination alone: the off phase of a case that
            // blinks. 250 has to show in both phases.
            EXPECT_EQ(shows(c.text), !(off && c.blinks)) << c.speed << " blink " << off;
        }
    }
}

TEST_F(Tapes, SpeedScaleLabelsEveryThousand) {
    // 1500 lies midway between two labels, each 500 away and so 30 px off. At that scale the label
    // for 3000 would be 90 px up, and it is not drawn.
    player_craft->velocity = vec3d(1500.0, 0.0, 0.0);
    hud_draw_speed_tape(100, 200, 80, true);
    EXPECT_TRUE(shows("1"));  // 1000 lies 30 px below the read-out, 2000 30 px above
    EXPECT_TRUE(shows("2"));
    EXPECT_FALSE(shows("3"));
}

TEST_F(Tapes, AltitudeDrawsNothingInSpace) {
    hud_draw_altitude_tape(100, 200, 80, false);
    hud_draw_altitude_tape(100, 200, 80, true);
    EXPECT_TRUE(gfx.texts.empty());
    EXPECT_TRUE(gfx.draws.empty());
}

class Envelope : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        space.surface = 1;
        target_class.category = 2;
        target_class.floor = 0.0f;
        target_class.ceiling = 1000.0f;
        target_class.range_low = 5000.0f;
        target_class.range_high = 5000.0f;
        target.flags = kDynHeadSet | kDynFull;
        target.class_record = &target_class;
        target.region = &space;
        player_craft->target = &target;
        player_craft->radar_mode = 2;
        player_craft->position = vec3d(0.0, 0.0, 100.0);
    }
    // Moves the target along x and leaves it at height 0, so the height conditions depend on the
    // player's z alone.
    void at(double metres) { target.position = vec3d(metres, 0.0, 0.0); }
    // The four arrows, as markers drawn.
    size_t markers() const {
        size_t n = 0;
        for (const RecordedDraw& d : gfx.draws)
            if (d.type != g2d_lines) ++n;
        return n;
    }
    dynamic_class target_class;
    dynamic target;
};

TEST_F(Envelope, SixHundredMetresLightsEveryArrowAndFourHundredLosesTheRightOne) {
    // The near limit lies somewhere between 400 and 600 m; the other three conditions hold at both
    // distances.
    at(600.0);
    envelope_state e = hud_envelope(*player_craft);
    EXPECT_TRUE(e.shown && e.in_range && e.not_too_near && e.below_ceiling && e.above_floor);
    at(400.0);
    e = hud_envelope(*player_craft);
    EXPECT_TRUE(e.in_range && e.below_ceiling && e.above_floor);
    EXPECT_FALSE(e.not_too_near);
}

// The blink phase is the same for both draws, so the distance alone makes the difference. The
// hidden case has to come first, because the records are not cleared in between.
TEST_F(Envelope, AllFourHoldingTheBoxBlinksElseItIsSteady) {
    blink_on = 1;
    at(600.0);
    hud_draw_envelope_box(190, 140, 12, 6);
    EXPECT_TRUE(gfx.draws.empty() && gfx.immediate.empty()) << "in the blink-off phase";
    at(400.0);
    hud_draw_envelope_box(190, 140, 12, 6);
    EXPECT_FALSE(gfx.draws.empty() && gfx.immediate.empty());
}

TEST_F(Envelope, RangeFollowsTheHeightBandAndEqualHeightsKeepTheFloorRange) {
    // The range runs in a straight line from range_low at the floor to range_high at the ceiling.
    // At 100 m it is 1000 + 8000 * 0.1 = 1800, short of the target at 3000; at 500 m it is 1000 +
    // 8000 * 0.5 = 5000, which reaches it.
    craft_class.flags |= 8;  // the player's class interpolates over the band
    target_class.range_low = 1000.0f;
    target_class.range_high = 9000.0f;
    at(3000.0);
    EXPECT_FALSE(hud_envelope(*player_craft).in_range) << "at 100 m of 1000 the range is 1800";
    player_craft->position.z = 500.0;
    EXPECT_TRUE(hud_envelope(*player_craft).in_range) << "at 500 m it is 5000";
    // A target class whose band has one height: the floor's range holds, not 0/0.
    target_class.floor = target_class.ceiling = 500.0f;
    // The player is at 500 m, exactly on both floor and ceiling, and both height conditions must
    // hold: the limits themselves count as inside.
    const envelope_state e = hud_envelope(*player_craft);
    EXPECT_FALSE(e.in_range) << "3000 m lies beyond the 1000 m floor range";
    EXPECT_TRUE(e.below_ceiling && e.above_floor);
    at(800.0);
    EXPECT_TRUE(hud_envelope(*player_craft).in_range);
}

TEST_F(Envelope, ShortRangeRadarQuartersTheRangeAndOtherTargetsGetNoBox) {
    at(2000.0);
    // Mode 1 leaves 5000 / 4 = 1250 m, while the full 5000 of mode 2 would reach the target at
    // 2000.
    player_craft->radar_mode = 1;
    EXPECT_FALSE(hud_envelope(*player_craft).in_range) << "5000 / 4 is short of 2000";
    target_class.category = 1;
    EXPECT_FALSE(hud_envelope(*player_craft).shown);
    target_class.category = 24;
    target_class.flags = 8;
    EXPECT_FALSE(hud_envelope(*player_craft).shown);
    space.surface = 0;
    // Category 2 is put back so that the category no longer rules out the box and the missing
    // surface has to.
    target_class.category = 2;
    EXPECT_FALSE(hud_envelope(*player_craft).shown) << "only over planet surfaces";
}

}  // namespace
}  // namespace hud_test
