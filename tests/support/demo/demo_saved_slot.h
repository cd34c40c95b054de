// Profile 0's slot in the working directory, written by the game's own save
// code: a new career in the demo scenario, flying the demo tree's "CARRIER"
// class out of Earth's region, with no world saved yet (the restart builds
// it). A test may change the new player before it is saved. The
// real-program tests resume it from the start screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "player/base_dir.h"
#include "player/player_state.h"
#include "player/save/save_slot.h"
#include "shell/config/customized_config.h"
#include "shell/files/vfs.h"
#include "shell/seams.h"
#include "tests/support/demo/demo_career.h"
#include "tests/support/installed_wiring.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"

namespace test_support {

inline void write_demo_saved_slot(const std::function<void(player_state&)>& change = {}) {
    installed_wiring wiring;
    base_dir_init();
    fs_init();
    std::filesystem::create_directories("save");
    g_config.BuildDefaults("game_configMP.ini");
    shell_seams.assets_ini_load("assets.ini");
    g_player_state = player_state_create();
    player_state& p = *g_player_state;
    set_demo_carrier_career(p);
    p.saved_screen = 20;
    if (change) change(p);
    ASSERT_EQ(savegame_write(0), 0);
    player_state_delete();
    game_data_free();
    asset_manager.Clear();
    fs_shutdown();
}

}  // namespace test_support
