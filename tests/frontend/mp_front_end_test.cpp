// The multiplayer screen through the programs' own wiring, its lobby on the
// loopback network: the filters chosen with the mouse reach the master's
// query, the servers that pass show in the list, a row is selected and
// joined, and the join keeps the server's plain address, its name and the
// settings in the configuration. Leaving keeps nothing.
#include <chrono>
#include <optional>
#include <string>

#include "enginemp/lobby/lobby_advertise.h"
#include "enginemp/lobby/lobby_browser.h"
#include "enginemp/lobby/lobby_master.h"
#include "enginemp/lobby/my_advertise.h"
#include "enginemp/screen/mp_front_end.h"
#include "frontend/pilot_screen.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/installed_wiring.h"

namespace {

constexpr uint32_t kLoopback = 0x7f000001;
const std::string kLongName = "The Far Watch Of Mirrel Station";  // 31 characters

void publish_values() {
    advertise_server_info(kLongName.c_str(), "Fleet", "SCEN01", "2.11.07", 0, 1, 32);
    advertise_rule("private", "0");
    advertise_rule("dedicated", "1");
    advertise_rule("fleet", "1");
}

// A step that stays first in the script until the condition holds (at most 15 s).
void wait_passes_until(bool (*condition)()) {
    struct waiter {
        bool (*condition)();
        uint32_t limit;
        void operator()() const {
            if (!condition() && SDL_GetTicks() < limit) pass_script().push_front(*this);
        }
    };
    pass_script().push_back([condition] { pass_script().push_front(waiter{condition, SDL_GetTicks() + 15000}); });
}

int g_pilot_screens = 0;

class MultiplayerScreen : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        saved_lobby_ = lobby_settings;
        ASSERT_TRUE(master_.start(kLoopback, 0));
        lobby_settings.master_host = "127.0.0.1";
        lobby_settings.master_port = master_.port();
        lobby_settings.internet_query_ms = 3000;
        lobby_settings.ping_timeout_ms = 1000;
        wiring_.emplace();
        seam_ui_refresh_tick = run_pass_script_step;
        fe_refresh_callback = [] { seam_ui_refresh_tick(); };
        // The release of the previous test's last click comes late: it lands
        // before this test's first click, not between its press and release.
        pass_script().push_back([] { SDL_Delay(300); });
        advertise_publish_values = publish_values;
        advertise_publish_players = nullptr;
        g_config.BuildDefaults("game_configMP.ini");
        g_config.SetInt("MPMultiPlayType", 1);
        g_config.SetInt("MPConnectSpeed", 3);
        g_config.SetString("MPLastServerAddress", "");
        g_config.Save();
        g_pilot_screens = 0;
        mp_pilot_screen = [] { return ++g_pilot_screens, 1; };
        screen_id = 29;
    }
    void TearDown() override {
        advertise_shutdown();
        other_.reset();
        browser_reset_status();
        mp_front_end_reset();
        mp_pilot_screen = profile_menu_screen;
        wiring_.reset();
        master_.stop();
        lobby_settings = saved_lobby_;
        FrontEnd::TearDown();
    }
    // Two internet servers: ours (no password) and one that asks for a password.
    void start_servers() {
        ASSERT_TRUE(advertise_server_start(2302, true, "SESSION://UDP@127.0.0.1:2302/{ZIZUVOV;DESC=hi}"));
        ASSERT_TRUE(CAdvertiseClient_check());
        other_ = std::make_unique<MyAdvertise>(true, true);
        other_->publish_session("SESSION://UDP@127.0.0.1:2400/", "2400");
        advertise_publish_values = [] {
            advertise_server_info("Locked", "Fleet", "SCEN02", "2.11.07", 0, 0, 8);
            advertise_rule("private", "1");
            advertise_rule("dedicated", "1");
            advertise_rule("fleet", "1");
        };
        other_->request_resend();
        advertise_publish_values = publish_values;
        for (int i = 0; i < 500 && master_.server_count() < 2; ++i) SDL_Delay(10);
        ASSERT_EQ(master_.server_count(), 2u);
    }
    int lit(int x, int y, int w, int h) {
        const auto p = device->ReadPixels(x, y, w, h);
        int n = 0;
        for (size_t i = 0; i + 3 < p.size(); i += 4) n += (p[i] | p[i + 1] | p[i + 2]) > 40;
        return n;
    }

    lobby_master master_;
    lobby_settings_t saved_lobby_;
    std::unique_ptr<MyAdvertise> other_;
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(MultiplayerScreen, TheFilteredListIsJoinedFromARow) {
    start_servers();
    uint32_t row_highlight = 0;
    int row_text = 0;
    int listed = 0;
    // The three filters, then a fresh query with them.
    script_click(729, 522);
    script_click(729, 550);
    script_click(729, 577);
    script_click(880, 680);
    wait_passes_until([] { return mp_list_count == 1 && browser_server_value(0, "hostname") != ""; });
    pass_script().push_back([&] {
        listed = mp_list_count;
        row_text = lit(112, 150, 240, 16);
    });
    script_click(300, 156);  // the row
    pass_script().push_back([&] { row_highlight = pixel(111, 151); });
    script_last_click(769, 638);  // join
    EXPECT_EQ(seam_screen_multiplayer(), 20);

    EXPECT_EQ(mp_filter_bits, 7);
    EXPECT_EQ(listed, 1) << "the password server passed the filter";
    EXPECT_GT(row_text, 30) << "the row was not drawn";
    EXPECT_TRUE(near_rgb(row_highlight, 0xffffff, 8)) << std::hex << row_highlight;
    EXPECT_EQ(g_pilot_screens, 1);
    EXPECT_EQ(next_screen_id, 20);

    g_config.BuildDefaults("game_configMP.ini");  // what the file now holds
    EXPECT_STREQ(g_config.GetString("MPLastServerAddress"), "SESSION://UDP@127.0.0.1:2302/");
    EXPECT_STREQ(g_config.GetString("MPLastServerName"), kLongName.c_str());
    EXPECT_EQ(g_config.GetInt("MPConnectSpeed"), 3);
    EXPECT_EQ(g_config.GetInt("MPMultiPlayType"), 1);
}

// A person's short click on a server's row, pressed and let go between two
// passes, selects the server as a held one does: JOIN then joins it (a
// refused join waits on, and the leave click behind it ends the screen).
TEST_F(MultiplayerScreen, ARowClickedBetweenTwoPassesIsJoined) {
    start_servers();
    script_click(729, 522);  // the filters that leave our server alone
    script_click(729, 550);
    script_click(729, 577);
    script_click(880, 680);
    wait_passes_until([] { return mp_list_count == 1 && browser_server_value(0, "hostname") != ""; });
    pass_script().push_back([] {
        push_mouse(300, 156, true);
        push_mouse(300, 156, false);
    });
    pass_script().push_back([] {});
    script_last_click(769, 638);  // join
    script_last_click(880, 638);  // leave, should the join have been refused
    EXPECT_EQ(seam_screen_multiplayer(), 20) << "the short click selected no server to join";
    EXPECT_EQ(g_pilot_screens, 1);
}

TEST_F(MultiplayerScreen, LeavingKeepsNothing) {
    script_click(729, 305);       // MODEM
    script_click(729, 195);       // LAN
    script_last_click(880, 638);  // leave
    EXPECT_EQ(seam_screen_multiplayer(), 99);
    EXPECT_EQ(mp_connect_speed, 0);
    g_config.BuildDefaults("game_configMP.ini");
    EXPECT_EQ(g_config.GetInt("MPConnectSpeed"), 3);
    EXPECT_EQ(g_config.GetInt("MPMultiPlayType"), 1);
    EXPECT_EQ(g_pilot_screens, 0);
}

// Join with nothing selected is ignored: the screen waits on.
TEST_F(MultiplayerScreen, JoinWithoutASelectionIsIgnored) {
    script_last_click(769, 638);  // join: its release comes while the screen waits for the buttons
    script_last_click(880, 638);
    EXPECT_EQ(seam_screen_multiplayer(), 99);
    EXPECT_EQ(g_pilot_screens, 0);
}

}  // namespace
