/*
 * Draws the instrument group and the gun charge bar and reads the result back from the fixture's
 * recorded texts and draws. SetUp places the player in region 7 and gives the carrier's slot a
 * zone list that contains it. Each draw() starts from empty records, so an expectation sees one
 * frame, and row_of() reduces that frame to the row of a text. TearDown takes the zone list away
 * and closes the debug log before the base fixture is torn down.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "display/hud/instruments/instrument_group.h"
#include "shell/debug_log.h"
#include "tests/display/hud/hud_fixture.h"

namespace hud_test {
namespace {

class InstrumentGroup : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        space.index = 7;
        player_ships[kSlotCarrier].pz_list = zones;
        player_ships[kSlotCarrier].pz_count = 2;
    }
    // The carrier's slot points into this test object's zones array, so the pointer has to go
    // before the object does.
    void TearDown() override {
        player_ships[kSlotCarrier].pz_list = nullptr;
        player_ships[kSlotCarrier].pz_count = 0;
        if (debug_log) std::fclose(debug_log);
        debug_log = nullptr;
        HudFixture::TearDown();
    }
    void draw() {
        gfx.texts.clear();
        gfx.draws.clear();
        hud_draw_instrument_group(player_craft->placement, player_craft->region);
    }
    // The row of a text in the right column (x SX(460)), -1 when not there.
    int row_of(const std::string& text) const {
        for (const RecordedText& t : shown())
            if (t.text == text && t.x == hud_sx(460)) return t.y;
        // A text with the right words in another column also gives -1, since x must equal
        // hud_sx(460) exactly.
        return -1;
    }
    int16_t zones[2] = {3, 7};
};

TEST_F(InstrumentGroup, ProtectedZoneMarkBlinksAndMovesUpWithTheDebugCounts) {
    draw();
    EXPECT_EQ(row_of("PZ"), hud_sy(270));
    blink_on = 1;
    draw();
    EXPECT_EQ(row_of("PZ"), -1) << "hidden 150 ms of every 750";
    blink_on = 0;
    // An open stream is what turns the debug counts on here; TearDown closes it and sets the
    // pointer to null.
    debug_log = std::tmpfile();
    draw();
    EXPECT_EQ(row_of("PZ"), hud_sy(240)) << "the object and shot counts take the two rows above";
    EXPECT_EQ(row_of("0"), hud_sy(270)) << "no object in the region list: the shot count at 255 reads 0 too";
    // The region index is still 7, so changing the second entry from 7 to 8 leaves {3, 8} and
    // takes the craft out of the list.
    zones[1] = 8;
    draw();
    EXPECT_EQ(row_of("PZ"), -1) << "outside the carrier's zone list";
}

TEST_F(InstrumentGroup, HiddenInstrumentsShowOnlyWhileTheirZoneRevealsThem) {
    hud_switches(player_craft).hud_groups = 3 | kHudGroupInstruments;
    draw();
    EXPECT_TRUE(gfx.texts.empty() && gfx.draws.empty());
    hud_reveal_mask = kHudGroupInstruments;
    draw();
    EXPECT_FALSE(gfx.texts.empty());
    hud_reveal_mask = 0;
}

TEST_F(InstrumentGroup, TargetBlockAndFatalInTheLeftColumn) {
    dynamic target;
    target.flags = kDynHeadSet | kDynFull;
    target.class_index = -1;
    // 2500 m is printed in thousands, as 2.50.
    target.position = vec3d(2500.0, 0.0, 0.0);
    player_craft->target = &target;
    draw();
    EXPECT_EQ(row_of("R 2.50"), hud_sy(170) + 24) << "race/caste, label, then the range";
    EXPECT_EQ(row_of("FATAL"), -1) << "only an armed carrier group";
}

TEST_F(InstrumentGroup, GunChargeBarInTheTurretSeat) {
    // Half a charge: 15000 reaches 20 of the 40 pixels, so a full bar stands for 30000.
    player_craft->gun_charge = 15000;
    hud_draw_gun_charge();
    bool half = false;
    for (const RecordedDraw& d : gfx.draws)
        for (const GFXVERTEXT& v : d.screen)
            if (int(v.x) == 320 + 20) half = true;
    EXPECT_TRUE(half) << "half of the 40 pixels from the screen centre";
    gfx.draws.clear();
    player_craft->turret_group = 1;
    hud_draw_gun_charge();
    EXPECT_TRUE(gfx.draws.empty()) << "mount group 1 shows no bar";
}

}  // namespace
}  // namespace hud_test
