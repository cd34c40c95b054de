/*
 * Checks how a player ship's power budget runs from request to effect. Consumers register demands,
 * and player_ship_update_power refills the reactor reserve from fuel, shares the reserve out as
 * grants and clears the demands, while shields, gun charge and target scanning move on in the same
 * call. The scan tests also call dynamic_scan_step directly to pin its arithmetic. Ships, seams,
 * the frame time and the debug log are globals, so the fixture resets its craft, the seams and the
 * log after each test.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "motion/seams.h"
#include "motion/transit/power_budget.h"
#include "motion/transit/transit_moves_seams.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

// A flying shuttle with the budget the records start with: each consumer
// has capacity 256; the reactor refills at 1000 ms, the shields at 200 ms.
class PowerBudget : public testing::Test {
protected:
    void SetUp() override {
        player_ships_set_roles();
        // The craft is a slot of the global ship table, so whatever a test writes there outlives
        // the fixture object. The class record is a fixture member instead, and tests can change
        // reload_ms without touching a shared class.
        craft = &player_ships[17];
        player_ship_reset(craft);
        craft->class_record_full = &cls;
        craft->flight_state = 1;
        cls.reload_ms = 1000;
    }
    void TearDown() override {
        player_ship_reset(craft);
        transit_moves_seams_reset();
        motion_seams_reset();
        seams_reset();
        // An open debug log makes scans complete at once, so one left open here would change the
        // results of later scan tests.
        if (debug_log) std::fclose(debug_log);
        debug_log = nullptr;
    }
    // The power_consumer comes back by value but refers to the craft's own fields: writes such as
    // c(3).demand = 800 reach the budget, and each call reads the current state.
    power_consumer c(int i) { return consumer_of(*craft, i); }
    player_ship* craft = nullptr;
    dynamic_class cls{};
};

}  // namespace

TEST_F(PowerBudget, RequestsScaleToCapacityAndRoundUpOverTheRate) {
    player_ship_request_power(*craft, kConsumerGuns, 100, 50);  // no rate: 100 x 256 / 256
    EXPECT_EQ(c(kConsumerGuns).demand, 100);
    player_ship_request_power(*craft, kConsumerShields, 10, 50);  // 10 x 50 / 200, rounded up
    EXPECT_EQ(c(kConsumerShields).demand, 3);
    player_ship_request_power(*craft, kConsumerGuns, 0, 50);
    player_ship_request_power(*craft, kConsumerGuns, -5, 50);
    EXPECT_EQ(c(kConsumerGuns).demand, 100);
    // With no capacity the scaled request is 500 x 0 / 256, so nothing is added.
    c(3).capacity = 0;
    player_ship_request_power(*craft, 3, 500, 50);
    EXPECT_EQ(c(3).demand, 0);
    player_ship_request_power(*craft, 7, 500, 50);  // no such consumer
}

TEST_F(PowerBudget, AFullReserveBurnsNoFuelAndAnEmptyTankGivesNone) {
    craft->engine_on = 1;
    // Only a reserve below full draws on the tank. The second half empties the reserve, first with
    // no fuel and then with plenty, to show that refilling needs both room and fuel.
    craft->reactor_reserve() = kReserveFull;
    craft->fuel = 1000000;
    player_ship_update_power(*craft, 100);
    EXPECT_EQ(craft->fuel, 1000000);
    craft->reactor_reserve() = 0;
    craft->fuel = 0;
    player_ship_update_power(*craft, 100);
    EXPECT_EQ(craft->reactor_reserve(), 0);
    craft->fuel = 100000000;
    player_ship_update_power(*craft, 100);
    EXPECT_GT(craft->reactor_reserve(), 0);
    EXPECT_LT(craft->fuel, 100000000);
}

// The 16.16 share is one unit short of the exact half, and the reserve is spent.
TEST_F(PowerBudget, ADemandTwiceTheReserveGivesALittleLessThanHalf) {
    craft->shield_setting = 0;
    craft->shields_max = 0;  // no shield demand of its own
    craft->reactor_reserve() = 1000;
    // The demands add up to 2000 against a reserve of 1000. An exact half would be 32768 of 65536,
    // but the share is 32767, so 1200 gives 599.98 and 800 gives 399.99, cut to 599 and 399. The
    // grants total 998, yet the reserve still ends at 0.
    c(kConsumerGuns).demand = 1200;
    c(3).demand = 800;
    player_ship_update_power(*craft, 50);
    EXPECT_EQ(craft->reactor_reserve(), 0);
    EXPECT_EQ(c(kConsumerGuns).granted, 599);
    EXPECT_EQ(c(3).granted, 399);
    // Demands last for one update; a consumer that wants power again has to request it again.
    EXPECT_EQ(c(kConsumerGuns).demand, 0);
    EXPECT_EQ(c(3).demand, 0);
}

TEST_F(PowerBudget, ShieldsFollowTheChargeUpToTheirMaximum) {
    craft->shields_max = 200;
    craft->shield_setting = 200;
    craft->reactor_reserve() = kReserveFull;
    // Starts below any valid charge so that the first comparison passes even if the charge is
    // still 0.
    int32_t before = -1;
    for (int i = 0; i < 200; ++i) {
        player_ship_update_power(*craft, 50);
        EXPECT_GE(craft->shield_charge(), before);
        before = craft->shield_charge();
    }
    EXPECT_GT(craft->shield_charge(), 0);
    EXPECT_LE(craft->shields, 200);
    // The factor 401 is twice the maximum of 200 plus one. A charge of 10000 gives 40 points and
    // one of 50000 reaches the maximum, above which min holds the shields at 200.
    EXPECT_EQ(craft->shields, std::min(200, mul_div(craft->shield_charge(), 401, 100000)));
    craft->flight_state = 0;  // stowed: nothing moves
    craft->shield_charge() = 7;
    player_ship_update_power(*craft, 50);
    EXPECT_EQ(craft->shield_charge(), 7);
}

TEST_F(PowerBudget, ACarrierWithItsShieldGeneratorOffHasNoShields) {
    player_ship& carrier = player_ships[kSlotCarrier];
    // TearDown resets only the shuttle's slot, so this test resets the carrier's slot itself,
    // before and after use.
    player_ship_reset(&carrier);
    carrier.class_record_full = &cls;
    carrier.flight_state = 1;
    carrier.shields_max = 1000;
    carrier.shield_setting = 1000;
    carrier.shield_charge() = 40000;
    carrier.shields = 800;
    carrier.shield_generator_on() = 0;
    player_ship_update_power(carrier, 50);
    EXPECT_EQ(carrier.shields, 0);
    EXPECT_EQ(carrier.shield_charge(), 0);
    carrier.shield_generator_on() = 5000;
    // The update with the generator off wiped the charge, so it is set again. This charge was
    // paired with 800 shield points above, and the bound of 700 leaves some slack.
    carrier.shield_charge() = 40000;
    player_ship_update_power(carrier, 50);
    EXPECT_GT(carrier.shields, 700);
    EXPECT_LE(carrier.gun_charge, kGunChargeFull);
    player_ship_reset(&carrier);
}

TEST_F(PowerBudget, AGunWithoutAReloadTimeChargesWithoutOverflow) {
    player_ship& fighter = player_ships[1];
    player_ship_reset(&fighter);
    fighter.class_record_full = &cls;
    cls.reload_ms = 0;
    fighter.flight_state = 5;
    fighter.reactor_reserve() = kReserveFull;
    player_ship_update_power(fighter, 50);
    // A zero reload time must not break the charge calculation; a wrapped result would show up as
    // a negative or oversized charge.
    EXPECT_GE(fighter.gun_charge, 0);
    EXPECT_LE(fighter.gun_charge, kGunChargeFull);
    player_ship_reset(&fighter);
}

namespace {

void target_at(dynamic& t, double x, uint8_t caste) {
    t.flags = kDynHeadSet | kDynFull;
    // Everything lies on the x axis, so the distance between two objects is just the difference of
    // their x values.
    t.position = vec3d(x, 0, 0);
    t.radius = 50.0f;
    t.emission = 9;
    t.race = 1;
    t.caste = caste;
}

}  // namespace

TEST_F(PowerBudget, AFriendlyTargetIsScannedEightTimesSlower) {
    frame_ms = 100;
    alliance_init();
    dynamic scanner;
    target_at(scanner, 0, 0);
    dynamic hostile;
    target_at(hostile, 969, 7);
    dynamic friendly;
    target_at(friendly, 969, 0);
    // All three objects share race 1, so caste alone decides here: 0 is friendly to the scanner's
    // 0 and 7 is not. Without that split the two figures below would prove nothing.
    ASSERT_TRUE(friendly.is_friendly_to(&scanner));
    ASSERT_FALSE(hostile.is_friendly_to(&scanner));
    dynamic_scan_step(&hostile, &scanner, 8000, false);
    dynamic_scan_step(&friendly, &scanner, 8000, false);
    // 8000 x (50 x (10 x 100 / k) / 1000) / 1000
    EXPECT_EQ(hostile.scan_progress, 400);
    // Each division truncates. The hostile has k = 1: 1000, then 50, then 400. The friendly has k
    // = 8: 125, then 6.25 cut to 6, then 48 rather than 50.
    EXPECT_EQ(friendly.scan_progress, 48);
}

TEST_F(PowerBudget, ScansStopWhenDoneAndCompleteAtOnceWithTheDebugLog) {
    frame_ms = 100;
    dynamic scanner;
    target_at(scanner, 0, 1);
    dynamic t;
    target_at(t, 969, 2);
    // Progress starts high enough for one step to finish it. It has to land exactly on
    // kScanFullyKnown, and a further step must leave it there.
    t.scan_progress = 0x7fff00;
    dynamic_scan_step(&t, &scanner, 8000, false);
    EXPECT_EQ(t.scan_progress, kScanFullyKnown);
    dynamic_scan_step(&t, &scanner, 8000, false);
    EXPECT_EQ(t.scan_progress, kScanFullyKnown);
    dynamic hidden;
    target_at(hidden, 969, 2);
    // This state bit alone keeps the target from being scanned: range and strength are the same as
    // for the target before it.
    hidden.state_bits = 0x20;
    dynamic_scan_step(&hidden, &scanner, 8000, false);
    EXPECT_EQ(hidden.scan_progress, 0);
    debug_log = std::tmpfile();
    dynamic fresh;
    target_at(fresh, 969, 2);
    // At strength 1 the ordinary step would round down to 0, so only the open log can account for
    // a complete scan.
    dynamic_scan_step(&fresh, &scanner, 1, false);
    EXPECT_EQ(fresh.scan_progress, kScanFullyKnown);
}

TEST_F(PowerBudget, TheSensorsScanAnUndamagedTargetUntilItIsKnown) {
    frame_ms = 100;
    seam_transit_craft_system = [](const player_ship*, int) { return 100; };
    dynamic t;
    target_at(t, 969, 2);
    t.hull = t.hull_max = 500;  // not a scratch on it: the scan is about knowing it, not its damage
    craft->target = &t;
    player_ship_update_power(*craft, 100);
    const int32_t after_one = t.scan_progress;
    EXPECT_GT(after_one, 0) << "an undamaged target was never scanned";
    // The limit on the loop turns a scan that stalls into a failed expectation instead of a test
    // that hangs.
    for (int i = 0; i < 100000 && t.scan_progress != kScanFullyKnown; ++i) player_ship_update_power(*craft, 100);
    EXPECT_EQ(t.scan_progress, kScanFullyKnown);
    // The target is a local of this test while the craft is a global that TearDown still uses, so
    // the pointer is cleared before the target goes away.
    craft->target = nullptr;
}
