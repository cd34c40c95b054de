// The orders as the programs install them: a capture confirmed at a dock, the
// stock of the player's crew and craft, a patrol driven by the object update,
// and the halt and escort that spawning and launches call.
#include <gtest/gtest.h>

#include "motion/transit/transit_seams.h"
#include "player/crew_hands.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "tests/behaviours/orders/orders_fixture.h"
#include "world/combat/combat_seams.h"

using namespace orders_test;

namespace {

// Reaches the orders through seams and the object update instead of calling them by name, so the
// tests fail if the wiring doesn't connect them. Each test gets a new player state in place of the
// global one, and seams a test doesn't replace keep the installed functions. Changes to the global
// player ships are undone inside the test that makes them.
int32_t* career_points = nullptr;

class OrdersWiring : public OrdersWorld {
protected:
    void SetUp() override {
        OrdersWorld::SetUp();
        saved_state_ = g_player_state;
        g_player_state = player_state_create();
    }
    // The deletion takes no argument, so it has to come while g_player_state still names the state
    // made in SetUp; only then does the saved pointer return.
    void TearDown() override {
        player_state_delete();
        g_player_state = saved_state_;
        career_points = nullptr;
        game_minute_count = 0;
        OrdersWorld::TearDown();
    }
    player_state* saved_state_ = nullptr;
};

TEST_F(OrdersWiring, ACaptureConfirmedAtADockScoresTheStationAndEmptiesItsBays) {
    // Static for the lambda's sake, and zeroed because it adds up scores and would carry over into
    // a repeated run.
    static int32_t points;
    points = 0;
    seam_add_career_points = [](int32_t p) { points += p; };
    local_player = true;
    game_minute_count = 777;
    dynamic* station = object(kStation, kSideA);
    dynamic* fighter = object(kFighter, kSideA);
    station->bay_count = 1;
    station->bays = new launch_bay[1];
    // Bay and fighter refer to each other. The capture has to break the fighter's side, which is
    // why launcher is checked for null afterwards.
    refer(station, station->bays[0].craft, fighter);
    refer(fighter, fighter->launcher, station);
    // The capturing ship is a global slot, so its flags are saved here and its race and caste are
    // zeroed at the end. Side B differs from the station's side A, which makes the change of caste
    // visible.
    player_ship& carrier = player_ships[kSlotCarrier];
    const uint32_t flags = carrier.flags;
    carrier.flags = kDynHeadSet | kDynFull;
    carrier.race = kRace;
    carrier.caste = kSideB;
    player_craft = &carrier;

    seam_capture(station, &carrier);

    EXPECT_EQ(points, 5000) << "the station capture is scored";
    EXPECT_EQ(station->bays[0].state, 4);
    // The bay is ready 1800 minutes after the capture: 777 + 1800 = 2577 on the game's minute
    // count.
    EXPECT_EQ(station->bays[0].ready_minute, 777 + 1800);
    EXPECT_EQ(fighter->launcher, nullptr);
    EXPECT_EQ(station->capture_grace_ms(), 600000);
    EXPECT_EQ(station->caste, kSideB);
    carrier.caste = carrier.race = 0;
    carrier.flags = flags;
    local_player = false;
}

// Stock lives in three places: a crew member's kit, the cargo of an sc record and the player's
// inventory. The amounts 3, 12 and 30 differ, so a lookup in the wrong place can't pass.
TEST_F(OrdersWiring, StockOfTheCrewAndOfTheShuttlesHold) {
    constexpr int kMedkit = 25;
    dynamic* marine = object(kPerson, kSideA);
    marine->crew_index = 5;
    g_player_state->crew[5] = new MEDIC_CLASS;  // the record owns its crew
    g_player_state->crew_member(5)->kit[kMedkit] = 3;
    EXPECT_EQ(seam_stock_count(marine, kMedkit), 3);

    // Slot 17 is answered from sc[0], so ship slots and sc records are numbered differently.
    player_ship& shuttle = player_ships[17];
    g_player_state->sc[0].cargo[40] = 12;
    EXPECT_EQ(seam_stock_count(&shuttle, 40), 12);
    g_player_state->inventory[71] = 30;
    EXPECT_EQ(seam_stock_count(&player_ships[kSlotCarrier], 71), 30);
}

TEST_F(OrdersWiring, APatrolRunsFromTheObjectUpdate) {
    dynamic* d = object(kFighter, kSideA);
    d->ai_order = kOrderPatrol;
    d->update(100);
    // Of ALPHA's three entries only kinds 4 and 5 count as patrol points; the planet's kind 1 is
    // left out.
    ASSERT_EQ(d->pr_count, 2) << "the route of the region's gate and beacon";
    ASSERT_NE(d->order_target, nullptr);
    EXPECT_EQ(d->ai_tactic, kTacticCollide);
    // The points stand where the craft is: the tactics measure no distance left.
    for (int i = 0; i < 3 && d->ai_tactic == kTacticCollide; ++i) d->update(100);
    EXPECT_EQ(d->ai_tactic, kTacticHalt);
    // The wait starts at 30000, but updates may already have run some of it down, so a range is
    // checked instead of the exact value.
    EXPECT_GT(d->area_timer, 29000);
    EXPECT_LE(d->area_timer, 30000);
}

TEST_F(OrdersWiring, HaltAndEscortAreInstalled) {
    dynamic* d = object(kFighter, kSideA);
    dynamic* leader = object(kFreighter, kSideA);
    // Both calls go through the seam pointers, so they also show that escort and halt are assigned
    // to the right ones.
    seam_set_escort(d, leader);
    EXPECT_EQ(d->ai_order, kOrderEscort);
    EXPECT_EQ(d->leader, leader);
    seam_halt(d);
    EXPECT_EQ(d->ai_order, kOrderHold);
    EXPECT_EQ(d->ai_tactic, kTacticHalt);
}

}  // namespace
