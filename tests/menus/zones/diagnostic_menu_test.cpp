/*
 * Drives the diagnostic menu both by clicking its cockpit zone and by calling its callbacks
 * directly. A callback called with a null panel builds its menu, and called with a panel it acts
 * on the chosen 1-based position. A null return means the menu is finished, while getting the
 * panel back means it stays open. The tests check that choices reach the globals that other code
 * reads, and that nothing happens unless debug_keys is on and mp_client is off.
 */
#include <gtest/gtest.h>

#include "ai/ai.h"
#include "menus/zones/diagnostic_menu.h"
#include "shell/run_mode.h"
#include "tests/menus/zones/zone_fixture.h"
#include "world/regions/region_pass.h"

namespace {

class DiagnosticMenu : public ZoneTest {
protected:
    void SetUp() override {
        ZoneTest::SetUp();
        diagnostic_menu_register();
        debug_keys = true;
    }
    void TearDown() override {
        debug_keys = false;
        mp_client = false;
        ZoneTest::TearDown();
    }
    // One frame with the pointer in the corner comes before the click, so the click arrives from
    // outside the zone.
    void cheats_click() {
        const cockpit_zone& z = *row(kZonesCarrier, 153);
        zone_frame(0, 0);
        zone_click(mid_x(z), mid_y(z));
    }
};

TEST_F(DiagnosticMenu, TheCheatsZoneOpensItAndASwitchReachesItsReader) {
    cheats_click();
    ASSERT_NE(menu_root, nullptr);
    EXPECT_EQ(menu_root->callback, &menu_diagnostic);
    EXPECT_EQ(diag_reference, &craft());
    EXPECT_EQ(menu_diagnostic(menu_root, 7), nullptr);  // Disable Collision Detect
    EXPECT_TRUE(diag_switch_on(kDiagCollision));
    EXPECT_EQ(disable_collision_detect, 1);
    // Calling with a null panel builds the menu again, and the check marks are then taken from the
    // current switches.
    menu_diagnostic(nullptr, 0);
    EXPECT_EQ(menu_root->choosable_at(7)->checked, true) << "the menu shows the switch on";
    menu_diagnostic(menu_root, 8);
    EXPECT_TRUE(diag_disable_object_tracking);
}

struct gate_case {
    const char* why;
    bool debug, client;
};

TEST_F(DiagnosticMenu, NothingAnswersBehindTheGateNorInAMultiplayerClient) {
    // The second case has the debug keys on, so only the client flag can be what blocks it.
    const gate_case cases[] = {{"debug keys off", false, false}, {"a multiplayer client", true, true}};
    for (const gate_case& c : cases) {
        SCOPED_TRACE(c.why);
        debug_keys = c.debug;
        mp_client = c.client;
        cheats_click();
        EXPECT_EQ(menu_root, nullptr) << "the zone opens nothing";
        EXPECT_EQ(menu_diagnostic(nullptr, 0), nullptr) << "nor does the menu itself";
        // A panel left open from before the gate closed: a switch only closes it.
        auto* stale = new menu_panel(kMenuStyleGame);
        // Seven choosable items are needed so that position 7 exists; it is the same choice that
        // turned the collision switch on in the test above.
        stale->show(nullptr, "Diagnostic Menu|-|A|B|C|D|E|F|G", 100, 300, false);
        stale->callback = menu_diagnostic;
        EXPECT_EQ(menu_diagnostic(stale, 7), nullptr);
        EXPECT_FALSE(diag_switch_on(kDiagCollision));
        EXPECT_EQ(disable_collision_detect, 0) << "the world is untouched";
        EXPECT_EQ(menu_root, nullptr);
    }
}

TEST_F(DiagnosticMenu, RaceAndCasteOfThePlayerAndSwitchingToACraftNotFlying) {
    // Mode 0 edits the player and mode 1 the player's target.
    diag_mode = 0;
    menu_diag_set_race(nullptr, 0);
    // A position past the end changes nothing and leaves the menu open.
    EXPECT_EQ(menu_diag_set_race(menu_root, 16), menu_root) << "15 races";
    // Positions count from 1 and races from 0, so 15 gives race 14. The value is written both to
    // player_race and to the player state, and the two must agree.
    EXPECT_EQ(menu_diag_set_race(menu_root, 15), nullptr);
    EXPECT_EQ(player_race, 14) << "Unexplored";
    EXPECT_EQ(g_player_state->race, 14);
    menu_diag_set_caste(nullptr, 0);
    EXPECT_EQ(menu_diag_set_caste(menu_root, 20), nullptr);
    EXPECT_EQ(player_caste, 19) << "Hazard";

    // A ship whose flight_state is 0 cannot be switched to: the menu closes and the player stays
    // in the same craft.
    player_ships[2].flight_state = 0;
    menu_diag_switch_to(nullptr, 0);
    EXPECT_EQ(menu_diag_switch_to(menu_root, 3), nullptr);
    EXPECT_EQ(player_craft, &craft()) << "FC2 is not flying";
    // These are globals, and the next test expects player_race to be 0.
    player_race = player_caste = 0;
}

TEST_F(DiagnosticMenu, ModifyTargetWithoutATargetChangesNothing) {
    craft().target = nullptr;
    diag_mode = 1;
    menu_diag_set_race(nullptr, 0);
    // With no target the choice closes the menu, and the player's own race must not be changed in
    // its place.
    EXPECT_EQ(menu_diag_set_race(menu_root, 3), nullptr);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(player_race, 0);
}

}  // namespace
