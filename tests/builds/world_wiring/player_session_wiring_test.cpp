// The game tick and the carrier's step routines as the programs install them:
// the world step of a local game runs the supplies and the klaxon, the shell's
// game tick consumes the pending minutes.
#include <gtest/gtest.h>

#include <cstring>

#include "player/player_state.h"
#include "player/seams.h"
#include "player/session/craft_steps.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

int player_ticks = 0;

TEST(PlayerSessionWiring, TheWorldStepAndTheGameTickRunTheCarriersLife) {
    test_support::installed_wiring wiring;
    shell_seams.player_ships_init();  // the carrier's role, as the program's start gives it
    local_player = true;
    auto* record = static_cast<player_state*>(::operator new(sizeof(player_state)));
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->power[19] = 10;  // the cloak's power: without an asset class every system draws on the last channel
    g_player_state = record;
    player_ship& carrier = player_ships[kSlotCarrier];
    player_craft = &carrier;
    carrier.flight_state = 1;
    carrier.cloak_state = 1;
    carrier.cloak_time_left = 1000000;
    carrier.exposure_ms = 479990;
    carrier.fuel = 10000;
    carrier.charge_store = 5000;
    carrier.shield_charge_rate = 0;
    player_ticks = 0;
    seam_player_tick = [] { return ++player_ticks, 0; };

    step_ms = 100;
    world_step();
    EXPECT_EQ(carrier.exposure_ms, kExposureLimit);

    record->pending_minutes = 3;
    game_minute_count = 10;
    ASSERT_NE(shell_seams.game_tick, nullptr);
    shell_seams.game_tick();
    EXPECT_EQ(player_ticks, 16);
    EXPECT_EQ(game_minute_count, 13);

    carrier.flight_state = 0;
    carrier.cloak_state = 0;
    player_craft = nullptr;
    g_player_state = nullptr;
    ::operator delete(record);
    player_ships_free_launch_records();
}

}  // namespace
