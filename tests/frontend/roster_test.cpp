// The roster through the programs' own wiring: opened by the dispatcher for
// a pilot, the guests' page chosen from the page menu with the mouse and
// scrolled with its arrow; and the cells its tables show.
#include <cstring>

#include "frontend/crew_portraits.h"
#include "frontend/roster_screen.h"
#include "player/career/new_career.h"
#include "player/hostiles.h"
#include "player/person.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/table_writers.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"

namespace {

constexpr int kFirstGuest = 117, kGuests = 40;

// The record's slot that holds a crew index's person.
PERSON_CLASS*& crew_slot(player_state& ps, int crew_index) {
    for (PERSON_CLASS*& slot : ps.crew)
        if (slot == ps.crew_member(crew_index)) return slot;
    return ps.crew[0];
}

// A step that stays first in the script until the time has passed: the
// page menu unrolls with the clock.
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

// A step that stays first until the condition holds (at most 20 s): the
// menus run passes of their own in which later steps must not run yet.
void wait_passes_until(bool (*condition)()) {
    struct waiter {
        bool (*condition)();
        uint32_t limit;
        void operator()() const {
            if (!condition() && SDL_GetTicks() < limit) pass_script().push_front(*this);
        }
    };
    pass_script().push_back([condition] { pass_script().push_front(waiter{condition, SDL_GetTicks() + 20000}); });
}

class Roster : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        for (int p = 0; p < kRosterPages; ++p)
            for (int s = 0; s < 2; ++s) bitmap("ros" + std::to_string(p) + std::to_string(s) + ".bmp", 100, 20, 0x30a030);
        for (const char* arrow : {"ar00.bmp", "ar01.bmp", "ar10.bmp", "ar11.bmp"}) bitmap(arrow, 12, 12, 0x00ff00);
        test_support::write_table_set(dir.path());
        remount();
        g_config.BuildDefaults("game_configMP.ini");
        ASSERT_EQ(assets_ini_load("assets.ini"), 0);
        g_player_state = player_state_create();
        player_state& ps = *g_player_state;
        std::strcpy(ps.AssetModel, "Battlecruiser");  // the table set's carrier
        career_setup(ps, 0);
        ps.capital_ship = 1;
        // Forty guests aboard, one of them at 87 per cent of health, one dead.
        for (int i = 0; i < kGuests; ++i) {
            PERSON_CLASS*& slot = crew_slot(ps, kFirstGuest + i);
            delete slot;
            auto* guest = new GUEST_CLASS;
            slot = guest;
            guest->recruit(static_cast<int16_t>(kFirstGuest + i), ("Guest " + std::to_string(i + 1)).c_str());
            guest->set_health(60);
        }
        ps.crew_member(kFirstGuest + 2)->set_health(87);
        ps.crew_member(kFirstGuest + 5)->kill();
    }
    void TearDown() override {
        player_state_delete();
        asset_manager.Clear();
        game_data_free();
        FrontEnd::TearDown();
    }
};

}  // namespace

TEST_F(Roster, TheGuestsPageShowsTwentyRowsAndItsDownArrowTheNextTwenty) {
    test_support::installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    static std::vector<int> first_page, second_page;
    // Resting on the page button unrolls the page menu; the eighth entry is the guests.
    pass_script().push_back([] { push_mouse(190, 30, false); });
    wait_passes_for_ms(1000);  // the menu unrolls
    pass_script().push_back([] { push_mouse(190, 26 + 7 * 21 + 10, false); });
    wait_passes_for_ms(300);
    pass_script().push_back([] {
        push_mouse(190, 26 + 7 * 21 + 10, true);
        release_later(150, 600, 700);
    });
    wait_passes_until([] { return !roster_rows_drawn().empty(); });
    pass_script().push_back([] { first_page = roster_rows_drawn(); });
    script_click(80 + 5, 69 + 14 + 5);  // the down arrow
    wait_passes_until([] { return !roster_rows_drawn().empty() && roster_rows_drawn().front() != 0; });
    pass_script().push_back([] {
        second_page = roster_rows_drawn();
        fe_add_zone(700, 900, 730, 1000, 1, 99, nullptr);
    });
    script_last_click(950, 715);

    screen_id = 11;
    EXPECT_EQ(RunFrontEnd(11), 99);
    EXPECT_TRUE(pass_script().empty());
    ASSERT_EQ(first_page.size(), 20u);
    EXPECT_EQ(first_page.front(), 0);
    EXPECT_EQ(first_page.back(), 19);
    ASSERT_EQ(second_page.size(), 20u);
    EXPECT_EQ(second_page.front(), 20);
    EXPECT_EQ(second_page.back(), 39);
}

TEST_F(Roster, CellsShowPercentagesAndHideTheValuesOfTheDead) {
    const std::vector<std::string> well = roster_row_cells(7, 2);
    ASSERT_EQ(well.size(), 5u);
    EXPECT_EQ(well[0], "Guest 3");
    EXPECT_EQ(well[1], "87%");
    const std::vector<std::string> dead = roster_row_cells(7, 5);
    EXPECT_EQ(dead[1], "N/A");
    EXPECT_EQ(dead[2], "N/A");
    EXPECT_EQ(dead[3], "N/A");
    // The commander's row: no fatigue or intelligence of its own.
    const std::vector<std::string> commander = roster_row_cells(1, 0);
    ASSERT_EQ(commander.size(), 6u);
    EXPECT_EQ(commander[3], "N/A");
    EXPECT_EQ(commander[4], "N/A");
    EXPECT_EQ(commander[2].back(), '%');
    // Placeholders have no row.
    EXPECT_TRUE(roster_row_cells(8, 0).empty());
}

TEST_F(Roster, AnOfficersPortraitShowsWhileTheMouseRestsOnItsRow) {
    bitmap("locbak.bmp", 1024, 768, 0x101818);  // the page the portrait's place is restored from
    bitmap(commander_portrait_name(), 100, 120, 0x804020);
    bitmap("officer_ce.bmp", 100, 120, 0x2040c0);
    bitmap("officer_flo.bmp", 100, 120, 0x2040c0);
    bitmap("pilot_scorpion.bmp", 100, 120, 0x20c040);
    remount();
    test_support::installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    static int expected = -1, shown_on_row = -2, shown_after = -2;
    static uint32_t colour_on = 0, colour_after = 0;
    // The page menu's second entry: the officers.
    pass_script().push_back([] { push_mouse(190, 30, false); });
    wait_passes_for_ms(1000);
    pass_script().push_back([] { push_mouse(190, 26 + 21 + 10, false); });
    wait_passes_for_ms(300);
    pass_script().push_back([] {
        push_mouse(190, 26 + 21 + 10, true);
        release_later(150, 600, 700);
    });
    wait_passes_until([] { return roster_rows_drawn().size() > 2; });
    // Resting on the second row drawn: an officer's portrait below the table.
    pass_script().push_back([] {
        expected = roster_rows_drawn()[1];
        push_mouse(60, 90 + 42 + 20 + 5, false);
    });
    wait_passes_until([] { return roster_portrait_shown() >= 0; });
    pass_script().push_back([this] {
        shown_on_row = roster_portrait_shown();
        colour_on = pixel(256 + 50, 320 + 60);
        push_mouse(900, 600, false);
    });
    wait_passes_until([] { return roster_portrait_shown() < 0; });
    pass_script().push_back([this] {
        shown_after = roster_portrait_shown();
        colour_after = pixel(256 + 50, 320 + 60);
        fe_add_zone(700, 900, 730, 1000, 1, 99, nullptr);
    });
    script_last_click(950, 715);

    screen_id = 11;
    EXPECT_EQ(RunFrontEnd(11), 99);
    EXPECT_TRUE(pass_script().empty());
    ASSERT_GE(expected, 1);
    EXPECT_EQ(shown_on_row, expected);
    EXPECT_TRUE(near_rgb(colour_on, expected == 0 ? 0x804020 : 0x2040c0)) << std::hex << colour_on;
    EXPECT_EQ(shown_after, -1);
    EXPECT_TRUE(near_rgb(colour_after, 0x101818)) << std::hex << colour_after;
}
