// The mission console through the programs' own wiring: the scenario files a
// player's career lists, the list opened on the current scenario's page, a
// scenario chosen and launched with the mouse, and a scenario name that may
// not become a path.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "frontend/missions/mission_console.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/installed_wiring.h"

namespace {

std::string des_file(const std::string& title, const std::string& description) {
    return "[scenario]\r\n" + title + "\r\n[description]\r\n" + description + "\r\n[objectives]\r\nnot shown\r\n";
}

class MissionConsole : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        wiring.emplace();
        seam_ui_refresh_tick = run_pass_script_step;
        fe_refresh_callback = [] { seam_ui_refresh_tick(); };
        // The release of the previous test's last click comes late: it lands
        // before this test's first click, not between its press and release.
        pass_script().push_back([] { SDL_Delay(300); });
        g_config.BuildDefaults("game_configMP.ini");
        bitmap("srb10.bmp", 120, 40, 0x3060a0);  // the back button
        g_player_state = player_state_create();
        g_player_state->career = 4;  // a marine: "mrn"
        g_player_state->mode = 0;    // roam
        next_screen_id = 20;
    }
    void TearDown() override {
        mission_console_reset();
        wiring.reset();
        FrontEnd::TearDown();
    }
    void scenario(const char* name) { std::strncpy(g_player_state->ScenarioFile, name, sizeof g_player_state->ScenarioFile - 1); }
    // Lit pixels in a rectangle of the front-end screen.
    int lit(int x, int y, int w, int h) {
        const auto p = device->ReadPixels(x, y, w, h);
        int n = 0;
        for (size_t i = 0; i + 3 < p.size(); i += 4) n += (p[i] | p[i + 1] | p[i + 2]) > 40;
        return n;
    }
    std::optional<test_support::installed_wiring> wiring;
};

TEST_F(MissionConsole, LeavingTheListOfANewCareerLeadsToTheExitDialog) {
    dir.write("mrn_R01.DES", des_file("Harbour Patrol", "Guard."));
    remount();
    mission_list_mode = true;
    script_last_click(870 + 5, 686 + 5);  // the back button
    EXPECT_EQ(seam_screen_mission_console(), 98);
    EXPECT_EQ(screen_id, 10);
    EXPECT_TRUE(mission_list_mode);
}

TEST_F(MissionConsole, ARoamMarineListsOnlyItsOwnRoamScenarios) {
    for (const char* f : {"mrn_R01.DES", "mrn_R02.DES", "efp_R01.DES", "mrn_C01.DES", "IA01.DES", "mrn_R03.txt"})
        dir.write(f, des_file(std::string("Title of ") + f, "text"));
    remount();
    scenario("MRN_R02");
    mission_console_init();
    ASSERT_EQ(mission_entry_count, 2);
    EXPECT_EQ(strcasecmp(mission_entries[0].file_name.c_str(), "mrn_R01.DES"), 0);
    EXPECT_EQ(strcasecmp(mission_entries[1].file_name.c_str(), "mrn_R02.DES"), 0);
    EXPECT_EQ(mission_entries[1].title, "Title of mrn_R02.DES");
    EXPECT_EQ(mission_selected, 1);

    mission_console_free();
    g_player_state->mode = 1;  // a campaign lists the campaigns of every career
    mission_console_init();
    ASSERT_EQ(mission_entry_count, 1);
    EXPECT_EQ(strcasecmp(mission_entries[0].file_name.c_str(), "mrn_C01.DES"), 0);
}

TEST_F(MissionConsole, TheListOpensOnThePageOfTheCurrentScenario) {
    for (int i = 0; i < 25; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "mrn_R%02d.DES", i);
        dir.write(name, i == 7 ? std::string("[other]\r\nno title here\r\n") : des_file("Scenario", "text"));
    }
    remount();
    scenario("MRN_R22");
    mission_console_init();
    ASSERT_EQ(mission_entry_count, 25);
    EXPECT_EQ(mission_selected, 22);
    EXPECT_EQ(mission_top, 5);
    EXPECT_EQ(mission_entries[7].title, "MISCON_SCENARIOS5");  // no "[scenario]": the language text
}

TEST_F(MissionConsole, AScenarioIsChosenFromTheListAndLaunched) {
    dir.write("mrn_R01.DES", des_file("Harbour Patrol", "Guard the\tharbour."));
    dir.write("mrn_R02.DES", des_file("Deep Run", "Run deep."));
    remount();
    scenario("MRN_R02");
    mission_list_mode = true;  // a new career: the console opens on its list
    int list_rows = 0, description = 0, old_rows = 0;
    pass_script().push_back([&] { list_rows = lit(105, 140, 400, 36); });
    script_click(140, 146);  // the first row: its description
    pass_script().push_back([&] {
        description = lit(100, 154, 500, 20);
        old_rows = lit(105, 178, 400, 16);
    });
    script_last_click(150, 709);  // launch
    EXPECT_EQ(seam_screen_mission_console(), 20);
    EXPECT_GT(list_rows, 50) << "the list was not drawn";
    EXPECT_GT(description, 50) << "the description was not drawn";
    EXPECT_EQ(std::string(g_player_state->ScenarioFile), "MRN_R01");
    EXPECT_EQ(g_player_state->mode, 0);
    EXPECT_FALSE(mission_list_mode);
}

// The record's scenario name may have come from elsewhere: one that is not a
// plain name is not opened as a path, and the page says the file is missing.
TEST_F(MissionConsole, AScenarioNameWithPathCharactersIsNotOpened) {
    dir.write("sub/secret.des", des_file("Secret", "Should not be shown here at all."));
    dir.write("mrn_R01.DES", des_file("Harbour Patrol", "Guard."));
    remount();
    scenario("sub/secret");
    int description = 0, missing = 0;
    pass_script().push_back([&] {
        description = lit(100, 154, 500, 20);
        missing = lit(80, 108, 400, 20);
    });
    script_last_click(150, 709);
    seam_screen_mission_console();
    EXPECT_EQ(description, 0);
    EXPECT_GT(missing, 20);
    EXPECT_EQ(std::string(g_player_state->ScenarioFile), "MRN_R01");  // the launch takes the listed entry
}

// A missing file is reported by its own name: the player's scenario with
// ".des", not the list's selected entry. The report's line ends where that
// name printed after the text would end.
TEST_F(MissionConsole, AMissingScenarioFileIsReportedByItsName) {
    dir.write("mrn_R01.DES", des_file("Harbour Patrol", "Guard."));
    remount();
    scenario("mrn_R0099");
    int right = -1, named = 0, listed = 0;
    pass_script().push_back([&] {
        const auto p = device->ReadPixels(80, 108, 900, 20);
        for (size_t i = 0; i + 3 < p.size(); i += 4)
            if ((p[i] | p[i + 1] | p[i + 2]) > 40) right = std::max(right, int(i / 4 % 900));
        named = fe_text_width("MISCON_SCENARIOS3 mrn_R0099.des");
        listed = fe_text_width("MISCON_SCENARIOS3 mrn_R01.DES");
    });
    script_last_click(150, 709);
    seam_screen_mission_console();
    ASSERT_GT(right, 0) << "no report";
    EXPECT_LT(std::abs(right - named), std::abs(right - listed)) << right << " " << named << " " << listed;
}

}  // namespace
