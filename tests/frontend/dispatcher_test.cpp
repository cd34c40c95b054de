// The dispatcher: launches, the LOGISTIX fallback, the exit dialog, and the
// menu background's fade drawn on the device.
#include <cstring>
#include <vector>

#include "frontend/dispatcher.h"
#include "frontend/menu_fx.h"
#include "frontend/popup_list.h"
#include "platform/clock.h"
#include "tests/frontend/frontend_fixture.h"
#include "world/tables/market.h"
#include "world/tables/starchart_table.h"

namespace {

std::vector<int> g_screens_run;

class Dispatcher : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        g_screens_run.clear();
        g_config.BuildDefaults("game_configMP.ini");
        planet_rows = {planet_row{0, "", 0, 0, 0, "EARTH"}, planet_row{0, "", 0, 0, 0, "MARS"},
                       planet_row{0, "", 0, 0, 1, "LUNA BASE"}};
        star_system sol{};
        std::snprintf(sol.name, sizeof sol.name, "SOL");
        sol.stations = {0, 1};
        sol.bases = {2};
        star_systems = {sol};
    }
    void TearDown() override {
        star_systems.clear();
        planet_rows.clear();
        markets.clear();
        FrontEnd::TearDown();
    }
};

}  // namespace

TEST_F(Dispatcher, LaunchFromAPlanetDefaultsTheDockAndSavesTheExitOption) {
    g_player_state = player_state_create();
    screen_id = 18;
    EXPECT_EQ(RunFrontEnd(1), 20);
    EXPECT_EQ(screen_id, 20);
    EXPECT_STREQ(g_player_state->DockLocation, "EARTH");
    EXPECT_NE(dir.read("game_configMP.ini").find("ExitOption=1"), std::string::npos);
    // From a station: the first station of the system, ExitOption 2.
    g_player_state->DockLocation[0] = '\0';
    debrief_reason[0] = '\0';
    EXPECT_EQ(RunFrontEnd(4), 20);
    EXPECT_STREQ(g_player_state->DockLocation, "LUNA BASE");
    EXPECT_NE(dir.read("game_configMP.ini").find("ExitOption=2"), std::string::npos);
}

// Relocating the player makes the market of the place it is docked at its
// own, a dock name cut to its 11 characters included; a screen that does not
// relocate leaves the market alone.
TEST_F(Dispatcher, RelocationTradesWithTheMarketOfThePlaceThePlayerIsDockedAt) {
    planet_rows[1].name = "EARTH STATION";
    markets.assign(planet_rows.size(), market{});
    g_player_state = player_state_create();
    const struct {
        int screen;
        const char* dock;
        int market;  // -1: none chosen
    } cases[] = {{1, "LUNA BASE", 2}, {1, "EARTH STATI", 1}, {4, "EARTH", 0}, {5, "LUNA BASE", -1}, {1, "VEGA", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dock);
        g_player_state->market = nullptr;
        std::snprintf(g_player_state->DockLocation, sizeof g_player_state->DockLocation, "%s", c.dock);
        debrief_reason[0] = '\0';
        screen_id = c.screen;
        fe_select_current_system();
        EXPECT_EQ(g_player_state->market, c.market < 0 ? nullptr : &markets[size_t(c.market)]);
    }
}

// What the profile screen opened on 26 answers: a pilot made there
// launches (the page is not opened again), 26 goes back to the start screen.
TEST_F(Dispatcher, TheProfileScreensAnswerLaunchesOrLeaves) {
    const struct {
        int answer, id, result;
    } cases[] = {{5, 20, 0}, {20, 20, 0}, {26, 26, 2}};
    static int answer = 0;
    seam_screen_profiles = [](int) {
        g_screens_run.push_back(26);
        if (!g_player_state) g_player_state = player_state_create();
        return answer;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        g_screens_run.clear();
        session_result = 0;
        answer = c.answer;
        screen_id = 26;
        EXPECT_EQ(RunFrontEnd(26), c.id);
        EXPECT_EQ(session_result, c.result);
        EXPECT_EQ(g_screens_run, (std::vector<int>{26}));
    }
}

TEST_F(Dispatcher, LogistixOfACraftWithoutClassOpensCommlink) {
    seam_screen_commlink = [] {
        g_screens_run.push_back(17);
        return 0;
    };
    seam_screen_logistix = [] {
        g_screens_run.push_back(18);
        return 0;
    };
    g_player_state = player_state_create();
    std::snprintf(g_player_state->AssetClass, sizeof g_player_state->AssetClass, "none");
    EnterFrontEnd(18);
    std::snprintf(g_player_state->AssetClass, sizeof g_player_state->AssetClass, "CARRIER");
    EnterFrontEnd(18);
    EXPECT_EQ(g_screens_run, (std::vector<int>{17, 18}));
}

TEST_F(Dispatcher, CancelledExitDialogReturnsToTheCurrentScreen) {
    bitmap("exit.bmp", 300, 200, 0x404040);
    bitmap("srb01.bmp", 100, 40, 0x00ff00);
    bitmap("srb11.bmp", 100, 40, 0xff0000);
    remount();
    seam_screen_tactical = [] {
        g_screens_run.push_back(19);
        return 0;
    };
    const int y = (768 - 200) / 2, x = (1024 - 300) / 2;
    screen_id = 19;
    script_click(x + 270 + 10, y + 100 + 10);  // no
    RunFrontEnd(98);
    EXPECT_EQ(g_screens_run, (std::vector<int>{19}));
    EXPECT_EQ(session_result, 0);
    script_click(x + 50 + 10, y + 100 + 10);  // yes
    RunFrontEnd(98);
    EXPECT_EQ(session_result, 1);
    EXPECT_EQ(g_screens_run.size(), 1u);
}

TEST_F(Dispatcher, EmptyScreensOfferABackButton) {
    // Without a pilot, back leads to the start screen; with one, to flight.
    script_click(960, 705);
    EXPECT_EQ(RunFrontEnd(27), 27);
    EXPECT_EQ(session_result, 2);
    session_result = 0;
    g_player_state = player_state_create();
    script_click(960, 705);
    EXPECT_EQ(RunFrontEnd(19), 20);
}

TEST(MenuFx, FadesFromFullToSixTenthsOverOneSecond) {
    struct row {
        float t, fade, res_x;
    } rows[] = {{0.0f, 1.0f, 102400.0f}, {0.5f, 0.8f, 1024.0f / 0.51f}, {1.0f, 0.6f, 1024.0f}, {3.0f, 0.6f, 1024.0f},
                {-1.0f, 1.0f, 102400.0f}};
    for (const row& r : rows) {
        const menu_fx_params p = menu_fx_parameters(r.t, 1024, 768);
        EXPECT_NEAR(p.fade, r.fade, 1e-5) << r.t;
        EXPECT_NEAR(p.res[0], r.res_x, 0.5) << r.t;
        EXPECT_EQ(p.resfe[0], 1024.0f);
        EXPECT_EQ(p.resfe[1], 768.0f);
    }
}

TEST_F(FrontEnd, MenuBackgroundDimsTheGameScreenAndAddsTheFrontEnd) {
    platform::ManualClock clock(5000);
    fe_menu_fx_init();
    device->Clear(1);
    device->FillRect(0, 0, 1024, 768, 0xffffffff);
    fe_create_screen_target();
    const int picture = device->CreateTexture(1024, 768, "picture", 0, 0x800);
    ASSERT_GE(picture, 0);
    ASSERT_TRUE(device->BeginRenderToTexture(picture, true));
    device->Clear(1);
    device->FillRect(0, 0, 100, 100, 0xff0000ff);  // blue in the top-left corner
    device->EndRenderToTexture();

    fe_menu_blur_draw(picture);
    EXPECT_TRUE(near_rgb(pixel(500, 400), 0xffffff, 6)) << std::hex << pixel(500, 400);
    clock.advance(1000);
    fe_menu_blur_draw(picture);
    EXPECT_TRUE(near_rgb(pixel(500, 400), 0x999999, 6)) << std::hex << pixel(500, 400);
    EXPECT_TRUE(near_rgb(pixel(50, 50), 0x9999ff, 6)) << std::hex << pixel(50, 50);
    fe_menu_fx_free();
    device->FreeTexture(picture);
}

TEST(PopupLayout, ListsThatPassTheBottomRowTakeMoreColumns) {
    struct row {
        int entries, y, line, corner, rows, columns;
    } rows[] = {{10, 100, 14, 8, 10, 1}, {40, 300, 14, 8, 31, 2}, {40, 0, 14, 8, 40, 1}, {0, 0, 14, 8, 0, 0}};
    for (const row& r : rows) {
        const popup_layout l = fe_popup_layout(r.entries, r.y, r.line, r.corner);
        EXPECT_EQ(l.rows, r.rows) << r.entries << " from " << r.y;
        EXPECT_EQ(l.columns, r.columns) << r.entries << " from " << r.y;
    }
}

TEST_F(FrontEnd, PopupListReturnsTheIndexOfTheChosenText) {
    const char* texts[] = {"ALPHA", "", "GAMMA", nullptr, "EPSILON"};
    fe_select_font(nullptr);
    const int line = fe_text_height("ALPHA") + 2;
    // The list opens under the mouse; the second shown line is texts[2].
    push_mouse(120, 205, false);
    pump_messages();
    pass_script().push_back([line] { push_mouse(120, 200 + line + line / 2, false); });
    script_last_click(120, 200 + line + line / 2);
    fe_refresh_callback = [] { seam_ui_refresh_tick(); };
    EXPECT_EQ(fe_popup_list(texts, 5, 200, 100, 0, -1), 2);
    const char* none[] = {"", nullptr};
    EXPECT_EQ(fe_popup_list(none, 2, 200, 100, 0, -1), -1);
    pump_messages();
    push_mouse(120, 205, false);
    pump_messages();
    pass_script().push_back([] { push_mouse(900, 20, false); });  // leaving the list
    EXPECT_EQ(fe_popup_list(texts, 5, 200, 100, 0, -1), -1);
}

// At a few frames a second a person's short click can go down and up again
// between two passes of a list: it still chooses the line under the mouse
// (the pass after it leaves the list, which a lost click would answer with -1).
TEST_F(FrontEnd, PopupListsTakeAClickWholeBetweenTwoPasses) {
    const char* texts[] = {"ALPHA", "", "GAMMA", nullptr, "EPSILON"};
    std::vector<popup_entry> entries;
    for (int i = 0; i < 4; ++i) entries.push_back({"ENTRY " + std::to_string(i), {}, false, -1});
    fe_select_font(nullptr);
    fe_refresh_callback = [] { seam_ui_refresh_tick(); };
    const auto click_then_leave = [](int x, int y) {
        pass_script().push_back([x, y] {
            push_mouse(x, y, true);
            push_mouse(x, y, false);
        });
        pass_script().push_back([] { push_mouse(1000, 20, false); });
    };
    const int line = fe_text_height("ALPHA") + 2;
    push_mouse(120, 205, false);
    pump_messages();
    click_then_leave(120, 200 + line + line / 2);  // the second shown line: texts[2]
    EXPECT_EQ(fe_popup_list(texts, 5, 200, 100, 0, -1), 2);
    pass_script().clear();

    // The scrolling list: the up arrow row, then its entries.
    const int top = 100 + (fe_text_height("ENTRY 0") + 2);
    pump_messages();
    push_mouse(60, top + 2, false);
    pump_messages();
    click_then_leave(60, top + line + line / 2);
    EXPECT_EQ(fe_popup_list_columns(entries, 4, 100, 50, 0, 200), 1);
}

TEST_F(FrontEnd, ScrollingListScrollsUnderItsArrowsAndOpensSubLists) {
    std::vector<popup_entry> entries;
    for (int i = 0; i < 12; ++i) entries.push_back({"ENTRY " + std::to_string(i), {}, false, -1});
    entries[3].has_sub = true;
    entries[3].sub = {{"LEFT", {}, false, -1}, {"RIGHT", {}, false, -1}};
    fe_select_font(nullptr);
    const int line = fe_text_height("ENTRY 0") + 2;
    fe_refresh_callback = [] { seam_ui_refresh_tick(); };
    // Five rows shown from y 100: the up arrow row, then the entries, then the down arrow row.
    const int top = 100 + line, bottom_arrow = top + 5 * line;
    push_mouse(60, top + 2, false);
    pump_messages();
    pass_script().push_back([=] { push_mouse(60, bottom_arrow + 2, false); });  // scrolls to 1
    pass_script().push_back([] {});                                           // the pause after a step
    pass_script().push_back([] {});                                           // scrolls to 2
    pass_script().push_back([=] { push_mouse(60, top + line / 2, false); });   // first shown: entry 2
    script_last_click(60, top + line / 2);
    EXPECT_EQ(fe_popup_list_columns(entries, 5, 100, 50, 0, 200), 2);

    // Resting on entry 3 opens its own list 10 pixels in; its second line is chosen.
    pump_messages();
    push_mouse(60, top + 2, false);
    pump_messages();
    pass_script().push_back([=] { push_mouse(60, top + 3 * line + line / 2, false); });
    pass_script().push_back([=] { push_mouse(80, top + 3 * line + line + line + line / 2, false); });
    script_last_click(80, top + 3 * line + line + line + line / 2);
    EXPECT_EQ(fe_popup_list_columns(entries, 5, 100, 50, 0, 200), 3);
    EXPECT_EQ(entries[3].chosen_sub, 1);
}
