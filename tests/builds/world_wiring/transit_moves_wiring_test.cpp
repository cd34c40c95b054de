/*
 * Drives the installed step, hazard, arrival and move functions over a two-region world, ALPHA
 * linked to NULSPACE, with one player craft listed in ALPHA. SetUp points the global region table,
 * loaded list and player craft at that world, and TearDown takes them down again before the
 * fixture's regions go. The tests call through the shell's and world's seams, then read back the
 * craft's region, its list and the player state's Currentloc. The last two put in a player state
 * of their own and restore the earlier pointer.
 */
#include <gtest/gtest.h>

#include "motion/seams.h"
#include "motion/transit/hazards.h"
#include "motion/transit/region_move.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

// The programs' own wiring: the world step runs the flying craft's power
// budget, the session loop's hazard check throws a craft past the region's
// bounds into null space, and a launch placement asks the transit where to
// come out.
class RegionMoveWiring : public testing::Test {
protected:
    void SetUp() override {
        local_player = true;
        regions[0].name = "ALPHA";
        regions[1].name = "NULSPACE";
        for (int i = 0; i < 2; ++i) {
            regions[i].index = static_cast<int16_t>(i);
            regions[i].loaded = 1;
        }
        region_table = regions;
        region_count = 2;
        // Must name the slot of the NULSPACE entry, regions[1], since the table and each region's
        // index follow array order.
        nulspace_index = 1;
        loaded_regions = &regions[0];
        regions[0].next_loaded = &regions[1];
        player_ships_set_roles();
        craft = &player_ships[17];
        // The slot belongs to a global array and outlives each test, so it is reset before its
        // fields are filled in.
        player_ship_reset(craft);
        craft->flags = kDynHeadSet | kDynFull;
        craft->status = kStatusActive;
        craft->class_record = craft->class_record_full = &cls;
        cls.reload_ms = 1000;
        craft->flight_state = 1;
        region_add_dynamic(&regions[0], craft, nullptr);
        player_craft = craft;
    }
    void TearDown() override {
        // Both regions are tried because a test may leave the craft in either: the hazard test
        // ends with it in regions[1].
        for (region& r : regions) region_remove_dynamic(&r, craft, 0);
        player_ship_reset(craft);
        player_craft = nullptr;
        region_table = nullptr;
        region_count = 0;
        loaded_regions = nullptr;
        nulspace_index = -1;
    }
    test_support::installed_wiring wiring;
    region regions[2]{};
    dynamic_class cls{};
    player_ship* craft = nullptr;
};

TEST_F(RegionMoveWiring, TheWorldStepChargesAFlyingCraftsShields) {
    craft->shields_max = 100;
    craft->shield_setting = 100;
    // Twenty steps of 50 ms make 1000 ms, as long as the class's reload_ms.
    for (int i = 0; i < 20; ++i) shell_seams.world_regions_step(50);
    EXPECT_GT(craft->shield_charge(), 0);
    EXPECT_GT(craft->shields, 0);
}

TEST_F(RegionMoveWiring, TheHazardCheckThrowsACraftPastTheBoundsIntoNullSpace) {
    ASSERT_NE(shell_seams.transit_check_hazards, nullptr);
    craft->position = vec3d(0, kRegionBound * 2, 0);
    shell_seams.transit_check_hazards();
    EXPECT_EQ(craft->region, &regions[1]);
    // The craft's region and the list that holds it must change together.
    EXPECT_EQ(craft->listed_in, &regions[1]);
}

TEST_F(RegionMoveWiring, ALaunchInARegionWithoutEntriesComesOutAtTheOrigin) {
    // Starting p at 1 shows that the zero read back was written by the call.
    vec3d p(1, 1, 1), q;
    seam_transit_arrival_point(craft, &regions[0], &p, &q);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(q.x, 10000000.0);
    region_entry planet{};
    seam_set_planet_record(craft, &planet);
    EXPECT_EQ(seam_planet_record(craft), &planet);
    // The record is a local, while the craft is global, so the pointer is cleared before the local
    // goes.
    seam_set_planet_record(craft, nullptr);
}

TEST_F(RegionMoveWiring, TheRegionMoveKeepsThePlayersCurrentRegion) {
    player_state* before = g_player_state;
    g_player_state = player_state_create();
    player_ship& carrier = player_ships[kSlotCarrier];
    player_ship_reset(&carrier);
    carrier.flags = kDynHeadSet | kDynFull;
    carrier.class_record_full = &cls;
    region_add_dynamic(&regions[0], &carrier, nullptr);
    transit_move_to_region(&carrier, vec3d(), vec3d(1, 0, 0), &regions[0], &regions[1]);
    // The way back leaves the carrier listed in regions[0], where the removal below expects it.
    transit_move_to_region(&carrier, vec3d(), vec3d(1, 0, 0), &regions[1], &regions[0]);
    EXPECT_STREQ(g_player_state->Currentloc, "ALPHA");
    region_remove_dynamic(&regions[0], &carrier, 0);
    player_ship_reset(&carrier);
    player_state_free(g_player_state);
    g_player_state = before;
}

// The front end keeps the region the player flies in: the last letter of a
// region's name goes, null space keeps its whole name.
TEST_F(RegionMoveWiring, TheFrontEndStoresThePlayersRegionAndNullSpaceWhole) {
    player_state* before = g_player_state;
    g_player_state = player_state_create();
    screen_id = kScreenInFlight;
    ASSERT_NE(shell_seams.front_end_dispatch, nullptr);
    shell_seams.front_end_dispatch();
    EXPECT_STREQ(g_player_state->Currentloc, "ALPH");
    transit_move_to_region(craft, vec3d(), vec3d(1, 0, 0), &regions[0], &regions[1]);
    shell_seams.front_end_dispatch();
    EXPECT_STREQ(g_player_state->Currentloc, "NULSPACE");
    // The screen is a global that TearDown leaves alone, so it is put back here.
    screen_id = 0;
    player_state_free(g_player_state);
    g_player_state = before;
}

}  // namespace
