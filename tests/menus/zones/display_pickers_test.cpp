/*
 * Covers the pickers that change what the displays show: the tactical filter, the fighter profile,
 * craft status, the TRS mode and the waypoint selection. The menus are opened with a null panel
 * and then called again with the open panel and a 1-based position. What they store is mostly
 * 0-based, so many expected values are one lower than the choice. A radar_contact_count of -1
 * marks the contact list for rebuilding, and the tests put a positive count there first to see
 * whether a choice resets it.
 */
#include <gtest/gtest.h>

#include <string>

#include "ai/waypoints/waypoint_record.h"
#include "display/targeting/radar_contacts.h"
#include "menus/zones/display_pickers.h"
#include "menus/zones/tacops_panel.h"
#include "shell/msgtree.h"
#include "tests/menus/zones/zone_fixture.h"
#include "tests/support/writers/language_writer.h"
#include "tests/support/scratch_dir.h"

namespace {

class DisplayPickers : public ZoneTest {
protected:
    void SetUp() override {
        ZoneTest::SetUp();
        test_support::LanguageWriter w;
        w.quoted("TACOPS_M_FILTER", "Filter|-");
        // The keys stand in the order of the menu's positions: SPACE is 1, HIDE_TTD 21,
        // HIDE_WP_RANGE 30, and Done follows as 31. The position numbers in the tests depend on
        // this order.
        for (const char* key : {"SPACE", "AIR", "GND", "ENEMIES", "FRIENDS", "THREATS", "RADAR", "CELESTIAL", "NAV",
                                "STRATEGIC", "TACTICAL", "CRAFT", "MISC", "CC", "FC", "SC", "OC", "PROBE", "DRONE",
                                "CREW", "HIDE_TTD", "HIDE_OBJ", "GRIDLINES", "WAYPOINT", "RADAR_SCAN", "TARGET_CAM",
                                "PLANET_MAP", "OPAQUE_TTD", "HIDE_WP_ALT", "HIDE_WP_RANGE"})
            w.quoted(std::string("TACOPS_M_") + key, std::string("|") + key + " ~");
        w.quoted("TACOPS_M_DONE", "|Done");
        w.write(dir.path() / "LANGUAGE.LNG");
        // Words from an earlier test are dropped first. The load uses a bare file name, so it
        // relies on such names being looked up in the scratch directory written to above.
        msgtree_reset();
        msgtree_load("LANGUAGE.LNG");
        tacops_radar_filter = 0;
        tacops_display_flags = 0;
    }
    void TearDown() override {
        msgtree_reset();
        tacops_radar_filter = 0;
        ZoneTest::TearDown();
    }
    // The text of the choosable item at a 1-based position.
    static std::string item(int position) {
        // With no menu open this gives an empty text, so a test fails on its comparison and not on
        // a null pointer.
        menu_item* i = menu_root ? menu_root->choosable_at(position) : nullptr;
        return i ? i->text : "";
    }
    static bool checked(int position) {
        menu_item* i = menu_root ? menu_root->choosable_at(position) : nullptr;
        return i && i->checked;
    }
    test_support::ScratchDir dir;
};

TEST_F(DisplayPickers, TheFilterChecksHideLinesWhileTheirBitIsClear) {
    menu_tacops_filter(nullptr, 0);
    ASSERT_NE(menu_root, nullptr);
    EXPECT_TRUE(checked(21)) << item(21);  // HIDE_TTD, bit 0x1 clear
    EXPECT_TRUE(checked(22)) << item(22);  // HIDE_OBJ
    EXPECT_FALSE(checked(1)) << item(1);   // SPACE, bit clear
    EXPECT_FALSE(checked(23)) << item(23);

    // The 7 is only a marker; a choice that affects the contacts must replace it with -1.
    radar_contact_count = 7;
    EXPECT_EQ(menu_tacops_filter(menu_root, 21), menu_root) << "the panel stays";
    // Choosing the line sets bit 0x1. Because this line is checked while its bit is clear, its
    // mark goes off.
    EXPECT_EQ(tacops_display_flags, 0x1);
    EXPECT_FALSE(checked(21));
    EXPECT_EQ(radar_contact_count, -1) << "contacts rebuilt";

    radar_contact_count = 7;
    menu_tacops_filter(menu_root, 30);  // HIDE_WP_RANGE
    // 0x201 is the 0x1 from the earlier choice with this line's 0x200 added.
    EXPECT_EQ(tacops_display_flags, 0x201);
    EXPECT_EQ(radar_contact_count, 7) << "no rebuild for the waypoint range";

    menu_tacops_filter(menu_root, 1);
    EXPECT_EQ(tacops_radar_filter, 0x1000);
    EXPECT_TRUE(checked(1));
    // Position 31 is Done, the one choice here that closes the panel.
    EXPECT_EQ(menu_tacops_filter(menu_root, 31), nullptr);
    EXPECT_EQ(menu_root, nullptr);

    menu_tacops_filter(nullptr, 0);  // built again from the words
    EXPECT_TRUE(checked(1));
    EXPECT_FALSE(checked(21));
    // Bit 0x200 is set and the line is checked, so this line follows its bit directly, unlike
    // HIDE_TTD.
    EXPECT_TRUE(checked(30));
}

TEST_F(DisplayPickers, TheProfileStoresTheMissionWhateverItWas) {
    // Slots count fighters from 1 and the saved state from 0, so slot 2 is fc[1].
    tacops_selected_slot = 2;
    g_player_state->fc[1].mission = 0x7fff;
    menu_select_profile(nullptr, 0);
    ASSERT_NE(menu_root, nullptr);
    // There are ten profiles. Position 11 leaves the panel open and the stored mission as it was,
    // while position 10 stores 9.
    EXPECT_EQ(menu_select_profile(menu_root, 11), menu_root);
    EXPECT_EQ(g_player_state->fc[1].mission, 0x7fff);
    EXPECT_EQ(menu_select_profile(menu_root, 10), nullptr);
    EXPECT_EQ(g_player_state->fc[1].mission, 9);
}

TEST_F(DisplayPickers, TheCraftStatusPickShowsTheChosenBayOnTheVdd) {
    menu_craft_status_pick(nullptr, 0);
    ASSERT_NE(menu_root, nullptr);
    EXPECT_EQ(item(1).substr(0, 4), "FC-1");
    EXPECT_EQ(item(4).substr(0, 4), "SC-1");  // three fighters, then shuttles
    EXPECT_EQ(menu_craft_status_pick(menu_root, 4), nullptr);
    EXPECT_EQ(craft().vdd_page, 5);
    // The page keeps its cursor as a 0-based craft index, so craft 17 is stored as 16.
    EXPECT_EQ(craft().list_cursor[5], 16) << "shuttle 1 is craft 17";
}

TEST_F(DisplayPickers, TheTrsModeSetterLeavesTheContactsWhenTheModeStays) {
    craft().trs_page = 2;
    radar_contact_count = 3;
    // Setting the mode that is already active must not throw the contact list away.
    craft_set_trs_mode(&craft(), 2);
    EXPECT_EQ(radar_contact_count, 3);
    craft_set_trs_mode(&craft(), 0);
    EXPECT_EQ(craft().trs_page, 0);
    EXPECT_EQ(radar_contact_count, -1);
}

TEST_F(DisplayPickers, TheWaypointPickStepsTheSelectionAndNeedsOne) {
    tacops_selected_slot = 1;
    // Without a waypoint there is nothing to select or act on, so both menus decline to open.
    waypoint_clear(1);
    EXPECT_EQ(menu_select_waypoint(nullptr, 0), nullptr);
    EXPECT_EQ(menu_waypoint_action(nullptr, 0), nullptr);
    EXPECT_EQ(menu_root, nullptr);

    waypoint_insert(1);
    waypoint_insert(1);
    waypoint_insert(1);
    ASSERT_EQ(waypoint_count(1), 3);
    // Each insert selects the new waypoint, so after three the 0-based selection is 2.
    ASSERT_EQ(waypoint_selected(1), 2);
    menu_select_waypoint(nullptr, 0);
    ASSERT_NE(menu_root, nullptr);
    EXPECT_EQ(item(3).substr(0, 2), "3:");
    EXPECT_EQ(menu_select_waypoint(menu_root, 4), menu_root) << "past the last waypoint";
    EXPECT_EQ(menu_select_waypoint(menu_root, 1), nullptr);
    EXPECT_EQ(waypoint_selected(1), 0);
    // The waypoint list outlives the test, so it is emptied again here.
    waypoint_clear(1);
}

}  // namespace
