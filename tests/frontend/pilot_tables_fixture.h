// The pilot screens' tables on disk and loaded: the test writers' table set
// (bases, loadouts, gear, asset classes, "entity.ini") in a scratch
// directory, the configuration built, and everything back to its start
// afterwards.
#pragma once
#include <gtest/gtest.h>

#include "frontend/entity_catalog.h"
#include "frontend/pilot_choices.h"
#include "frontend/pilot_setup.h"
#include "player/player_state.h"
#include "shell/config/customized_config.h"
#include "shell/files/vfs.h"
#include "shell/startup.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/table_writers.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"
#include "world/tables/fp_gear_table.h"

class PilotTables : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::write_table_set(dir.path());
        load();
    }
    void TearDown() override {
        player_state_delete();
        pilot_choices_reset();
        pilot_setup_reset();
        entity_catalog.clear();
        asset_manager.Clear();
        fp_gear_table.clear();
        game_data_free();
        start_screen_flag = 0;
        fs_shutdown();
    }
    // The tables as they stand in the directory.
    void load() {
        fs_init();
        g_config.BuildDefaults("game_configMP.ini");
        ASSERT_EQ(game_data_load(), 0);
        ASSERT_EQ(assets_ini_load("assets.ini"), 0);
        entity_catalog.clear();
        ASSERT_EQ(entity_catalog_load("entity.ini"), 0);
    }

    test_support::ScratchDir dir;
};
