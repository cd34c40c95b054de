// A mounted data directory with the small table set, a carrier asset class
// and a fresh player record made current; each test adjusts the items
// table rows and the asset class it needs before setting up the career.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "player/career/new_career.h"
#include "player/compartments.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "shell/files/vfs.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/table_writers.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"
#include "world/tables/fp_gear_table.h"
#include "world/tables/items_table.h"
#include "world/tables/market.h"
#include "world/tables/tables_seams.h"

class CareerTest : public testing::Test {
protected:
    void SetUp() override {
        test_support::write_table_set(dir_.path());
        fs_init();
        saved_location_id_ = tables_seams::location_id;
        tables_seams::location_id = location_id_of;
        carrier = new AssetClass;
        std::strcpy(carrier->kind, "CARRIER");
        std::strcpy(carrier->text2, "fleet carrier");
        std::strcpy(carrier->name, "TESTCARRIER");
        carrier->cargo_bays = 2;
        carrier->cargo_capacity = 2000;
        carrier->weapon_bays = 2;
        carrier->weapon_capacity = 800;
        carrier->officers = {0, 1, 2, 3, 4, 5, 6, 7};
        carrier->pilots = {0, 1, 2, 3};
        carrier->crew[2].count = 12;  // system engineers
        carrier->crew[3].count = 4;   // flight engineers
        carrier->crew[4].count = 3;   // medics
        carrier->crew[5].count = 5;   // marines
        carrier->marines = {2, 0, 3, 0, 0, 0, 0};
        carrier->crew[6].count = 2;   // guests
        carrier->crew[7].count = 2;   // prisoners
        // name, minimum, maximum
        carrier->power = {{"solar reactor", 10, 100}, {"engine", 5, 81}, {"main life support", 0, 40},
                          {"cloning module", 0, 30}, {"auxiliary life support", 0, 20}};
        carrier->fighter_classes.resize(2);
        carrier->shuttle_classes.resize(2);
        carrier->vehicle_classes.resize(1);
        asset_manager.classes.push_back(carrier);
        ++asset_manager.count;
        g_player_state = player_state_create();
        ps = g_player_state;
        // Plain goods of one unit each in cargo bay 0, none carried at the
        // start; the people types in their own bay.
        for (int type = 0; type < kItemCount; ++type) {
            items_table[type].default_inventory = 0;
            set_item(type, 1, type >= 445 ? 4 : 0);
        }
        std::strcpy(ps->AssetModel, "TestCarrier");
        std::strcpy(ps->AssetClass, "CARRIER");
    }
    void TearDown() override {
        player_state_delete();
        game_data_free();
        fp_gear_table.clear();
        asset_manager.Clear();
        markets.clear();
        player_seams_reset();
        tables_seams::location_id = saved_location_id_;
        fs_shutdown();
    }
    // Sets the current record up as a new commander's career.
    void start_career(int16_t career = 0) {
        ps->career = career;
        career_setup(*ps, 3);
    }
    void set_item(int type, int volume, int bay, const char* name = nullptr) {
        items_table[type].component_disp = static_cast<uint16_t>(volume);
        items_table[type].cargo_bay = static_cast<uint8_t>(bay);
        if (name) std::snprintf(items_table[type].name, sizeof items_table[type].name, "%s", name);
    }

    test_support::ScratchDir dir_;
    AssetClass* carrier = nullptr;
    player_state* ps = nullptr;
    int16_t (*saved_location_id_)(const LOCATION*) = nullptr;
};
