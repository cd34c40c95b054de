/*
 * Puts the player in a craft, a vehicle or on foot, selects a target and asks to dock, then checks
 * the messages, the flight state and who the player flies afterwards. In these tests flight_state
 * 1 is a craft still outside and 0 one that has been taken aboard. The hooks answer from a
 * dock_fakes value owned by the fixture and reached through the file-level pointer, so a test
 * steers the game by changing f before its request. The last test does the same for the shuttle's
 * drone cargo through a pointer of its own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_launch.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "shell/session_loop.h"
#include "tests/motion/transit_fixture.h"
#include "world/tables/items_table.h"

namespace {

struct dock_fakes {
    // 99 means the shuttle carries no vehicle; another number is the one aboard.
    int carried_vehicle = 99;
    // 255 means that no crew member flies the fighter.
    int pilot_slot = 255;
    int status = 0;
    int32_t minute = 0;
    // Counts label lookups, which lets a test notice a request that keeps repeating itself.
    int requests_for_label = 0;
    const char* label = nullptr;
};
// Valid between SetUp and TearDown; the hooks read through it, as they cannot capture the fixture.
dock_fakes* fakes = nullptr;

class TransitDock : public ::testing::Test {
protected:
    void SetUp() override {
        fakes = &f;
        // The shell hooks form one global struct, so it is saved whole here and put back whole in
        // TearDown.
        saved_shell = shell_seams;
        for (int slot : {17, 33, 66}) {
            player_ship& s = player_ships[slot];
            rig.set_up(s, slot, &rig.surface);
            s.flags |= kDynFull;
            s.flight_state = 1;
        }
        shuttle().is_shuttle = 1;
        vehicle().is_vehicle = 1;
        person().is_on_foot = person().is_other = 1;
        rig.carrier.flags |= kDynFull;
        rig.fighter.flags |= kDynFull;
        seam_shuttle_vehicle = [](int) { return fakes->carried_vehicle; };
        seam_can_load_vehicle = [](int, int) { return 0; };
        seam_fc_pilot_slot = [](int) { return fakes->pilot_slot; };
        // At level 5 the flight deck takes craft at once; the busy deck test lowers it to 3.
        seam_carrier_system_level = [](int) { return 5; };
        seam_player_game_minute = [] { return fakes->minute; };
        seam_object_label_plain = [](const dynamic*) {
            ++fakes->requests_for_label;
            return fakes->label;
        };
        shell_seams.player_status = [] { return fakes->status; };
    }
    void TearDown() override {
        shell_seams = saved_shell;
        // The range test turns this on, which would let docking at any range into later tests.
        debug_keys = false;
        fakes = nullptr;
    }
    player_ship& shuttle() { return player_ships[17]; }
    player_ship& vehicle() { return player_ships[33]; }
    player_ship& person() { return player_ships[66]; }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const posted_message& m : rig.messages) out.push_back(m.text);
        return out;
    }

    transit_rig rig;
    dock_fakes f;
    shell_seams_t saved_shell;
};

TEST_F(TransitDock, ASecondVehicleCannotBeLoadedOntoAShuttle) {
    player_craft = &vehicle();
    vehicle().selected_target() = &shuttle();
    // With vehicle 4 already aboard, the request ends in a message and the second vehicle stays
    // outside.
    f.carried_vehicle = 4;
    transit_request_dock();
    EXPECT_EQ(texts(), std::vector<std::string>{"SC-1 TRANSIT_ATV_DOCK_CONFLICT"});
    EXPECT_EQ(vehicle().flight_state, 1);

    // An empty shuttle takes it aboard, and the player now flies the shuttle.
    rig.messages.clear();
    f.carried_vehicle = 99;
    transit_request_dock();
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_EQ(vehicle().flight_state, 0);
    EXPECT_EQ(player_craft, &shuttle());
}

TEST_F(TransitDock, TheMissionReportCountsWholeWeeks) {
    player_craft = &rig.carrier;
    rig.carrier.mission_start = 1000;
    f.status = 1;
    const struct {
        int32_t minutes;
        const char* text;
    } cases[] = {{10079, "T0"}, {10080, "T1"}, {3 * 10080 - 1, "T2"}};
    for (const auto& c : cases) {
        // The minutes count from the mission's start at 1000, so the clock is set that much later.
        f.minute = 1000 + c.minutes;
        transit_dock_hq();
        EXPECT_EQ(screen_id, 17);
        EXPECT_EQ(next_screen_id, 20);
        EXPECT_STREQ(debrief_reason, c.text);
    }
    // Without a running mission the dock opens the headquarters screen.
    rig.carrier.mission_start = 0;
    transit_dock_hq();
    EXPECT_EQ(screen_id, 1);
}

TEST_F(TransitDock, AFighterThePlayerDoesNotFlyWaitsInTheHoldingPattern) {
    player_craft = &rig.carrier;
    rig.fighter.hold_timer = 150;
    // The timer runs down from 150 but stops at 1 instead of 0, so the fighter goes on waiting
    // outside while the player is elsewhere.
    for (int i = 0; i < 5; ++i) transit_tick_hold_timers();
    EXPECT_EQ(rig.fighter.hold_timer, 1);
    EXPECT_EQ(rig.fighter.flight_state, 1);

    player_craft = &rig.fighter;
    // Now that the player flies it, one more tick brings the fighter in and puts him back in the
    // carrier.
    transit_tick_hold_timers();
    EXPECT_EQ(rig.fighter.flight_state, 0);
    EXPECT_EQ(player_craft, &rig.carrier);
}

TEST_F(TransitDock, ABusyFlightDeckHoldsTheFighter) {
    seam_carrier_system_level = [](int) { return 3; };
    player_craft = &rig.fighter;
    // Near enough to dock, so the deck level is what sends the fighter into the pattern.
    rig.fighter.position = vec3d(5000, 0, 0);
    rig.fighter.selected_target() = &rig.carrier;
    transit_request_dock();
    EXPECT_EQ(rig.fighter.hold_timer, 30000);
    EXPECT_EQ(texts(), (std::vector<std::string>{"KVV96PCE", "FC-1 TRANSIT_HOLD_PATTERN"}));
    EXPECT_EQ(rig.fighter.flight_state, 1);
}

TEST_F(TransitDock, RangeAndCapturePolicy) {
    player_craft = &rig.carrier;
    dynamic target;
    target.flags = kDynFull;
    target.status = kStatusActive;
    // Far out of range on purpose: the first request has to fail, and the later ones must get past
    // the distance for another reason.
    target.position = vec3d(500000, 0, 0);
    target.race = 1;
    target.caste = 0;
    rig.carrier.caste = 7;  // hostile to the target
    rig.carrier.selected_target() = &target;
    target.sos = 1;
    target.capture_guard = 4000;

    transit_request_dock();
    EXPECT_EQ(texts(), std::vector<std::string>{"TRANSIT_INVALID_DOCK_TARGET"});

    // With the debug log open a surrendered hostile may be taken while its guard runs.
    rig.messages.clear();
    FILE* saved_log = debug_log;
    // Any open file will do; the request cares that the log is open, not what is written to it.
    debug_log = std::tmpfile();
    f.label = "VORDALHQ";
    transit_request_dock();
    std::fclose(debug_log);
    debug_log = saved_log;
    // Stops the test here when nothing was posted, since back() on an empty list is undefined.
    ASSERT_FALSE(rig.messages.empty());
    EXPECT_EQ(rig.messages.back().text, "TRANSIT_CAPTURE?");
    EXPECT_EQ(rig.messages.back().question, 14);

    // Not the carrier, or the same side: no capture question.
    rig.messages.clear();
    target.capture_guard = 0;
    target.race = rig.carrier.race;
    target.caste = rig.carrier.caste;
    EXPECT_FALSE(transit_check_capture());
    debug_keys = true;  // range passes
    player_craft = &rig.fighter;
    rig.fighter.selected_target() = &target;
    transit_request_dock();
    EXPECT_EQ(transit_mode, 12);
}

TEST_F(TransitDock, ForeignCommandCraftAndCrewFlownFightersAreNoTargetsOnFoot) {
    player_craft = &person();
    dynamic command;
    command.flags = kDynFull;
    command.status = kStatusActive;
    // Placed right on the person, so distance cannot be the reason for the refusal.
    command.position = person().position;
    f.label = "COMMAND CRAFT";
    person().selected_target() = &command;
    transit_request_dock();
    EXPECT_EQ(texts(), std::vector<std::string>{"TRANSIT_INVALID_DOCK_TARGET"});
    // Handed such a host, the stowing asks the request once and stops.
    f.requests_for_label = 0;
    EXPECT_FALSE(transit_dock(&command, &person()));
    // A bound and not an exact count: it fails if the stowing and the request keep calling each
    // other.
    EXPECT_LE(f.requests_for_label, 2);
    EXPECT_EQ(person().flight_state, 1);

    rig.messages.clear();
    f.label = nullptr;
    rig.fighter.position = person().position;
    person().selected_target() = &rig.fighter;
    // A pilot in the cockpit is what rules the fighter out, as its label is now empty and it
    // stands at the person's position.
    f.pilot_slot = 2;
    transit_request_dock();
    EXPECT_EQ(texts(), std::vector<std::string>{"TRANSIT_INVALID_DOCK_TARGET"});
}

std::vector<int> station_calls;

TEST_F(TransitDock, StationKeysTurnToTheOnFootViewAndOpenTheirMenus) {
    player_craft = &person();
    station_calls.clear();
    // Each hook logs its own range of numbers: 100 plus the key for a view change, 1 and 2 for the
    // two menus, 10 plus the kind for a pick-up.
    shell_seams.camera_view_key = [](int key) { station_calls.push_back(100 + key); };
    seam_station_menu_open = [](const char*) { return station_calls.push_back(1), 1; };
    seam_portal_menu_open = [] { station_calls.push_back(2); };
    seam_fp_pick_up = [](dynamic*, int kind) { station_calls.push_back(10 + kind); };
    view().view_slot = 6;
    transit_station_key();
    view().view_slot = 24;
    transit_portal_key();
    static int panel;
    for (int choice : {2, 3, 4}) transit_station_menu(&panel, choice);
    // From view 6 the station key first presses view key 1 (101) and then opens the menu (1). From
    // view 24 the portal key opens its menu directly (2). Choices 2, 3 and 4 pick up kinds 0, 1
    // and 2.
    EXPECT_EQ(station_calls, (std::vector<int>{101, 1, 2, 10, 11, 12}));
}

}  // namespace

namespace {

// Two units of item 3 and one of item 4. Unloading changes the counts in place, through the
// pointers the cargo hook hands out.
struct drone_hold {
    int16_t items[10] = {3, 4};
    int16_t counts[10] = {2, 1};
    int capacity = 0;
    std::vector<int> loaded;
};
drone_hold* hold = nullptr;

TEST_F(TransitDock, TheDronesCargoGoesIntoTheShuttleWhileItFits) {
    static item_record items[kItemCount] = {};
    items[3].component_disp = 5;
    items[4].component_disp = 20;
    item_record* saved_items = items_table;
    items_table = items;
    drone_hold h;
    hold = &h;
    seam_shuttle_drone_cargo = [](int) { return drone_cargo{hold->items, hold->counts}; };
    seam_shuttle_free_capacity = [](int) { return hold->capacity; };
    // Takes the item's size off the free capacity, so the next unit is measured against what is
    // left.
    seam_shuttle_hold_add = [](int, int item) {
        hold->loaded.push_back(item);
        hold->capacity -= items_table[item].cargo_size();
    };
    // The two units of size 5 bring 15 down to 5, too little for the unit of size 20, so the
    // shuttle reports that it is full.
    h.capacity = 15;  // both units of item 3, not the one of item 4
    EXPECT_TRUE(shuttle_drone_has_cargo(1));
    shuttle_unload_drone_cargo(1);
    EXPECT_EQ(h.loaded, (std::vector<int>{3, 3}));
    EXPECT_EQ(texts(), std::vector<std::string>{"SC-2: DYN_AI_FULL"});
    // Exactly the size of the remaining unit, so an equal fit must load. It also proves that the
    // first two units left the drone: loaded again, they would leave just 10.
    h.capacity = 20;
    shuttle_unload_drone_cargo(1);
    EXPECT_EQ(rig.messages.back().text, "SC-2: TRANSIT_DRONE_CARGO_LOADED");
    EXPECT_FALSE(shuttle_drone_has_cargo(1));
    // The global table pointer must not stay on this test's items.
    items_table = saved_items;
    hold = nullptr;
}

}  // namespace
