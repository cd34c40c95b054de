// The profile store screen through the programs' own wiring: opened by the
// dispatcher, a save picked with the mouse and its label box confirmed.
#include <cstring>
#include <filesystem>
#include <thread>

#include "frontend/profile_saves.h"
#include "player/base_dir.h"
#include "player/career/new_career.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/table_writers.h"
#include "world/session/restart.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"

namespace {

// Fixture that gives the store screen a whole program state to run on. The tables, the save folder
// and the bitmaps are written before remount() and the loads after it, and profile 0 is chosen
// with save slot 0. The slot, the assets and the game data are globals, so TearDown puts them back
// before the base class takes down its own part.
class ProfileStoreScreen : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        test_support::write_table_set(dir.path());
        std::filesystem::create_directories(dir.path() / "save");
        bitmap("blnkbut.bmp", 200, 40, 0x303060);
        bitmap("ros-sa.bmp", 300, 120, 0x202020);
        for (const char* button : {"srb01.bmp", "srb11.bmp"}) bitmap(button, 60, 30, 0x00ff00);
        remount();
        base_dir_init();
        g_config.BuildDefaults("game_configMP.ini");
        config_set_player_profile(0);
        save_slot_current = 0;
        // A failed load here is fatal, so gtest skips the test body but still runs TearDown.
        ASSERT_EQ(assets_ini_load("assets.ini"), 0);
    }
    void TearDown() override {
        save_slot_current = -1;
        asset_manager.Clear();
        game_data_free();
        FrontEnd::TearDown();
    }
};

}  // namespace

TEST_F(ProfileStoreScreen, APickedSaveIsStoredWithTheGameDateAsItsLabel) {
    test_support::installed_wiring wiring;
    // The queued steps run from this hook while RunFrontEnd is looping, so clicks are queued first
    // and happen later.
    seam_ui_refresh_tick = run_pass_script_step;
    g_player_state = player_state_create();
    career_setup(*g_player_state, 0);
    std::strcpy(g_player_state->name, "Ilse Marr");

    script_click(512 + 100, 160 + 45 * 2 + 20);  // save 2
    // The label box centred on (384, 512): its confirm button.
    script_last_click(512 - 150 + 89 + 30, 384 - 60 + 77 + 15);
    pass_script().push_back([] {});
    screen_id = 20;
    RunFrontEnd(25);
    EXPECT_EQ(session_result, 2);
    ASSERT_TRUE(dir.exists("save/player0.sg2"));
    const auto saves = profile_save_list(0, false);
    EXPECT_TRUE(saves[2].selectable);
    EXPECT_NE(saves[2].label.find("3035"), std::string::npos) << saves[2].label;  // the new career's year
    // Save 1 must stay empty, which shows that the click reached row 2 and not its neighbour.
    EXPECT_FALSE(saves[1].selectable);
}
