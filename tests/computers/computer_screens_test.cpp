// LOGISTIX, TRADCOM, NAVITRON and COMMLINK through the programs' own wiring:
// the dispatcher opens each by its screen id on the demo tree's pictures and
// tables, and the player's clicks (injected SDL events) act on them.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "computers/commlink/commlink.h"
#include "computers/craft_units.h"
#include "computers/logistix/logistix.h"
#include "computers/navitron/navitron.h"
#include "computers/tactical/tactical.h"
#include "computers/tradcom/tradcom.h"
#include "player/base_dir.h"
#include "player/career/new_career.h"
#include "player/person.h"
#include "player/save/save_slot.h"
#include "player/texts/player_log.h"
#include "shell/config/customized_config.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/table_writers.h"
#include "world/tables/asset_classes.h"
#include "world/tables/bases_table.h"
#include "world/tables/data_tables.h"
#include "world/tables/market.h"
#include "world/tables/starchart_table.h"

namespace {

using namespace test_support;

// A step that stays first in the script until the time has passed.
void wait_passes_for_ms(uint32_t ms) {
    struct waiter {
        uint32_t until;
        void operator()() const {
            if (SDL_GetTicks() < until) pass_script().push_front(*this);
            SDL_Delay(10);
        }
    };
    pass_script().push_back([ms] { pass_script().push_front(waiter{SDL_GetTicks() + ms}); });
}

// A step that stays first in the script until the screen shows what it waits
// for, or 20 s have passed (a lost step then shows as the test's failure).
void wait_passes_until(std::function<bool()> shown) {
    struct waiter {
        std::function<bool()> shown;
        uint32_t until;
        void operator()() const {
            if (!shown() && SDL_GetTicks() < until) pass_script().push_front(*this);
        }
    };
    pass_script().push_back([shown] { pass_script().push_front(waiter{shown, SDL_GetTicks() + 20000}); });
}

class ComputerScreens : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        write_demo_front_end_pictures(dir.path());
        write_table_set(dir.path());
        remount();
        base_dir_init();
        std::filesystem::create_directories("save");
        g_config.BuildDefaults("game_configMP.ini");
        ASSERT_EQ(assets_ini_load("assets.ini"), 0);
        g_player_state = player_state_create();
        player_state& ps = *g_player_state;
        std::strcpy(ps.AssetModel, "Battlecruiser");
        career_setup(ps, 0);
        ps.capital_ship = 1;
        ps.vessel_kind = 0;
    }
    void TearDown() override {
        tactical_reset();
        logistix_reset();
        tradcom_reset();
        navitron_reset();
        commlink_reset();
        craft_units_reset();
        player_state_delete();
        asset_manager.Clear();
        game_data_free();
        FrontEnd::TearDown();
    }
    // The click that leaves the screen: a zone of the test's own (99 by
    // default; LOGISTIX takes 99 for its craft page).
    static void script_leave(int id = 99) {
        pass_script().push_back([id] { fe_add_zone(700, 900, 730, 1000, 1, id, nullptr); });
        script_last_click(950, 715);
    }
    // From COMMLINK, a short click on the menu bar's LOGISTIX entry and the
    // mouse moved off the list, in the frame after or before it looks: the
    // screen open after that.
    // NAVITRON's navigation point after a short click on TERRA made whole
    // between two passes, the pointer moved away after it or not.
    const char* navitron_pick_after_click(bool moved_off) {
        seam_ui_refresh_tick = run_pass_script_step;
        player_state& ps = *g_player_state;
        ps.crew_member(4)->duty = kDutyOnStation;  // the navigations officer
        ps.crew_member(4)->skill = 60;
        std::strcpy(ps.Currentloc, "LUNA");
        pass_script().push_back([moved_off] {  // TERRA, at map (5, 6)
            push_mouse(20 + 5, 60 + 6, true);
            push_mouse(20 + 5, 60 + 6, false);
            if (moved_off) push_mouse(300, 300, false);
        });
        wait_passes_for_ms(50);
        script_leave();
        screen_id = 8;
        EXPECT_EQ(RunFrontEnd(8), 99);
        EXPECT_TRUE(pass_script().empty());
        return ps.Setnavpoint;
    }
    int screen_after_menu_bar_click(bool off_before_the_frame) {
        seam_ui_refresh_tick = run_pass_script_step;
        constexpr int kEntryX = 640, kLogistixY = 110 + 17 + 30 + 15;  // the strip's second entry
        const auto lit = [this](int y) {
            return [this, y] { return near_rgb(pixel(kEntryX, y), kDemoPageFrame, 8); };
        };
        pass_script().push_back([] { push_mouse(700, 60, false); });  // over the bar: the list rolls down
        wait_passes_until(lit(kLogistixY - 30));
        pass_script().push_back([] { push_mouse(kEntryX, kLogistixY, false); });
        wait_passes_until(lit(kLogistixY));
        pass_script().push_back([off_before_the_frame] {
            push_mouse(kEntryX, kLogistixY, true);
            push_mouse(kEntryX, kLogistixY, false);
            if (off_before_the_frame) push_mouse(600, 600, false);
        });
        pass_script().push_back([] { push_mouse(600, 600, false); });
        static int opened = 0;
        opened = 0;
        pass_script().push_back([] { opened = screen_id; });
        script_leave(77);
        screen_id = 17;
        RunFrontEnd(17);
        EXPECT_TRUE(pass_script().empty());
        return opened;
    }
    // Pixels of a rectangle (screen x, y, width, height) that differ from colour.
    int differing(int x, int y, int w, int h, uint32_t colour) {
        const std::vector<uint8_t> p = device->ReadPixels(x, y, w, h);
        const size_t stride = p.size() / (size_t(w) * h);
        int n = 0;
        for (size_t i = 0; i + 2 < p.size(); i += stride)
            n += (uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2]) != colour;
        return n;
    }
    // Docked at the demo tree's Luna dock, whose market sells the row's item.
    int dock_at_luna() {
        player_state& ps = *g_player_state;
        std::strcpy(ps.DockLocation, "LUNA DOCK");
        const int index = lbasesmp_index_by_name("LUNA DOCK");
        ps.select_market(index);
        return index;
    }
};

TEST_F(ComputerScreens, ATradeChangesCreditsAndStockAndBothSurviveASaveAndALoad) {
    installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    player_state& ps = *g_player_state;
    const int index = dock_at_luna();
    ASSERT_GE(index, 0);
    constexpr int kItem = 84;  // the second row of the starting category (2), stored in a cargo bay
    markets[index].stock[kItem] = 5;
    markets[index].price[kItem] = 200;
    ps.credits = 1000;
    const int held = ps.item_count(kItem);
    static int shown_stock = -1;
    wait_passes_for_ms(100);
    script_click(412 + kDemoTradeButtonWidth / 2, 110 + 15 + 7);  // BUY on the second row
    wait_passes_for_ms(100);
    pass_script().push_back([] { shown_stock = market_stock(kItem); });
    script_leave();
    screen_id = 9;
    EXPECT_EQ(RunFrontEnd(9), 99);
    EXPECT_TRUE(pass_script().empty());
    EXPECT_EQ(shown_stock, 4);
    EXPECT_EQ(ps.credits, 800);
    EXPECT_EQ(markets[index].stock[kItem], 4);
    EXPECT_EQ(ps.item_count(kItem), held + 1);

    ASSERT_EQ(savegame_write(0), 0);
    g_player_state->credits = 5;
    markets[index].stock[kItem] = 99;
    g_player_state->market = nullptr;
    ASSERT_EQ(savegame_read(0), 0);
    EXPECT_EQ(g_player_state->credits, 800);
    EXPECT_EQ(markets[index].stock[kItem], 4);
    EXPECT_EQ(market_stock(kItem), 4) << "the resumed game trades at its dock's market";
}

TEST_F(ComputerScreens, NavitronsPickBecomesTheHyperspaceDestination) {
    installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    player_state& ps = *g_player_state;
    ps.crew_member(4)->duty = kDutyOnStation;  // the navigations officer
    ps.crew_member(4)->skill = 60;
    std::strcpy(ps.Currentloc, "LUNA");
    ps.add_item(435, 1);
    ps.set_device_state(435, 2);
    // TERRA lies at map (5, 6): ten pixels off misses it, nine picks it.
    script_click(20 + 5 + 10, 60 + 6);
    wait_passes_for_ms(50);
    static std::string after_miss;
    pass_script().push_back([] { after_miss = g_player_state->Setnavpoint; });
    script_click(20 + 5 + 9, 60 + 6);
    wait_passes_for_ms(50);
    script_leave();
    screen_id = 8;
    EXPECT_EQ(RunFrontEnd(8), 99);
    EXPECT_TRUE(pass_script().empty());
    EXPECT_EQ(after_miss, "");
    EXPECT_STREQ(ps.Setnavpoint, "TERRA");
    EXPECT_STREQ(ps.Sethsdnavpoint, "TERRA") << "the jump device is active";
    EXPECT_STREQ(g_config.GetString("Sethsdnavpoint"), "TERRA") << "the profile's copy";
}

// At a few frames a second a person's click can go down and up again between
// two passes of the map: it still picks the system under the mouse.
TEST_F(ComputerScreens, NavitronPicksWithAClickMadeWholeBetweenTwoPasses) {
    installed_wiring wiring;
    EXPECT_STREQ(navitron_pick_after_click(false), "TERRA") << "the click was lost";
}

// A slow pass can miss the whole click and the move away after it: the click
// still picks the system it went down on.
TEST_F(ComputerScreens, NavitronPicksWithAClickWhoseMouseMovedOnBeforeThePass) {
    installed_wiring wiring;
    EXPECT_STREQ(navitron_pick_after_click(true), "TERRA") << "the click was lost";
}

// The menu bar's drop-down takes a person's short click made whole between
// two of its frames: LOGISTIX opens from COMMLINK. The mouse leaves the list
// right after, so a lost click (or one taken where the pointer went) closes
// it instead.
TEST_F(ComputerScreens, TheMenuBarTakesAClickMadeWholeBetweenTwoFrames) {
    installed_wiring wiring;
    EXPECT_EQ(screen_after_menu_bar_click(false), 18) << "the click on LOGISTIX was lost";
}

// A slow frame can miss the whole click and the move off the list after it:
// the press still chooses the entry it went down on.
TEST_F(ComputerScreens, TheMenuBarTakesAClickWhoseMouseLeftTheListBeforeTheFrame) {
    installed_wiring wiring;
    EXPECT_EQ(screen_after_menu_bar_click(true), 18) << "the click on LOGISTIX was lost";
}

TEST_F(ComputerScreens, LogistixRaisesAPowerChannelAndListsADecksSystems) {
    installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    player_state& ps = *g_player_state;
    const AssetClass* c = ps.asset_class();
    ASSERT_TRUE(c);
    ASSERT_FALSE(c->power.empty());
    for (int16_t& p : ps.power) p = 0;
    const asset_power& first = c->power[0];
    ASSERT_GT(first.maximum, std::max(first.minimum, 1));
    ps.power[0] = static_cast<int16_t>(std::max(first.minimum, 1));
    const int16_t before = ps.power[0];

    static int list_pixels = 0, panel_pixels = 0;
    script_click(420, 708);  // POWER
    wait_passes_for_ms(600);
    // The right end of the first consumer's bar, left of the menu bar's corner.
    script_click(100 + 485 + 15, 77);
    wait_passes_for_ms(100);
    script_click(150, 708);  // SYSTEMS
    wait_passes_for_ms(300);
    script_click(72 + kDemoGroupPanelWidth / 8, 205 + 10);  // the carrier's decks
    wait_passes_for_ms(1500);
    script_click(72 + 30, 205 + 10);  // DECK 1
    wait_passes_for_ms(1500);
    pass_script().push_back([this] { list_pixels = differing(620, 172, 340, 60, pixel(990, 400)); });
    script_click(700, 180);  // its first system
    wait_passes_for_ms(300);
    pass_script().push_back([this] { panel_pixels = differing(55, 475, 375, 120, pixel(990, 400)); });
    script_leave(77);
    screen_id = 18;
    EXPECT_EQ(RunFrontEnd(18), 77);
    EXPECT_TRUE(pass_script().empty());
    EXPECT_EQ(ps.power[0], before + 1);
    EXPECT_GT(list_pixels, 100) << "the deck's systems";
    EXPECT_GT(panel_pixels, 100) << "the repair schedule";
    EXPECT_EQ(selected_group, 0);
}

TEST_F(ComputerScreens, CommlinksVerdictEndsTheCareerAndItsClearPageEmptiesTheLog) {
    installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    player_state& ps = *g_player_state;
    std::filesystem::create_directories(std::filesystem::path(player_log_path()).parent_path());
    player_log_write("", "an old entry");
    const auto log_size = [] { return std::filesystem::file_size(player_log_path()); };
    const auto before = log_size();

    std::strcpy(debrief_reason, "T8");  // the game's request: a verdict after eight weeks
    script_last_click(150, 710);        // the message's return zone
    screen_id = 17;
    next_screen_id = 19;
    RunFrontEnd(17);
    EXPECT_TRUE(pass_script().empty());
    EXPECT_EQ(ps.status, 5) << "incarcerated";
    EXPECT_EQ(session_result, 2);
    EXPECT_EQ(g_config.GetInt("PlayerProfile"), 99);
    EXPECT_GT(log_size(), before) << "the verdict's log entry";

    session_result = 0;
    ps.status = 0;
    next_screen_id = 19;
    script_click(420, 708);  // CLEAR
    wait_passes_for_ms(100);
    script_click(600, 327);  // YES, left of the NO beside it
    wait_passes_for_ms(100);
    static size_t cleared = 0;
    pass_script().push_back([] { cleared = commlink.log_lines.size(); });
    script_leave();
    screen_id = 17;
    EXPECT_EQ(RunFrontEnd(17), 99);
    EXPECT_TRUE(pass_script().empty());
    EXPECT_LT(log_size(), before) << "only the new day's header is left";
    EXPECT_EQ(cleared, 2u);
}

TEST_F(ComputerScreens, CommlinksServiceRecordShowsTheRankInsignia) {
    installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    g_player_state->rank = 2;  // three gold bars
    static int gold = -1;
    script_click(286, 708);  // SERVICE RECORD
    wait_passes_for_ms(100);
    pass_script().push_back([this] {
        const std::vector<uint8_t> p = device->ReadPixels(222, 500, 64, 32);
        const size_t stride = p.size() / (64 * 32);
        gold = 0;
        for (size_t i = 0; i + 2 < p.size(); i += stride)
            gold += p[i] > 0xc0 && p[i + 1] > 0x90 && p[i + 1] < 0xd0 && p[i + 2] < 0x60;
    });
    script_leave();
    screen_id = 17;
    EXPECT_EQ(RunFrontEnd(17), 99);
    EXPECT_TRUE(pass_script().empty());
    EXPECT_GT(gold, 3 * 7 * 20 / 2) << "the insignia's three bars";
}

}  // namespace

namespace {

TEST_F(ComputerScreens, ALaunchFromTheMenuCommitsTheCrewAndDismissesTheExtraEngineers) {
    installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    player_state& ps = *g_player_state;
    PERSON_CLASS& extra = *ps.crew[37];  // the first of the ten extra system engineers
    extra.setup(37, false);
    ASSERT_TRUE(extra.is_active());
    next_screen_id = 0;  // the main menu, not the running game
    screen_id = 1;
    EXPECT_EQ(RunFrontEnd(1), kScreenInFlight);
    EXPECT_FALSE(extra.is_active());
}

}  // namespace
