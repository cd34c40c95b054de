// Profile 0's slot in the working directory holding a commander made as the
// single-player program's NEW GAME makes one: its wiring and first choices,
// COMMANDER chosen from the careers' list, a name, the profile's new pilot
// set up by the program's own steps (the carrier class of the career, its
// bays, stores, crew and start) and written by the game's save code. A
// test may change the commander before it is saved.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "builds/install_subsystems.h"
#include "frontend/entity_catalog.h"
#include "frontend/pilot_choices.h"
#include "frontend/pilot_setup.h"
#include "frontend/profile_saves.h"
#include "player/base_dir.h"
#include "player/player_state.h"
#include "player/save/save_slot.h"
#include "shell/config/customized_config.h"
#include "shell/files/vfs.h"
#include "shell/program_entry.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"

namespace test_support {

inline void write_demo_commander_slot(const std::function<void(player_state&)>& change = {}) {
    installed_wiring wiring;
    const program_entry_variant variant = program_variant;
    install_single_player();
    base_dir_init();
    fs_init();
    std::filesystem::create_directories("save");
    g_config.BuildDefaults(program_variant.config_file);
    shell_seams.assets_ini_load("assets.ini");
    game_data_load();
    ASSERT_EQ(entity_catalog_load("entity.ini"), 0);  // as the creation screen loads it
    pilot_lists_changed(kPilotAllRows);
    const pilot_offer careers = pilot_row_offer(kChoiceCareer);
    int commander = -1;
    for (size_t i = 0; i < careers.texts.size(); ++i)
        if (careers.texts[i] == "COMMANDER") commander = careers.positions[i];
    std::string offered;
    for (const std::string& text : careers.texts) offered += " " + text;
    ASSERT_GE(commander, 0) << "no COMMANDER among the careers:" << offered;
    pilot_choose(kChoiceCareer, commander);
    pilot_lists_changed(kChoiceCareer);
    std::snprintf(pilot_name_buffer, sizeof pilot_name_buffer, "%s", "Ada Rhee");
    config_set_player_profile(0);
    g_player_state = player_state_create();
    player_state& p = *g_player_state;
    p.career = static_cast<int16_t>(pilot_chosen_career_code());
    pilot_setup();
    pilot_finish(false);
    ASSERT_EQ(p.career, 0) << "not a commander's career";
    p.saved_screen = 20;
    if (change) change(p);
    ASSERT_EQ(savegame_write(0), 0);
    player_state_delete();
    game_data_free();
    asset_manager.Clear();
    fs_shutdown();
    entity_catalog.clear();
    pilot_choices_reset();
    program_variant = variant;
}

}  // namespace test_support
