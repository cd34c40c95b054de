/*
 * Checks what the view keys do to the shared view state: the station of the craft and the key
 * together select a view slot, and key 1 pressed again in the forward view changes the HUD
 * instead. Separate tests cover the look direction of a view number and the random shaking of the
 * player craft.
 */
#include <gtest/gtest.h>

#include "display/view_keys.h"
#include "tests/display/view_fixture.h"
#include "world/random.h"

namespace {

using ViewKeys = ViewTest;

TEST_F(ViewKeys, EachKeyPicksItsStationsView) {
    struct key_case {
        int station, key, view;
    } cases[] = {
        {0, 2, 2},  {0, 3, 3},  {0, 4, 1},  {0, 5, 4},  {0, 6, 5},  {1, 2, 8},  {1, 4, 7},
        {2, 3, 15}, {2, 6, 17}, {3, 2, 30}, {3, 3, 21}, {3, 4, 19}, {4, 5, 28}, {4, 1, 24},
    };
    for (const key_case& c : cases) {
        station(c.station);
        // Resetting the slot makes a key that does nothing fail, even when the previous case left
        // the expected view.
        views().view_slot = -1;
        camera_view_key(c.key);
        EXPECT_EQ(views().view_slot, c.view) << "station " << c.station << " key " << c.key;
    }
}

TEST_F(ViewKeys, KeyOneAgainCyclesHudStylesSkippingTheAlternateWithoutDebugKeys) {
    station(1);
    // Looking elsewhere first makes the next key 1 a return to the forward view, not a repeat.
    camera_view_key(3);
    camera_view_key(1);
    EXPECT_EQ(views().view_slot, 6);
    EXPECT_EQ(views().hud_style, kHudStandard);  // the first press only returns forward
    camera_view_key(1);
    EXPECT_EQ(views().hud_style, kHudOff);
    camera_view_key(1);
    EXPECT_EQ(views().hud_style, kHudStandard);

    debug_keys = true;
    // Both displays start off, so the ones checked below must come from the change of style.
    craft->nid_on = craft->trs_on = 0;
    camera_view_key(1);
    EXPECT_EQ(views().hud_style, kHudAlternate);
    EXPECT_EQ(craft->nid_on, 1);  // the alternate layout shows the left and centre displays
    EXPECT_EQ(craft->trs_on, 1);
}

TEST_F(ViewKeys, KeyOneOnFootTogglesTheHudNotItsStyle) {
    station(4);
    // The first press enters the on-foot forward view 24; the second is the repeat that hides the
    // HUD.
    camera_view_key(1);
    camera_view_key(1);
    EXPECT_EQ(views().hud_hidden, 1);
    EXPECT_EQ(views().hud_style, kHudStandard);
    camera_view_key(1);
    EXPECT_EQ(views().hud_hidden, 0);
}

TEST_F(ViewKeys, AnyKeyLeavesTheExternalCameraEvenWithoutAStation) {
    // No station has number -1, so this clears all five station flags.
    station(-1);
    views().view_slot = kViewExternal;
    views().camera_external = true;
    views().camera_subject = craft.get();
    camera_view_key(4);
    EXPECT_FALSE(views().camera_external);
    EXPECT_EQ(views().camera_subject, nullptr);
    EXPECT_EQ(views().view_slot, kViewExternal);  // no station: the view stays
}

TEST(ViewDirections, TheVehicleLeftViewTurnsLeftAndTwentyDoesNotTurn) {
    EXPECT_EQ(view_direction_of(30), kLookLeft);
    EXPECT_EQ(view_direction_of(20), kLookNone);
    EXPECT_EQ(view_direction_of(31), kLookNone);
    EXPECT_EQ(view_direction_of(25), kLookRear);
    EXPECT_EQ(view_direction_of(17), kLookDown);
}

TEST_F(ViewKeys, JitterDrawsThreeValuesPerIndexWithinTheAmount) {
    game::srand(77);
    int expected[3][5];
    // The index is the outer loop because the draw order matters: three values, one per row, for
    // each index. The remainder of 65 gives 0 to 64, the amount included.
    for (int i = 0; i < 5; ++i)
        for (auto& row : expected) row[i] = game::rand() % 65;
    // The same seed replays the sequence just used for the expected values.
    game::srand(77);
    player_ship_jitter(craft.get(), 64);
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < 5; ++i) EXPECT_EQ(craft->jitter[a][i], expected[a][i]) << a << "," << i;

    // The rows still hold the values of the previous call, so zeros here show that they are
    // overwritten.
    player_ship_jitter(craft.get(), 0);
    for (auto& row : craft->jitter)
        for (uint8_t b : row) EXPECT_EQ(b, 0);
    player_ship_jitter(craft.get(), -3);  // a negative amount shakes nothing
    for (auto& row : craft->jitter)
        for (uint8_t b : row) EXPECT_EQ(b, 0);
}

}  // namespace
