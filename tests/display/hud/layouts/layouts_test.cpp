/*
 * Checks the command icon row, the alternate layout, the status panel and the hand item names.
 * Most tests pick a craft, set its switches and seams, draw one layout and then find the parts in
 * the recorded draws by row, column or colour. The fixture adds an icon image in a scratch
 * directory to the base set-up, so that textured icons can be drawn. Display seams are lambdas
 * without captures, so the data they hand out lives at file scope.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "display/hud/instruments/instrument_group.h"
#include "display/hud/layouts/alternate_layout.h"
#include "display/hud/layouts/status_panel.h"
#include "engine/gfx/twod/bitmap.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"
#include "tests/display/hud/hud_fixture.h"
#include "world/tables/asset_classes.h"

namespace hud_test {
namespace {

class Layouts : public HudFixture {
protected:
    // The image is written before the file system starts and before the base set-up runs, so it is
    // there for whatever loads it.
    void SetUp() override {
        dir.write("icons1.tga", test_support::tga_file(256, 256, test_support::solid_rgba(256, 256, 0xFFFFFFFF)));
        fs_init();
        HudFixture::SetUp();
    }
    // Runs in the reverse order of SetUp: the HUD goes first, then the bitmaps, and last the file
    // system they came from.
    void TearDown() override {
        HudFixture::TearDown();
        bitmap_free_all();
        fs_shutdown();
    }
    test_support::ScratchDir dir;
    // The command icons drawn: textured draws on the icon row's rows.
    std::vector<float> icon_lefts() const {
        std::vector<float> out;
        for (const RecordedDraw& d : gfx.draws)
            if (d.format == GfxVertex_TM && !d.textured.empty() && int(d.textured[0].y) == hud_sy(326)) {
                // Takes the smallest x of all the vertices, so the result does not depend on which
                // corner comes first.
                float left = d.textured[0].x;
                for (const GFXVERTEXTM& v : d.textured) left = std::min(left, v.x);
                out.push_back(left);
            }
        return out;
    }
};

TEST_F(Layouts, IconRowCentresOnTheScreen) {
    struct Case {
        int icons, start;
    };
    // Icons are 28 px apart and the row starts 14 px left of 320 for each icon: 320 - 14 * 2 = 292
    // for two, 320 - 14 * 7 = 222 for seven.
    for (const Case& c : {Case{1, 306}, Case{2, 292}, Case{7, 222}}) EXPECT_EQ(hud_icon_row_start(c.icons), c.start);
}

TEST_F(Layouts, EachCraftListsItsCommandIcons) {
    command_icon icons[7];
    // A fighter that cannot fire, without flight instruments: distress and friendly target only.
    craft_class.flags = 0;
    // ASSERT rather than EXPECT, because the entries read next are filled in only up to the
    // returned count.
    ASSERT_EQ(hud_command_icons(icons), 2);
    EXPECT_EQ(icons[0].kind, 3);
    EXPECT_EQ(icons[1].kind, 4);
    // A shuttle that can fire, with flight instruments.
    display_seams().can_fire = [](const player_ship*) { return true; };
    // The shuttle with flight instruments that can fire gains kinds 2, 5 and 6, and the list stays
    // in rising order.
    fly(kShuttleSlot).is_shuttle = 1;
    craft_class.flags = 0x20;
    ASSERT_EQ(hud_command_icons(icons), 5);
    const int kinds[] = {2, 3, 4, 5, 6};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(icons[i].kind, kinds[i]);
    // The carrier lists all seven.
    fly(kSlotCarrier).is_carrier = 1;
    // Seven fills the icons array completely, so a further command would need a larger array here
    // and in other callers that size it the same way.
    EXPECT_EQ(hud_command_icons(icons), 7);
}

TEST_F(Layouts, AlternateLayoutDrawsTheIconRowAndFramesEvenWithNoDisplayOn) {
    // With no class flags the craft has two icons, so the row starts at 292 and the second icon
    // follows 28 px on, at 320.
    craft_class.flags = 0;
    hud_draw_alternate(player_craft->placement, player_craft->region);
    EXPECT_EQ(hud_draw_context, kHudHostAlternate);
    EXPECT_EQ(hud_viewport.left, 190);
    const std::vector<float> lefts = icon_lefts();
    ASSERT_EQ(lefts.size(), 2u);
    EXPECT_EQ(int(lefts[0]), 292);
    EXPECT_EQ(int(lefts[1]), 320);
}

TEST_F(Layouts, AlternateLayoutDrawsNothingWithTheHudHidden) {
    // Set to a different host first, so that the last check can tell an untouched context from one
    // the layout has overwritten.
    hud_draw_context = kHudHostCockpitTexture;
    views().hud_hidden = 1;
    hud_draw_alternate(player_craft->placement, player_craft->region);
    EXPECT_TRUE(gfx.draws.empty() && gfx.texts.empty());
    EXPECT_EQ(hud_draw_context, kHudHostCockpitTexture);
}

TEST_F(Layouts, PageButtonsFollowTheDisplaysPage) {
    player_craft->trs_on = 1;
    player_craft->trs_page = 3;
    hud_draw_alternate(player_craft->placement, player_craft->region);
    // Buttons are found by their left edge and told apart by the colour of their first vertex. One
    // yellow and three blue make four in this column; which of them is yellow is not checked.
    int yellow = 0, blue = 0;
    for (const RecordedDraw& d : gfx.draws)
        if (d.format == GfxVertex_TM && !d.textured.empty() && int(d.textured[0].x) == hud_sx(201)) {
            if (d.textured[0].colour == 0xFFFFFF3Fu) ++yellow;
            if (d.textured[0].colour == 0xFF3F3FFFu) ++blue;
        }
    EXPECT_EQ(yellow, 1);
    EXPECT_EQ(blue, 3);
}

// The seam's lambda cannot capture the test's local asset class, so it reaches it through this
// pointer. The test sets it back to null before the local goes away.
AssetClass* carrier_asset = nullptr;

TEST_F(Layouts, StatusPanelDrawsInViewSixOnlyAndCapsABayStripAtFifteen) {
    AssetClass ac;
    // Sixteen shuttles, one more than the strip shows, so that the cap has something to cut.
    for (int i = 0; i < 16; ++i) ac.shuttle_classes.push_back(&ac);
    carrier_asset = &ac;
    seam_current_asset_class = [] { return static_cast<const AssetClass*>(carrier_asset); };
    fly(kSlotCarrier).is_carrier = 1;
    hud_switches(player_craft).hud_groups = 3;
    hud_switches(player_craft).display_interference = 2;  // the shuttle strip
    views().view_slot = 0;
    hud_draw_status_panel(player_craft->placement, player_craft->region);
    EXPECT_TRUE(gfx.texts.empty() && gfx.draws.empty());

    // Nothing but the view slot changes between the two draws, so the slot alone decides whether
    // the panel appears.
    views().view_slot = 6;
    hud_draw_status_panel(player_craft->placement, player_craft->region);
    // Squares are recognised by their row alone: each text from hud_sy(276) to one pixel below
    // hud_sy(284) counts.
    int squares = 0;
    for (const RecordedText& t : shown())
        if (t.y >= hud_sy(276) && t.y <= hud_sy(284) + 1) ++squares;
    EXPECT_EQ(squares, 15);
    EXPECT_TRUE(shows("0 EXP"));
    carrier_asset = nullptr;
}

// At file scope because the zone_table seam returns it from a lambda without captures.
cockpit_zone zones[3];

TEST_F(Layouts, StatusPanelLinesShowTheirBarsOrOnRequestTheirDetail) {
    // A fighter's systems lines: shields and reactor, the shields' detail asked for.
    zones[0] = {0, 21, 20, 100, 80, 10, 2, nullptr};
    zones[1] = {0, 19, 20, 120, 80, 10, 2, nullptr};
    // The seam hands over a bare pointer without a count, and the two real entries are followed by
    // this zeroed one.
    zones[2] = {};
    display_seams().zone_table = [] { return zones; };
    // Detail is asked for zone 21, the shields, alone; the reactor's zone 19 gets false.
    display_seams().take_detail_request = [](int id) { return id == 21; };
    // Shields are at their maximum, so the red detail text can only come from the power setting of
    // 0.
    player_craft->shields_max = player_craft->shields = 1000;
    player_craft->shield_setting = 0;  // unpowered
    hud_draw_status_panel(player_craft->placement, player_craft->region);
    EXPECT_TRUE(shows("HUD_SHIELD"));
    EXPECT_TRUE(shows("HUD_NREACTOR"));
    bool red_detail = false;
    for (const RecordedText& t : shown())
        if (t.text == "PWR:000%") red_detail = t.colour == g2d_palette_argb(kPalBrightRed, 255);
    EXPECT_TRUE(red_detail) << "unpowered shields read red even when full";

    // A weapon whose name reads "none" shows no name.
    display_seams().has_weapon_pods = [](const player_ship*) { return true; };
    // Slot 0 holds item 5 and the other slots answer 9999, which does not count as loaded: hence
    // the single "1" expected below.
    display_seams().loadout_item = [](const player_ship*, int slot) { return slot == 0 ? 5 : 9999; };
    display_seams().weapon_name = [](int) { return "None"; };
    // Points the first group at slot 0, the loaded one, so that its name is looked up and then
    // suppressed.
    player_craft->launch_records[0] = 0;
    gfx.texts.clear();
    hud_draw_status_panel(player_craft->placement, player_craft->region);
    EXPECT_FALSE(shows("None"));
    EXPECT_TRUE(shows("1")) << "one loaded pod slot";
}

// Slot 33 is the last with a name. Slots on either side of the table, -1 as well as 34 and up,
// must give an empty string that can be drawn or compared like a real name.
TEST_F(Layouts, TheNameTableEndsAtSlot33) {
    EXPECT_STREQ(hand_item_of(-1).name, "");
    EXPECT_STREQ(hand_item_of(5).name, "ZS10");
    EXPECT_TRUE(hand_item_of(5).mode);
    EXPECT_STREQ(hand_item_of(33).name, "WDU");
    for (int slot : {34, 35, 36}) EXPECT_STREQ(hand_item_of(slot).name, "") << slot;
}

}  // namespace
}  // namespace hud_test
