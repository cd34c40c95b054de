// Profile 0's slot in the working directory, written by the game's own save
// code: a new career in the demo scenario, flying the demo tree's "CARRIER"
// class out of Earth's region, with no world saved yet (the restart builds
// it). The real-program tests resume it from the start screen.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "player/base_dir.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "player/save/save_slot.h"
#include "shell/config/customized_config.h"
#include "shell/files/vfs.h"
#include "shell/seams.h"
#include "tests/support/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"

namespace test_support {

// A start region other than Earth's puts the new career's craft there (in
// the planet's launch zone of that name on a surface); another class flies
// another craft.
inline void write_demo_saved_slot(const char* start_region = "EARTHZ", const char* launch_zone = "",
                                  const char* craft_class = "CARRIER") {
    installed_wiring wiring;
    base_dir_init();
    fs_init();
    std::filesystem::create_directories("save");
    g_config.BuildDefaults("game_configMP.ini");
    shell_seams.assets_ini_load("assets.ini");
    g_player_state = player_state_create();
    player_state& p = *g_player_state;
    career_setup(p, 0);
    std::strcpy(p.ScenarioFile, kDemoScenario);
    std::strcpy(p.AssetClass, craft_class);
    std::strcpy(p.AssetModel, craft_class);
    std::strcpy(p.StartRegion, start_region);
    std::strcpy(p.PrimaryLaunchZone, launch_zone);
    p.saved_screen = 20;
    ASSERT_EQ(savegame_write(0), 0);
    player_state_delete();
    game_data_free();
    asset_manager.Clear();
    fs_shutdown();
}

}  // namespace test_support
