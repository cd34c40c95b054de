/*
 * Exercises the cockpit's clickable zones by feeding mouse positions and button states through
 * zone_frame and zone_click. A zone found under the pointer must first pass its conditions, such
 * as layout, page, device or debug keys; it may then show a tool tip, preview a display mode,
 * reveal a hidden panel or open a menu. The fixture replaces the menu opener with a recorder, so
 * tests read which menu was asked for and where it was placed. Most state is global and carries
 * over between frames, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "menus/orders/order_state.h"
#include "player/craft_ops/carrier_devices.h"
#include "menus/zones/tacops_panel.h"
#include "menus/zones/zone_tips.h"
#include "shell/input/key_queue.h"
#include "shell/run_mode.h"
#include "world/regions/region.h"
#include "tests/menus/zones/zone_fixture.h"

namespace {

// The recorder installed in SetUp is a plain function without captures, so what it sees has to go
// into globals.
int g_opened = 0;
view_menu g_last = view_menu::count;
int g_x = 0, g_y = 0;
bool g_right = false;
int32_t g_result = 0;

// Choosing an item returns the same panel, so a probe menu stays open until something else closes
// it.
menu_panel* menu_probe_test(menu_panel* panel, int) {
    if (!panel) return menu_build(menu_probe_test, &g_result, "Probe|-|One|Two");
    return panel;
}

class HotZones : public ZoneTest {
protected:
    void SetUp() override {
        ZoneTest::SetUp();
        g_opened = 0;
        g_last = view_menu::count;
        seam_view_menu = [](view_menu which) -> menu_panel* {
            ++g_opened;
            g_last = which;
            // The placement is copied before menu_build runs, so whatever the build does to these
            // globals cannot alter the record.
            g_x = menu_next_x;
            g_y = menu_next_y;
            g_right = menu_open_right;
            return menu_build(menu_probe_test, &g_result, "Menu|-|One|Two");
        };
    }
    void TearDown() override {
        menus_seams_reset();
        ZoneTest::TearDown();
    }
};

TEST_F(HotZones, AFighterButtonBeyondTheFighterCountIsNoZone) {
    hud_switches(&craft()).display_interference = 0x1;  // the fighter row shows
    const cockpit_zone& third = *row(kZonesCarrier, 34), &fourth = *row(kZonesCarrier, 35);
    EXPECT_EQ(hot_zone_at(zone_table(kZonesCarrier), mid_x(third), mid_y(third)), &third);
    // Zone 35 is in the table, but the carrier has only three fighters, so a fourth button is
    // treated as no zone at all.
    EXPECT_EQ(hot_zone_at(zone_table(kZonesCarrier), mid_x(fourth), mid_y(fourth)), nullptr);

    zone_click(mid_x(fourth), mid_y(fourth));
    EXPECT_EQ(g_opened, 0);
    zone_click(mid_x(third), mid_y(third));
    EXPECT_EQ(g_last, view_menu::fc);
    // The craft index counts fighters from 0, while player_ships keeps slot 0 for the carrier. The
    // third fighter is therefore index 2 and ship 3.
    EXPECT_EQ(menu_craft_index, 2);
    EXPECT_EQ(menu_station_craft, &player_ships[3]);

    // With bit 0x1 clear the row is not shown, and a zone that was valid a moment ago must no
    // longer be found.
    hud_switches(&craft()).display_interference = 0;  // the row folded away
    EXPECT_EQ(hot_zone_at(zone_table(kZonesCarrier), mid_x(third), mid_y(third)), nullptr);
}

TEST_F(HotZones, TheStandardLayoutIgnoresTheLowerDisplayAndModeZones) {
    cockpit_zone* table = zone_table(kZonesCarrier);
    for (const int id : {27, 30, 80, 81, 82, 137, 141, 145, 150, 152}) {
        SCOPED_TRACE(id);
        const cockpit_zone& z = *row(kZonesCarrier, id);
        views().hud_style = kHudStandard;
        EXPECT_FALSE(hot_zone_enabled(z));
        views().hud_style = kHudAlternate;
        // Zone 27 is exempt from this check, so for it only the standard layout is tested.
        EXPECT_TRUE(hot_zone_enabled(z) || id == 27) << "enabled in the alternate layout";
    }
    views().hud_style = kHudStandard;
    EXPECT_NE(hot_zone_at(table, 20, 156), nullptr) << "the reactor line stays";
}

TEST_F(HotZones, MasksKeepZonesAwayUntilTheirConditionsHold) {
    const cockpit_zone& cheats = *row(kZonesCarrier, 153);  // 0x41: the debug keys
    EXPECT_FALSE(hot_zone_enabled(cheats));
    debug_keys = true;
    EXPECT_TRUE(hot_zone_enabled(cheats));
    debug_keys = false;

    const cockpit_zone& sss = *row(kZonesCarrier, 150);  // 0x20: the VDD
    craft().vdd_on = 0;
    EXPECT_FALSE(hot_zone_enabled(sss));
    craft().vdd_on = 1;
    EXPECT_TRUE(hot_zone_enabled(sss));

    const cockpit_zone& hsd = *row(kZonesCarrier, 136);  // needs device 435
    // The device is confirmed as not ready first, so the lookup below fails for that reason.
    EXPECT_EQ(carrier_device_435_ready(&craft()), false);
    EXPECT_EQ(hot_zone_at(zone_table(kZonesCarrier), mid_x(hsd), mid_y(hsd)), nullptr);

    // The map's pages: TT_WAYPOINTS and TT_CLOSE share a rectangle.
    views().view_slot = kViewNone;
    const cockpit_zone* map = zone_table(kZonesTactical);
    // Zones 3 and 4 share this point, and the panel page decides which is found. Page 0 has
    // neither.
    tacops_panel_page = 1;
    EXPECT_EQ(hot_zone_at(map, 90, 470)->id, 3);
    tacops_panel_page = 2;
    EXPECT_EQ(hot_zone_at(map, 90, 470)->id, 4);
    tacops_panel_page = 0;
    EXPECT_EQ(hot_zone_at(map, 90, 470), nullptr);
}

TEST_F(HotZones, MenusOpenBesideTheirZone) {
    struct placement_case {
        zone_table_id table;
        int id;
        bool right;
        int x, y;
    };
    // Left half: 5 units right of the right edge; right half: 5 left of the
    // left edge; both at the zone's bottom. A right-edge zone (kind 30)
    // opens to the left of its left edge, given in pixels.
    const placement_case cases[] = {
        {kZonesCarrier, 19, true, 60, 162}, {kZonesCarrier, 31, false, 579, 322}, {kZonesFighter, 89, false, 564, 212}};
    for (const placement_case& c : cases) {
        SCOPED_TRACE(c.id);
        // The player's craft decides which zone table is in use, so it has to match the table of
        // the case.
        player_craft = &player_ships[c.table == kZonesCarrier ? kSlotCarrier : 1];
        const cockpit_zone& z = *row(c.table, c.id);
        // The fighter zone is measured from the right edge of the screen, so mid_x would not give
        // a point on the screen; 600 lies inside it.
        zone_click(c.table == kZonesFighter ? 600 : mid_x(z), mid_y(z));
        ASSERT_EQ(g_opened, 1);
        EXPECT_EQ(g_right, c.right);
        EXPECT_EQ(g_x, c.x);
        EXPECT_EQ(g_y, c.y);
        // The menu is closed and one idle frame run, so that the next case's click is a fresh
        // press and g_opened counts from 0.
        menus_close_all();
        zone_frame(0, 0);
        g_opened = 0;
    }
    const cockpit_zone& cmd = *row(kZonesFighter, 89);
    // The zone begins 70 pixels left of x = 639, at 569, and 568 is outside. The menu above opened
    // at 564, which is 5 further left.
    EXPECT_TRUE(hot_zone_hit(cmd, 639 - 70, 205));
    EXPECT_FALSE(hot_zone_hit(cmd, 639 - 71, 205));
}

TEST_F(HotZones, WithAMenuOpenAPressOutsideOnlyClosesIt) {
    const cockpit_zone& reactor = *row(kZonesCarrier, 19);
    zone_click(mid_x(reactor), mid_y(reactor));
    ASSERT_NE(menu_root, nullptr);
    EXPECT_EQ(g_last, view_menu::reactor_set);
    const cockpit_zone& shield = *row(kZonesCarrier, 21);
    zone_frame(mid_x(shield), mid_y(shield));
    EXPECT_EQ(zone_tool_tip, nullptr) << "no tool tip over a zone while a menu is open";
    // The third argument is the mouse button. This press is spent on closing the menu, even though
    // it falls on another zone.
    zone_frame(mid_x(shield), mid_y(shield), 1);
    EXPECT_EQ(menu_root, nullptr) << "closed";
    EXPECT_EQ(g_opened, 1) << "and the shield zone did not act";
    // The button has to be released first, since holding it down is not a new press.
    zone_frame(mid_x(shield), mid_y(shield), 0);
    zone_frame(mid_x(shield), mid_y(shield), 1);
    EXPECT_EQ(g_last, view_menu::shield_set) << "the next press acts";
}

// The frame as the programs run it: the zone pass, then the overlay.
bool tip_drawn(MenuGfx& gfx, const char* text) {
    for (const RecordedText& t : gfx.texts)
        if (t.text == text) return true;
    return false;
}

TEST_F(HotZones, TheToolTipAppearsAfterHalfASecondOfRestAndNotBefore) {
    const cockpit_zone& reactor = *row(kZonesCarrier, 19);
    frame_ms = 100;
    // The rest time grows by 100 ms a frame. The loop covers 100 to 400 ms without a tip, and the
    // frame after it reaches 500.
    for (int elapsed = 100; elapsed < kZoneRestMs; elapsed += 100) {
        zone_frame(mid_x(reactor), mid_y(reactor));
        hot_zone_draw_overlay();
        EXPECT_FALSE(tip_drawn(gfx, "TT_NREACTOR")) << elapsed << " ms";
    }
    zone_frame(mid_x(reactor), mid_y(reactor));
    hot_zone_draw_overlay();
    EXPECT_TRUE(tip_drawn(gfx, "TT_NREACTOR")) << "shown at 500 ms";
    // The recorded texts pile up over frames, so they are cleared; otherwise the old tip would be
    // found again.
    gfx.texts.clear();
    // A move of one unit is enough to restart the count, even though the pointer may still be
    // inside the zone.
    zone_frame(mid_x(reactor) + 1, mid_y(reactor));
    hot_zone_draw_overlay();
    EXPECT_FALSE(tip_drawn(gfx, "TT_NREACTOR")) << "a move starts the rest again";
    // The lower displays list their contacts at once.
    const cockpit_zone& trs = *row(kZonesCarrier, 81);
    // One frame is enough here: zone 81 gets its tip without the rest time.
    zone_frame(300, 400);
    EXPECT_EQ(zone_tool_tip, &trs);
}

TEST_F(HotZones, AStowedFightersButtonNamesItsBayAndAFlyingOneShowsItsStatusPanel) {
    hud_switches(&craft()).display_interference = 0x1;
    const cockpit_zone& first = *row(kZonesCarrier, 32);
    player_ships[1].flight_state = 0;
    zone_frame(mid_x(first), mid_y(first));
    EXPECT_EQ(zone_live_tip.box_colour, 4) << "no craft class in the demo bay: an empty bay";
    EXPECT_EQ(tooltip_panel, nullptr);
    hot_zone_draw_overlay();
    // The live text is used up by the overlay, so it has to be filled again in each frame that
    // shows it.
    EXPECT_TRUE(zone_live_tip.text.empty()) << "drawn and emptied in the frame";

    player_ships[1].flight_state = 1;
    zone_frame(mid_x(first), mid_y(first));
    // A flying fighter gets a panel and not a text tip. It is kept apart from menu_root, so it
    // does not count as an open menu.
    ASSERT_NE(tooltip_panel, nullptr);
    EXPECT_EQ(menu_root, nullptr) << "the status panel is no menu";
    EXPECT_LE(tooltip_panel->right, 640) << "laid out inside the screen";
    EXPECT_GE(tooltip_panel->count, 5) << "title, separator, location, strength lines";
    // The update frees the panel, so a pointer to it is valid for one frame only and must not be
    // kept.
    menus_update();
    EXPECT_EQ(tooltip_panel, nullptr) << "freed after one frame";
    player_ships[1].flight_state = 0;
}

TEST_F(HotZones, ModeButtonsPreviewTheirModeUntilTheMouseLeaves) {
    craft().vdd_page = 1;
    const cockpit_zone& ssr = *row(kZonesCarrier, 145), &pss = *row(kZonesCarrier, 148);
    zone_frame(mid_x(ssr), mid_y(ssr));
    EXPECT_EQ(craft().vdd_page, 0);
    // Going straight from one button to the next must not save the previewed mode 0 as the one to
    // return to. The first saved mode, 1, is what comes back once the pointer is off the zones.
    zone_frame(mid_x(pss), mid_y(pss));
    EXPECT_EQ(craft().vdd_page, 3);
    zone_frame(320, 200);  // off every zone
    EXPECT_EQ(craft().vdd_page, 1) << "the mode saved first comes back";
    // A click makes the mode stay.
    zone_click(mid_x(pss), mid_y(pss));
    // After a click nothing is left to restore, so moving away keeps page 3.
    zone_frame(320, 200);
    EXPECT_EQ(craft().vdd_page, 3);
    EXPECT_EQ(craft().display_focus, 2);
}

TEST_F(HotZones, TheSpaceTargetsButtonOnASurfaceLeavesTheTrsAsItWas) {
    region surface{};
    surface.surface = 1;
    craft().region = &surface;
    craft().trs_page = 1;
    // The blink phase is fixed so that the cross does not depend on what ran before.
    blink_phase = 0;
    const cockpit_zone& space = *row(kZonesCarrier, 137);
    // Both stored and immediate draws are counted, so the check holds whichever way the cross is
    // drawn.
    const size_t lines = gfx.draws.size() + gfx.immediate.size();
    zone_frame(mid_x(space), mid_y(space));
    EXPECT_EQ(craft().trs_page, 1);
    EXPECT_GT(gfx.draws.size() + gfx.immediate.size(), lines) << "the red cross";
    zone_click(mid_x(space), mid_y(space));
    EXPECT_EQ(craft().trs_page, 1);
    EXPECT_EQ(g_opened, 0);
    // The region is a local variable, so the craft must drop its pointer before the test returns.
    craft().region = nullptr;
}

TEST_F(HotZones, NoZonesWhileTheKeysWaitForAFollowUpKey) {
    // While this is non-zero the keys wait for a follow-up, and a click that would otherwise open
    // the reactor menu does nothing.
    text_entry_state = 1;
    const cockpit_zone& reactor = *row(kZonesCarrier, 19);
    zone_click(mid_x(reactor), mid_y(reactor));
    EXPECT_EQ(g_opened, 0);
    text_entry_state = 0;
}

}  // namespace

namespace {

TEST_F(HotZones, HoveringAHiddenPanelsZoneRevealsThePanelForAWhile) {
    hud_switches(&craft()).hud_groups = 0x1;  // the systems panel (0x2) hidden
    const cockpit_zone& reactor = *row(kZonesCarrier, 19);
    zone_frame(mid_x(reactor), mid_y(reactor));
    EXPECT_EQ(hud_reveal_mask & 0x2, 0x2);
    EXPECT_TRUE(hud_status_group_shown(&craft()));
    // 700 ms is still inside the 750 ms the panel stays out. The next 100 ms bring the total to
    // 800 and fold it away.
    hot_zone_reveal_tick(700);
    EXPECT_EQ(hud_reveal_mask & 0x2, 0x2);
    hot_zone_reveal_tick(100);
    EXPECT_EQ(hud_reveal_mask & 0x2, 0) << "folded away after 750 ms";

    hud_switches(&craft()).hud_groups = 0x3;  // shown: nothing to reveal
    zone_frame(mid_x(reactor), mid_y(reactor));
    // The whole mask is checked, so hovering over a panel that is already shown must not set a bit
    // for any other panel either.
    EXPECT_EQ(hud_reveal_mask, 0);
}

}  // namespace
