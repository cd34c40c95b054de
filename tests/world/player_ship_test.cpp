/*
 * Checks the global array of player ship records: the role flags that follow from a slot number,
 * and what a reset writes or leaves alone. Both tests assign the roles first. The records outlive
 * each test, so the reset test marks the fields itself before it looks at them.
 */
#include <gtest/gtest.h>

#include "world/player_ship.h"

namespace {

TEST(PlayerShip, RolesFollowTheSlots) {
    player_ships_set_roles();
    struct {
        int slot;
        bool carrier, fighter, shuttle, vehicle, other, on_foot;
    } cases[] = {
        {0, true, false, false, false, false, false},  {1, false, true, false, false, false, false},
        {16, false, true, false, false, false, false}, {17, false, false, true, false, false, false},
        {33, false, false, false, true, false, false}, {48, false, false, false, true, false, false},
        {49, false, false, false, false, true, false}, {66, false, false, false, false, true, true},
    };
    for (const auto& k : cases) {
        const player_ship& s = player_ships[k.slot];
        EXPECT_EQ(s.craft_slot, k.slot);
        EXPECT_EQ(s.is_carrier, k.carrier) << k.slot;
        EXPECT_EQ(s.is_fighter, k.fighter) << k.slot;
        EXPECT_EQ(s.is_shuttle, k.shuttle) << k.slot;
        EXPECT_EQ(s.is_vehicle, k.vehicle) << k.slot;
        EXPECT_EQ(s.is_other, k.other) << k.slot;
        EXPECT_EQ(s.is_on_foot, k.on_foot) << k.slot;
    }
}

TEST(PlayerShip, ResetWritesTheResetValuesAndKeepsTheRest) {
    player_ships_set_roles();
    // One slot for each role: carrier, fighter, shuttle, vehicle and on foot.
    for (int slot : {0, 5, 20, 40, 66}) {
        player_ship& s = player_ships[slot];
        // The fields are first given values that differ from their reset values, so one the reset
        // skipped would show. Arrays are marked at a high index, which a reset of their first
        // entries alone would miss.
        s.flight_state = 1;
        s.radar_zoom = 3;
        s.fuel = 5;
        s.status_flags = 0xFF;
        s.last_display = 9;
        s.pitch_input = 11;
        s.mode_bits = 0x81;
        s.autopilot = 3;
        s.probes[9].jumps = 1;
        s.drone_slots[15] = &s;
        s.tail[99] = 1;
        s.power_budget[24] = 7;
        for (uint8_t& id : s.crew_ids) id = 3;
        s.target = &s;

        player_ship_reset(&s);
        for (uint8_t id : s.crew_ids) ASSERT_EQ(id, 255);
        // The shuttle in slot 20 and the on-foot record in slot 66 start with 0; the carrier, the
        // fighter and the vehicle start with 1.
        EXPECT_EQ(s.weapons_selected, (slot == 0 || slot == 5 || slot == 40) ? 1 : 0) << slot;
        EXPECT_EQ(s.flight_state, 0);
        EXPECT_EQ(s.radar_zoom, 26);
        EXPECT_EQ(s.vdd_page, 1);
        EXPECT_EQ(s.trs_page, 2);
        EXPECT_EQ(s.view_mode_bits, 0x63FD);
        EXPECT_EQ(s.pta_setting, 10);
        EXPECT_EQ(s.radar_mode, 3);
        EXPECT_EQ(s.vdd_option, 1);
        EXPECT_EQ(s.word_e, -1);
        EXPECT_EQ(s.shield_charge_rate, 20);
        EXPECT_EQ(s.fuel, 10000);
        EXPECT_EQ(s.power_word, 29999);
        EXPECT_EQ(s.levels_a[0], 100);
        EXPECT_EQ(s.levels_b[1], 100);
        // The budget is not uniform: its entries have reset values of their own.
        EXPECT_EQ(s.power_budget[3], 256);
        EXPECT_EQ(s.power_budget[14], 200);
        EXPECT_EQ(s.power_budget[24], 0);
        EXPECT_EQ(s.words_t[0], -1);
        EXPECT_EQ(s.status_flags, 0x20);  // only 0x20 survives
        // 0x81 without bit 0x80 leaves 0x01, so the low bit is kept and not rewritten.
        EXPECT_EQ(s.mode_bits, 0x01);     // weapons-armed bit cleared
        EXPECT_EQ(s.autopilot, 0);
        EXPECT_EQ(s.probes[9].jumps, 0);
        EXPECT_EQ(s.drone_slots[15], nullptr);
        EXPECT_EQ(s.tail[99], 0);
        EXPECT_EQ(s.target, nullptr);
        EXPECT_EQ(s.region, nullptr);
        // Fields without a reset value keep theirs.
        EXPECT_EQ(s.last_display, 9);
        EXPECT_EQ(s.pitch_input, 11);
    }
}

}  // namespace
