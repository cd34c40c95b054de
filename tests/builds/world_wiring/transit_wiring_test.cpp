// Transit as the programs install it: the explosion's loss camera runs its
// sequence through the session loop's transit step, the restart's arrival
// goes through the world's seam, and the game tick's bay launches read the
// player object's bay records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mission/tacops/tacops_state.h"
#include "motion/controls/controls_seams.h"
#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_sequences.h"
#include "motion/transit/transit_state.h"
#include "motion/transit/transit_view.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "shell/game_clocks.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/tables/items_table.h"

namespace {

// Sets up the global carrier and fighter slots with a zeroed player record, so that a test fills
// in only the bays, drones or view it needs.
class TransitWiring : public testing::Test {
protected:
    void SetUp() override {
        // Raw storage is cleared to zero without running a constructor, which is why TearDown
        // hands it to the matching operator delete and no destructor runs.
        record = static_cast<player_state*>(::operator new(sizeof(player_state)));
        std::memset(static_cast<void*>(record), 0, sizeof *record);
        g_player_state = record;
        carrier.craft_slot = 0;
        carrier.is_carrier = 1;
        carrier.flight_state = 1;
        carrier.region = &space;
        carrier.placement.reset();
        fighter.craft_slot = 1;
        fighter.is_fighter = 1;
        frame_ms = 100;
    }
    void TearDown() override {
        fighter.free_members(false);
        // These ships are global slots that outlive the fixture, so the role flags and class
        // pointer are cleared by hand after the reset.
        for (player_ship* s : {&carrier, &fighter}) {
            player_ship_reset(s);
            s->class_record = nullptr;
            s->is_carrier = s->is_fighter = 0;
        }
        player_craft = nullptr;
        transit_mode_set(0, 0);
        view() = view_globals{};
        // The global pointer is dropped before the record it points to is freed.
        g_player_state = nullptr;
        ::operator delete(record);
    }
    test_support::installed_wiring wiring;
    player_state* record = nullptr;
    region space{};
    player_ship& carrier = player_ships[kSlotCarrier];
    player_ship& fighter = player_ships[1];
};

TEST_F(TransitWiring, TheLossCameraRunsThroughTheSessionLoopsTransitStep) {
    player_craft = &carrier;
    view().camera_subject = &carrier;  // what the display's preset view leaves
    seam_start_loss_camera(1);
    ASSERT_EQ(transit_mode, 3);
    ASSERT_NE(shell_seams.transit_running, nullptr);
    EXPECT_TRUE(shell_seams.transit_running());
    EXPECT_TRUE(shell_seams.player_controls_locked());
    EXPECT_EQ(seam_transit_sequence(), 3);
    // At 100 ms a frame this makes 80 updates, by which time the sequence must have ended itself
    // and taken the carrier's flight_state from 1 to 0.
    for (int ms = 0; ms < 8000; ms += frame_ms) shell_seams.transit_update();
    EXPECT_EQ(transit_mode, 0);
    EXPECT_EQ(carrier.flight_state, 0);
    EXPECT_FALSE(shell_seams.transit_running());

    // The seam has to reach the same mode and timer globals that the transit step reads; TearDown
    // then sets both back to zero.
    seam_transit_mode_set(2, 5500);
    EXPECT_EQ(transit_mode, 2);
    EXPECT_EQ(transit_timer, 5500);
}

// Kept outside the test so that the lambda below, which captures nothing, can still add to it.
std::vector<std::string> posted;

// In state 7 the launch is refused with a text built from the bay's label and asset name, bay 0
// reading as FC-1. In state 6 the text returned by seam_bay_launch is posted unchanged. Neither
// call launches, so the fighter's flight_state stays 0.
TEST_F(TransitWiring, TheGameTicksFighterLaunchReadsTheBayRecord) {
    seam_bay_asset_name = [](int) { return "FIGHTER_A"; };
    seam_station_manned = [](int) { return true; };
    seam_bay_launch = [](int) -> const char* { return "FC-1 NO PILOT"; };
    posted.clear();
    seam_crew_message_post = [](int, const char* text, const char*, int, int, int) { posted.push_back(text); };
    player_craft = &carrier;
    record->fc[0].state = 7;  // readying
    seam_transit_launch_fighter(0);
    record->fc[0].state = 6;  // ready: the bay's own answer decides
    seam_transit_launch_fighter(0);
    EXPECT_EQ(posted, (std::vector<std::string>{"FC-1 (FIGHTER_A) TRANSIT_LAUNCH_NOT_READY", "FC-1 NO PILOT"}));
    EXPECT_EQ(fighter.flight_state, 0);
}

TEST_F(TransitWiring, TheDronesCargoMovesBetweenTheBayRecords) {
    static item_record items[kItemCount] = {};
    items[3].component_disp = 1;
    item_record* saved_items = items_table;
    items_table = items;
    seam_shuttle_free_capacity = [](int) { return 100; };
    // Bay 0 carries drone 2, whose first cargo slot holds four of item 3. Unloading adds them to
    // the bay's count for that item, cargo[3], and empties the slot; the free capacity of 100
    // leaves room for all four.
    record->sc[0].drone = 2;
    record->drones[2].cargo_item[0] = 3;
    record->drones[2].cargo_count[0] = 4;
    ASSERT_TRUE(shuttle_drone_has_cargo(0));
    shuttle_unload_drone_cargo(0);
    EXPECT_EQ(record->sc[0].cargo[3], 4);
    EXPECT_EQ(record->drones[2].cargo_count[0], 0);
    record->sc[0].drone = 99;  // none carried
    EXPECT_FALSE(shuttle_drone_has_cargo(0));
    // The table is a global, so the earlier one goes back for later tests.
    items_table = saved_items;
}

}  // namespace

namespace {

// Switching to another craft leaves the tactical screen watching nothing.
TEST_F(TransitWiring, SwitchingCraftLeavesTheTacticalViewWatchingNoRegion) {
    player_craft = &carrier;
    tacops_region = &space;
    // The carrier is already the player's craft, so the watched region is cleared even when the
    // switch names the same craft.
    transit_switch_craft(kSlotCarrier);
    EXPECT_EQ(tacops_region, nullptr);
}

}  // namespace
