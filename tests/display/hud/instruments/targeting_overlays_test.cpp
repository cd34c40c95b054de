/*
 * Checks the target information block, the pointer towards a target out of view and the FATAL
 * condition. The tests share one target, which the fixture places in the player's region and makes
 * the current target; each test then sets its position, velocity or strength. Text is compared
 * line by line in drawing order, the pointer by whether lines were recorded, and FATAL by the
 * return value of hud_fatal_armed().
 */
#include <gtest/gtest.h>

#include "display/hud/instruments/targeting_overlays.h"
#include "display/targeting/target_marker.h"
#include "tests/display/hud/hud_fixture.h"

namespace hud_test {
namespace {

class TargetOverlays : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        target.flags = kDynHeadSet | kDynFull;
        target.region = &space;
        target.class_index = -1;
        player_craft->target = &target;
        hud_marker_colour = 0;
    }
    // Clears the old texts and draws the block once. The recording stays in place afterwards, so a
    // caller can go on to read colours from shown() by the same index.
    std::vector<std::string> info_lines() {
        gfx.texts.clear();
        hud_draw_target_info(&target, 460, 170, 6, kPalLightGreen);
        std::vector<std::string> out;
        for (const RecordedText& t : shown()) out.push_back(t.text);
        return out;
    }
    dynamic target;
};

TEST_F(TargetOverlays, InformationBlockClampsOverchargedShieldsAndColoursAnOpeningRange) {
    // Shields of 500 over a maximum of 100 and a hull of -20 are out of range at opposite ends.
    // Drawing the block changes the target itself, which the later checks of its fields rely on.
    target.shields_max = 100;
    target.shields = 500;
    target.hull_max = 200;
    target.hull = -20;
    // The range keeps three figures: 12345 m reads 12.3 in thousands, while a target at 500 m is
    // printed whole.
    target.position = vec3d(12345.0, 0.0, 0.0);
    target.velocity = vec3d(30.0, 0.0, 0.0);  // moving away: the range opens
    const std::vector<std::string> lines = info_lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "---/---");
    EXPECT_EQ(lines[2], "S 100/A 0");
    EXPECT_EQ(lines[3], "R 12.3");
    EXPECT_EQ(lines[4], "C 30");
    EXPECT_EQ(target.shields, 100) << "stored back";
    EXPECT_EQ(target.hull, 0);
    EXPECT_EQ(shown()[4].colour, g2d_palette_argb(kPalRed, 255)) << "opening: dark red";

    target.velocity = vec3d(-30.0, 0.0, 0.0);  // closing
    info_lines();
    EXPECT_EQ(shown()[4].colour, g2d_palette_argb(kPalLightGreen, 255)) << "closing: the caller's colour";
}

TEST_F(TargetOverlays, AnObjectThatIsNotAFullDynamicShowsRaceLabelRangeAndNoClosing) {
    // Without kDynFull the shield and hull line is left out although the maxima are set, so range
    // and closing speed each move up one index.
    target.flags = kDynHeadSet;
    target.shields_max = target.hull_max = 100;
    target.position = vec3d(500.0, 0.0, 0.0);
    const std::vector<std::string> lines = info_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "R 500");
    EXPECT_EQ(lines[3], "C 0");
}

TEST_F(TargetOverlays, PointerOnlyForATargetOutsideTheInstrumentArea) {
    placement camera;  // looking along z: camera x right, y up
    camera.axes = mat3{};
    hud_viewport = {200, 120, 440, 360};
    target.position = vec3d(0.0, 0.0, 100.0);  // dead ahead
    hud_draw_target_pointer(148, camera, 210, 128, 430, 311);
    EXPECT_TRUE(lines().empty());
    // 300 across at a depth of 100 is about 72 degrees off the camera's axis, well outside the
    // area.
    target.position = vec3d(300.0, 0.0, 100.0);  // far to the right
    hud_draw_target_pointer(148, camera, 210, 128, 430, 311);
    EXPECT_FALSE(lines().empty());
    gfx.draws.clear();
    // Depth is almost zero here, where dividing by it to project the point would give huge
    // coordinates; no pointer is drawn.
    target.position = vec3d(0.0, 0.0, 0.005);  // on the camera plane
    hud_draw_target_pointer(148, camera, 210, 128, 430, 311);
    EXPECT_TRUE(lines().empty());
}

TEST_F(TargetOverlays, FatalNeedsAnArmedCarrierGroupBeyondSlotZeroWithATarget) {
    fly(kSlotCarrier).is_carrier = 1;
    player_craft->arm_weapons(true);
    // Launch records lie one after another, kLaunchRecordSize bytes each, so this is the record of
    // group 2. Its first byte holds the slot that the test switches between 0 and 3.
    uint8_t* group2 = player_craft->launch_records + 2 * kLaunchRecordSize;
    launch_record_set_target(group2, &target);
    group2[0] = 0;
    EXPECT_FALSE(hud_fatal_armed()) << "slot 0 does not count";
    group2[0] = 3;
    EXPECT_TRUE(hud_fatal_armed());
    player_craft->arm_weapons(false);
    EXPECT_FALSE(hud_fatal_armed());
}

}  // namespace
}  // namespace hud_test
