// A player craft of a chosen station and a fresh view state for each test.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "display/seams.h"
#include "scene/view_state.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"

class ViewTest : public testing::Test {
protected:
    void SetUp() override {
        sin_table_init();
        views() = view_state{};
        display_seams() = DisplaySeams{};
        craft->flags = kDynFull;
        craft->radius = 10.0f;
        player_craft = craft.get();
        debug_keys = false;
    }
    void TearDown() override {
        player_craft = nullptr;
        views() = view_state{};
        debug_keys = false;
    }
    // 0 carrier, 1 fighter, 2 shuttle, 3 ground vehicle, 4 on foot.
    void station(int s) {
        craft->is_carrier = s == 0;
        craft->is_fighter = s == 1;
        craft->is_shuttle = s == 2;
        craft->is_vehicle = s == 3;
        craft->is_on_foot = s == 4;
    }
    std::unique_ptr<player_ship> craft = std::make_unique<player_ship>();
};
