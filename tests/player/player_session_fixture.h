// A zeroed player record and a flying carrier for the game tick and the
// craft's step routines; every player hook is counted or faked per test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "player/player_state.h"
#include "player/seams.h"
#include "player/session/craft_steps.h"
#include "player/session/game_tick.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/seams.h"

// Gives each test a zeroed player record, published through g_player_state, and a flying carrier
// as the player's craft. The player tick is replaced by a counter, so a test can see how often the
// code under test called it, or put its own fake in its place. Ships, clocks, hooks and both
// pointers are globals shared by all tests: SetUp gives them known values and TearDown undoes what
// a test may have left behind.
class PlayerSession : public testing::Test {
protected:
    void SetUp() override {
        record = static_cast<player_state*>(::operator new(sizeof(player_state)));
        std::memset(static_cast<void*>(record), 0, sizeof *record);
        g_player_state = record;
        carrier().flight_state = 1;
        carrier().exposure_ms = 0;
        carrier().cloak_state = 0;
        carrier().shield_charge_rate = 0;
        carrier().charge_store = 5000;
        carrier().fuel = 10000;
        carrier().engine_on = 0;
        player_craft = &carrier();
        game_minute_count = 0;
        ticks = 0;
        // The comma counts the call and then returns 0, the result of an ordinary tick with the
        // player alive.
        seam_player_tick = [] { return ++ticks, 0; };
        klaxon_clock_ms = 0;
        klaxon_calls_left = 0;
    }
    void TearDown() override {
        player_seams_reset();
        seams_reset();
        for (player_ship& s : player_ships) {
            s.flight_state = 0;
            s.region = nullptr;
            // Tests point this at class records on their own stack, which are gone by now; the
            // pointer must not reach the next test.
            s.class_record = nullptr;
            std::fill(std::begin(s.launched_fighters), std::end(s.launched_fighters), nullptr);
            s.hostile_seen = 0;
            s.alliances = nullptr;
        }
        player_craft = nullptr;
        // The global lets go of the record before its memory is released.
        g_player_state = nullptr;
        ::operator delete(record);
    }
    static player_ship& carrier() { return player_ships[kSlotCarrier]; }

    player_state* record = nullptr;
    // Static, so that a hook without captures can count in it; SetUp therefore has to reset it.
    static inline int ticks = 0;
};
