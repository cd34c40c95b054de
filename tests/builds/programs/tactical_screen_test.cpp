// The ship computers in the windowed game as a player sees them: a resumed
// game enters COMMLINK at its first game tick (the command center's message
// on rules of engagement), whose menu bar opens TACTICAL or LOGISTIX; real
// mouse clicks pick the loadout tab, the interceptors and the first fighter
// and load a weapon, or LOGISTIX's power page and lower one of its channels, and
// the screen read back shows each step.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "player/career/new_career.h"
#include "player/player_state.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_saved_slot.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

// Profile 0's slot: a new career on the demo tree's battlecruiser (four
// fighters), commanded from its bridge, with three of weapon 260 in stock
// and the first fighter ready and empty.
void write_slot_on_tactical() {
    test_support::write_demo_saved_slot([](player_state& p) {
        std::strcpy(p.AssetModel, "Battlecruiser");
        std::strcpy(p.AssetClass, "BATTLECRUISER");  // the demo tree's capital ship
        career_setup(p, 0);  // again, for the battlecruiser's bays
        std::strcpy(p.ScenarioFile, test_support::kDemoPatrolScenario);
        std::strcpy(p.StartRegion, "EARTHZ");
        p.vessel_kind = 0;
        p.capital_ship = 1;
        p.fc[0].state = kBayReady;
        for (int16_t& slot : p.fc[0].loadout) slot = kEmptySlot;
        p.inventory[260] = 3;
        // A player in status 1 is shown COMMLINK at the first game tick in
        // flight, a front-end screen whose menu bar leads to TACTICAL.
        p.status = 1;
    });
}

bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)) > tolerance) return false;
    return true;
}

class TacticalScreen : public ::testing::Test {
protected:
    uint32_t at(const screen_image& s, int x, int y) const { return s.at(area.x + x, area.y + y); }
    screen_rect on_screen(screen_rect r) const { return {area.x + r.x, area.y + r.y, r.width, r.height}; }
    // Pixels of any text colour, anti-aliased edges too, in a rectangle of the
    // front-end screen, whose page is dark.
    int text_pixels(const screen_image& s, screen_rect r) const { return s.lit_pixels(on_screen(r), 60); }
    // A line of two grey texts, left and right, both shown (at least `shown`
    // pixels each) and nothing lit in the gap between them.
    void expect_texts_apart(screen_rect left, screen_rect gap, screen_rect right, int shown, const char* what) {
        const auto line_shown = [&](const screen_image& s) {
            return coloured(s, left, 0xaaaaaa) > shown && coloured(s, right, 0xaaaaaa) > shown;
        };
        const screen_image line = display.grab_until(line_shown, 10000);
        ASSERT_TRUE(line_shown(line)) << what;
        EXPECT_EQ(text_pixels(line, gap), 0) << what << ": the texts run together";
    }
    // Pixels of a colour in a rectangle of the front-end screen.
    int coloured(const screen_image& s, screen_rect r, uint32_t colour) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) n += near(at(s, x, y), colour, 40);
        return n;
    }
    void click_at(int x, int y) {
        display.hold_click(area.x + x, area.y + y);
        display.mouse_move(area.x + 600, area.y + 600);
    }

    // The saved game resumed from the start screen; its first game tick
    // shows COMMLINK.
    void resume_to_commlink() {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        test_support::write_demo_data(dir.path());
        write_slot_on_tactical();
        game.emplace(BRELLIS_PATH, std::vector<std::string>{"-w", "-nms"}, dir.path());
        const std::string window = display.wait_for_window("brellis");
        ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
        display.focus(window);
        area = display.window_rect(window);
        const screen_rect version{area.x + area.width - 120, area.y + area.height - 30, 120, 30};
        ASSERT_TRUE(
            display.grab_until([&](const screen_image& s) { return s.lit_pixels(version) > 0; }).lit_pixels(version) > 0)
            << "the start screen never showed";
        display.key("r");
        // COMMLINK's message page, titled in green.
        const screen_rect title{700, 440, 250, 30};
        const auto commlink_shown = [&](const screen_image& s) { return s.green_text_pixels(on_screen(title)) > 20; };
        commlink = display.grab_until(commlink_shown, 60000);
        ASSERT_TRUE(commlink_shown(commlink)) << dir.read("program_output.txt");
    }

    test_support::x_display display;
    test_support::ScratchDir dir;
    std::optional<test_support::RunningProgram> game;
    screen_rect area;
    screen_image commlink;
};

TEST_F(TacticalScreen, TheMenuBarOpensTacticalWhoseClicksLoadAFightersWeapon) {
    ASSERT_NO_FATAL_FAILURE(resume_to_commlink());
    test_support::open_menu_bar_entry(display, area, 2);  // TACTICAL

    // The four page tabs along the bottom of the TACTICAL screen.
    const screen_rect tabs{52, 429, 223, 31};
    const auto tabs_shown = [&](const screen_image& s) {
        return coloured(s, tabs, test_support::kDemoPageFrame) > 223 * 31 / 3;
    };
    const screen_image shown = display.grab_until(tabs_shown, 10000);
    ASSERT_TRUE(tabs_shown(shown)) << dir.read("program_output.txt");

    click_at(192, 444);  // LOAD
    const int strip_y = 23 + test_support::kDemoStripHeight / 2;
    const screen_rect strip{78, 23, test_support::kDemoStripWidth, test_support::kDemoStripHeight};
    const auto strip_shown = [&](const screen_image& s) {
        return coloured(s, strip, test_support::kDemoStripColour) > test_support::kDemoStripWidth * 10;
    };
    ASSERT_TRUE(strip_shown(display.grab_until(strip_shown))) << "the selection strip";

    click_at(78 + 2 * test_support::kDemoStripWidth / 5 + test_support::kDemoStripWidth / 10, strip_y);  // FC
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const int row_start =
        78 + (test_support::kDemoStripWidth - 16 - 16 * test_support::kDemoCraftButtonWidth) / 2 + 16;
    click_at(row_start + test_support::kDemoCraftButtonWidth / 2, strip_y);  // the first fighter
    // Its weapons: the stock list's grey rows and the load buttons' arrows.
    const screen_rect stock{23, 100, 320, 300};
    const auto stock_shown = [&](const screen_image& s) { return coloured(s, stock, 0xaaaaaa) > 200; };
    const screen_image before = display.grab_until(stock_shown);
    ASSERT_TRUE(stock_shown(before)) << "the interceptor's weapons";

    // Item 260's load button: its loaded count turns from 0 to 1.
    const int row_y = 100 + 15 * 3;
    click_at(343 + 8, row_y - 1 + 8);
    const screen_rect count{300, row_y - 2, 42, 16};
    const auto changed = [&](const screen_image& s) { return s.differing_pixels(before, on_screen(count)) > 5; };
    EXPECT_TRUE(changed(display.grab_until(changed, 10000))) << "the loaded count";
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
}

// The roster is offered while the carrier is in space: its page opens from
// the same menu bar with the crew's statistics.
using RosterScreen = TacticalScreen;

TEST_F(RosterScreen, TheMenuBarOpensTheRosterWithTheCrewsStatistics) {
    ASSERT_NO_FATAL_FAILURE(resume_to_commlink());
    test_support::open_menu_bar_entry(display, area, 4);  // ROSTER
    const screen_rect title{312, 50, 400, 50};
    const screen_rect statistics{26, 85, 600, 300};
    const auto roster_shown = [&](const screen_image& s) {
        return s.green_text_pixels(on_screen(title)) > 100 && s.differing_pixels(commlink, on_screen(statistics)) > 300;
    };
    const screen_image shown = display.grab_until(roster_shown, 10000);
    EXPECT_TRUE(roster_shown(shown)) << "title " << shown.green_text_pixels(on_screen(title)) << ", statistics "
                                     << shown.differing_pixels(commlink, on_screen(statistics)) << "\n"
                                     << dir.read("program_output.txt");

    // The pilot record's label and value stay apart: "COMMISSION DATE" at the
    // column's left, its date ending at its right (the new pilot's career has
    // no finance lines, so it is the thirteenth line, 16 pixels a line).
    const int line_y = 85 + 32 + 12 * 16;
    const screen_rect label{26, line_y, 100, 14}, gap{140, line_y, 60, 14}, date{210, line_y, 110, 14};
    ASSERT_NO_FATAL_FAILURE(expect_texts_apart(label, gap, date, 50, "the commission date's line"));
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
}

TEST_F(TacticalScreen, TheMenuBarOpensLogistixWhosePowerPageLowersAChannel) {
    ASSERT_NO_FATAL_FAILURE(resume_to_commlink());
    test_support::open_menu_bar_entry(display, area, 1);  // LOGISTIX
    // Its three page tabs along the bottom.
    const screen_rect tabs{84, 686, 406, 46};
    const auto tabs_shown = [&](const screen_image& s) { return coloured(s, tabs, test_support::kDemoPageFrame) > 406 * 46 / 4; };
    ASSERT_TRUE(tabs_shown(display.grab_until(tabs_shown, 10000))) << dir.read("program_output.txt");

    click_at(420, 708);  // POWER
    // The nine figures' grey labels, and the consumers' names beside their bars.
    const screen_rect figures{30, 95, 200, 160};
    const screen_rect consumers{320, 70, 170, 40};
    const auto power_shown = [&](const screen_image& s) {
        return coloured(s, figures, 0xaaaaaa) > 200 && coloured(s, consumers, 0xaaaaaa) > 50;
    };
    const screen_image before = display.grab_until(power_shown, 10000);
    ASSERT_TRUE(power_shown(before)) << "the power page";
    // The minerals' names and uses keep their columns: "PLUTONIUM" ends
    // before its use "(SHIELD)" begins at x 100.
    const int plutonium_y = 357;
    const screen_rect name{30, plutonium_y, 60, 14}, gap{94, plutonium_y, 6, 14}, use{100, plutonium_y, 50, 14};
    ASSERT_NO_FATAL_FAILURE(expect_texts_apart(name, gap, use, 30, "PLUTONIUM and its use"));
    // The first consumer's allocation drops with a click on its bar's left end.
    click_at(515, 77);
    const screen_rect allocation{575, 72, 40, 18};
    const auto changed = [&](const screen_image& s) { return s.differing_pixels(before, on_screen(allocation)) > 5; };
    EXPECT_TRUE(changed(display.grab_until(changed, 10000))) << "the allocation";
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
}

// LOGISTIX's systems page: the group panel slides in at (72, 205), and the
// carrier's deck row with its arrow replaces it there, both left of the
// engineer list, whose column starts at x 330.
TEST_F(TacticalScreen, LogistixsGroupPanelAndDeckRowStayLeftOfTheEngineerList) {
    ASSERT_NO_FATAL_FAILURE(resume_to_commlink());
    test_support::open_menu_bar_entry(display, area, 1);  // LOGISTIX
    const screen_rect tabs{84, 686, 406, 46};
    const auto tabs_shown = [&](const screen_image& s) { return coloured(s, tabs, test_support::kDemoPageFrame) > 406 * 46 / 4; };
    ASSERT_TRUE(tabs_shown(display.grab_until(tabs_shown, 10000))) << dir.read("program_output.txt");
    click_at(150, 708);  // SYSTEMS

    const int panel_y = 205, h = test_support::kDemoStripHeight;
    const screen_rect engineers{330, panel_y, 280, h};  // to the system list at x 620
    // The panel slides in from its right end: its first column, the last to
    // come, shows it whole.
    const screen_rect first_column{74, panel_y + 2, 40, h - 4};
    const auto panel_shown = [&](const screen_image& s) {
        return coloured(s, first_column, test_support::kDemoStripColour) > 40 * (h - 4) / 2;
    };
    const screen_image panel = display.grab_until(panel_shown, 20000);
    test_support::keep_screen(panel, "logistix_group_panel.png");
    ASSERT_TRUE(panel_shown(panel)) << "the group panel";
    EXPECT_EQ(coloured(display.grab(), engineers, test_support::kDemoStripColour), 0)
        << "the group panel reaches under the engineer list";

    // The carrier's column opens its decks; the row slides in the same way
    // (the first deck lit by the pointer that chose it, the second as drawn).
    click_at(72 + 20, panel_y + h / 2);
    const screen_rect second_deck{140, panel_y + 2, 40, h - 4};
    const auto decks_shown = [&](const screen_image& s) {
        return coloured(s, second_deck, test_support::kDemoPageFrame) > 40 * (h - 4) / 2 &&
               coloured(s, first_column, test_support::kDemoStripColour) == 0;
    };
    const screen_image decks = display.grab_until(decks_shown, 20000);
    test_support::keep_screen(decks, "logistix_decks.png");
    ASSERT_TRUE(decks_shown(decks)) << "the carrier's deck row";
    const screen_image after = display.grab();
    EXPECT_EQ(coloured(after, engineers, test_support::kDemoPageFrame) +
                  coloured(after, engineers, test_support::kDemoStripColour),
              0)
        << "the deck row or its arrow reaches under the engineer list";
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
}

}  // namespace
