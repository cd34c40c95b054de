// The pilot creation screen through the programs' own wiring: opened by the
// dispatcher for a new game, its region list picked with the mouse, the
// pilot confirmed and the dispatcher gone on to the launch.

#include "frontend/entity_catalog.h"
#include "frontend/pilot_choices.h"
#include "frontend/pilot_setup.h"
#include "frontend/popup_list.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/table_writers.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"
#include "world/tables/fp_gear_table.h"

namespace {

class PilotScreen : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        test_support::write_table_set(dir.path());
        for (const char* button : {"srb01.bmp", "srb11.bmp", "ar11.bmp"}) bitmap(button, 20, 20, 0x00ff00);
        remount();
        g_config.BuildDefaults("game_configMP.ini");
        ASSERT_EQ(assets_ini_load("assets.ini"), 0);
    }
    void TearDown() override {
        pilot_choices_reset();
        pilot_setup_reset();
        entity_catalog.clear();
        asset_manager.Clear();
        fp_gear_table.clear();
        game_data_free();
        FrontEnd::TearDown();
    }
    static void run_script() {
        seam_ui_refresh_tick = run_pass_script_step;
    }
};

// The arrow of a row: right of the widest value, on the row's line.
int arrow_x() { return 190 + fe_text_width("XXXXXXXXXXXXXXXXXXXXXXXX") + 10 + 5; }
constexpr int kRegionLineY = 155 + 20 * 5;

}  // namespace

TEST_F(PilotScreen, ANewGameMakesThePilotOfTheChosenRegionAndLaunches) {
    test_support::installed_wiring wiring;
    run_script();
    g_config.SetMPName("Tessa Vane");
    static int x = 0, entry_y = 0;
    pass_script().push_back([] { x = arrow_x(); });
    // The list waits for the button to be let go before it reads the mouse.
    pass_script().push_back([] {
        push_mouse(x, kRegionLineY + 5, true);
        release_later(150, x, kRegionLineY + 5);
    });
    // Inside the list: the second region's line, below the frame and the up arrow.
    pass_script().push_back([] {
        const int line_h = fe_text_height("TERRA (S)") + 2;
        const int arrow_h = std::max({fe_arrows[1].height, fe_arrows[3].height, line_h});
        entry_y = kRegionLineY + fe_frame_corners()[0].height + arrow_h + line_h + line_h / 2;
        push_mouse(x + 15, entry_y, false);
    });
    pass_script().push_back([] {});
    pass_script().push_back([] { push_mouse(x + 15, entry_y, true); });
    pass_script().push_back([] { push_mouse(x + 15, entry_y, false); });
    pass_script().push_back([] {});
    script_last_click(414 + 10, 690 + 10);  // confirm

    screen_id = kScreenNewGame;
    EXPECT_EQ(RunFrontEnd(kScreenNewGame), kScreenInFlight);
    EXPECT_TRUE(pass_script().empty());
    ASSERT_NE(g_player_state, nullptr);
    const player_state& ps = *g_player_state;
    EXPECT_STREQ(ps.name, "Tessa Vane");
    EXPECT_EQ(ps.career, 2);
    EXPECT_STREQ(ps.StartRegion, "TERRAZ");
    EXPECT_STREQ(ps.AssetClass, "ZIDOZEDUR");
    EXPECT_EQ(g_config.GetExitOption(), 1);  // the launch of a space region's screen 5
    EXPECT_STREQ(g_config.GetString("MPAssetName"), "MIRREL");
}
