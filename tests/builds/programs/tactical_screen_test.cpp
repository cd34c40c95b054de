// The carrier's computers in the windowed game as a commander sees them: a
// new commander made on the creation screen reaches the bridge, Alt+C shows
// COMMLINK, whose menu bar opens the ROSTER with the commander's record and
// the crew's statistics, or LOGISTIX, whose power page lists the carrier's
// channels and lowers one with a click, or TACTICAL, whose loadout strip
// slides from the five kinds to the fighters' row; docked at Earth's station,
// the same menu bar opens TRADCOM on the station's page. The screen read
// back shows each step. (A weapon loaded and a fighter launched:
// tactical_launch_screen_test.)
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/new_commander.h"
#include "tests/support/x_display.h"

namespace {

constexpr int kDemoGroupColumn = test_support::kDemoGroupPanelWidth / 4;

using test_support::screen_image;
using test_support::screen_rect;
using test_support::on_a_box;

// How many lengths the names of a computer's item list come in: where each
// of `rows` rows, 15 apart from the first (its name's cell), ends its grey
// ink, in steps of 4 pixels. Unnamed items all read "ITEM nnn", eight
// characters of the fixed-width font, and end alike.
size_t distinct_name_ends(const screen_image& s, screen_rect first, int rows) {
    std::set<int> ends;
    for (int r = 0; r < rows; ++r) {
        int end = -1;
        for (int y = first.y + 15 * r; y < first.y + 15 * r + first.height; ++y)
            for (int x = first.x; x < first.x + first.width; ++x) {
                const uint32_t c = s.at(x, y);
                if (std::min({int(c >> 16 & 0xff), int(c >> 8 & 0xff), int(c & 0xff)}) > 70) end = std::max(end, x);
            }
        if (end >= 0) ends.insert((end - first.x) / 4);
    }
    return ends.size();
}

// How many rows of a computer's list print their first characters on a
// box. The pages lie over the flight's blurred last screen and add their
// own dark blue to it; a text's box, black, adds nothing, so under a box
// the row's darkest pixels stand darker than the page beside the row, by
// the page's blue. The page is read a few pixels left of the row and at
// `clear_x`, right of its longest text: the blur of something bright may
// lighten one of them.
int boxed_rows(const screen_image& s, screen_rect first, int rows, int clear_x) {
    int boxed = 0;
    for (int r = 0; r < rows; ++r) {
        int deepest = 0;
        for (int y = first.y + 15 * r; y < first.y + 15 * r + first.height; ++y) {
            int darkest = 255;
            for (int x = first.x; x < first.x + first.width; ++x) darkest = std::min(darkest, int(s.at(x, y) & 0xff));
            const int page = std::min(int(s.at(first.x - 5, y) & 0xff), int(s.at(clear_x, y) & 0xff));
            deepest = std::max(deepest, page - darkest);
        }
        boxed += deepest > 14;
    }
    return boxed;
}

class TacticalScreen : public ::testing::Test {
protected:
    screen_rect on_screen(screen_rect r) const { return {area.x + r.x, area.y + r.y, r.width, r.height}; }
    // Pixels of the pages' grey and white text in a rectangle of the screen:
    // bright, the channels close together (the page lies over the bridge's
    // blue view, which is neither).
    int text_pixels(const screen_image& s, screen_rect r) const {
        return test_support::count_pixels(s, on_screen(r), [](int red, int green, int blue) {
            return std::min({red, green, blue}) > 120 && std::max({red, green, blue}) - std::min({red, green, blue}) < 40;
        });
    }
    // Pixels of a front-end colour in a rectangle of a ship computer's page.
    int coloured(const screen_image& s, screen_rect r, uint32_t colour) const {
        return test_support::page_colour_pixels(s, on_screen(r), colour);
    }
    // A line of two grey texts, left and right, both shown (at least `shown`
    // pixels each) and nothing lit in the gap between them.
    void expect_texts_apart(screen_rect left, screen_rect gap, screen_rect right, int shown, const char* what) {
        const auto line_shown = [&](const screen_image& s) {
            return coloured(s, left, 0xaaaaaa) > shown && coloured(s, right, 0xaaaaaa) > shown;
        };
        const screen_image line = display().grab_until(line_shown, 10000);
        ASSERT_TRUE(line_shown(line)) << what;
        EXPECT_EQ(text_pixels(line, gap), 0) << what << ": the texts run together";
    }
    void click_at(int x, int y) {
        display().short_click(area.x + x, area.y + y);
        display().mouse_move(area.x + 600, area.y + 600);
    }
    screen_image act_until(const std::function<void()>& act, const std::function<bool(const screen_image&)>& shown,
                           int wait_ms, int tries = 3) {
        return display().act_until(act, shown, wait_ms, tries);
    }
    const test_support::x_display& display() const { return run.display; }
    std::string output() const { return run.output(); }

    // A new commander on the bridge, Alt+C: COMMLINK's page, titled in green.
    void commander_to_commlink() {
        ASSERT_TRUE(run.start(TALVOR_PATH)) << run.failure;
        area = run.area;
        const screen_rect title{700, 440, 250, 30};
        const auto commlink_shown = [&](const screen_image& s) { return s.green_text_pixels(on_screen(title)) > 20; };
        commlink = act_until([&] { display().press("alt+c"); }, commlink_shown, 20000);
        ASSERT_TRUE(commlink_shown(commlink)) << "COMMLINK\n" << output();
    }
    // LOGISTIX's three page tabs along the bottom, where COMMLINK has its
    // own three: the same buttons, other labels.
    bool logistix_shown(const screen_image& s) const {
        const screen_rect tabs{84, 686, 406, 46};
        // The tabs' green is blended with what lies behind them, lighter over
        // the cockpit's panel than over space, as the carrier sways.
        const int green = test_support::count_pixels(s, on_screen(tabs), [](int red, int green, int blue) {
            return green > red + 40 && green > blue + 10;
        });
        return green > 406 * 46 / 4 && s.differing_pixels(commlink, on_screen(tabs)) > 300;
    }
    const std::function<bool(const screen_image&)> logistix_on_screen = [this](const screen_image& s) {
        return logistix_shown(s);
    };
    // The computers' menu bar's entry, chosen again should a slow frame have missed it
    // (each try takes about 3 s of a person's moves).
    screen_image open_entry(int entry, const std::function<bool(const screen_image&)>& shown) {
        return act_until([&] { test_support::open_menu_bar_entry(display(), area, entry); }, shown, 20000);
    }

    test_support::new_commander_window run;
    screen_rect area;
    screen_image commlink;
};

// The roster is offered while the carrier is in space: its page opens from
// the same menu bar with the commander's record (its finances among the
// lines) and the crew's statistics.
using RosterScreen = TacticalScreen;

TEST_F(RosterScreen, TheMenuBarOpensTheRosterWithTheCrewsStatistics) {
    ASSERT_NO_FATAL_FAILURE(commander_to_commlink());
    const screen_rect title{312, 50, 400, 50};
    const screen_rect statistics{26, 85, 600, 300};
    const auto roster_shown = [&](const screen_image& s) {
        return s.green_text_pixels(on_screen(title)) > 100 && s.differing_pixels(commlink, on_screen(statistics)) > 300;
    };
    const screen_image shown = open_entry(4, roster_shown);  // ROSTER
    test_support::keep_screen(shown, "roster_commander.png");
    ASSERT_TRUE(roster_shown(shown)) << "title " << shown.green_text_pixels(on_screen(title)) << ", statistics "
                                     << shown.differing_pixels(commlink, on_screen(statistics)) << "\n"
                                     << output();

    // The commander's record and its values stay apart: "COMMISSION DATE" at
    // the column's left, its date ending at its right. A commander's record
    // has the three finance lines before it, so it is the sixteenth line,
    // 16 pixels a line.
    const int line_y = 85 + 32 + 15 * 16;
    const screen_rect label{26, line_y, 100, 14}, gap{140, line_y, 60, 14}, date{210, line_y, 110, 14};
    ASSERT_NO_FATAL_FAILURE(expect_texts_apart(label, gap, date, 50, "the commission date's line"));
    // The page's title ends above the medals' heading and its double line
    // (y 85 to 101), which show whole.
    const screen_rect medals_heading{344, 83, 266, 20};
    EXPECT_EQ(shown.green_text_pixels(on_screen(medals_heading)), 0) << "the title runs into the medals' heading";
    // A commander's roster counts the crew beside the medals: the column's
    // nine lines below its heading.
    const screen_rect crew{344, 305, 266, 145};
    EXPECT_GT(text_pixels(display().grab(), crew), 9 * 100) << "no crew statistics";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << output();
}

// The page button's menu takes the roster to the officers' table and back to
// the record: the record page shows as it first did, no crew row left on it.
TEST_F(RosterScreen, BackOnTheRecordPageNoCrewRowIsLeft) {
    ASSERT_NO_FATAL_FAILURE(commander_to_commlink());
    const screen_rect title{312, 50, 400, 50};
    const screen_rect statistics{26, 85, 600, 300};
    const auto roster_shown = [&](const screen_image& s) {
        return s.green_text_pixels(on_screen(title)) > 100 && s.differing_pixels(commlink, on_screen(statistics)) > 300;
    };
    const screen_image first = open_entry(4, roster_shown);  // ROSTER
    ASSERT_TRUE(roster_shown(first)) << output();
    // The page area above the current date's line, which the clock may
    // change, less the inventory's value, which the carrier's stores may.
    const screen_rect above_inventory{20, 60, 600, 248}, below_inventory{20, 324, 600, 46};
    const auto changed_on_page = [&](const screen_image& s, const screen_image& before) {
        return s.differing_pixels(before, on_screen(above_inventory)) +
               s.differing_pixels(before, on_screen(below_inventory));
    };
    // The page button at (183, 26) unrolls the nine pages' buttons below it,
    // 21 pixels apart; a person rests on it, moves onto a page until it
    // lights, then clicks. The first page's entry lies on the button itself:
    // resting there after the click unrolls the menu again over the new page
    // before the person moves away.
    const auto entry = [&](int i) { return on_screen({183 + 10, 26 + 21 * i + 4, 100, 12}); };
    const auto menu_shown = [&](const screen_image& s) { return test_support::page_colour_pixels(s, entry(8), 0x303030) > 300; };
    const auto pick_page = [&](int index) {
        display().mouse_move(area.x + 183 + 60, area.y + 26 + 10);
        display().grab_until(menu_shown, 15000);
        display().mouse_move(area.x + 183 + 60, area.y + 26 + 21 * index + 10);
        display().grab_until(
            [&](const screen_image& s) { return test_support::page_colour_pixels(s, entry(index), test_support::kDemoPageFrame) > 300; },
            10000);
        display().short_click(area.x + 183 + 60, area.y + 26 + 21 * index + 10);
        if (index == 0) display().grab_until(menu_shown, 5000);
        display().mouse_move(area.x + 600, area.y + 600);
    };
    // The officers' table: its green figures right of the page menu, which
    // lies over the record's left column while it is open.
    const screen_rect figures{330, 130, 270, 175};
    const auto officers_shown = [&](const screen_image& s) { return s.green_text_pixels(on_screen(figures)) > 300; };
    const screen_image officers = act_until([&] { pick_page(1); }, officers_shown, 10000);
    test_support::keep_screen(officers, "roster_officers.png");
    ASSERT_TRUE(officers_shown(officers)) << "no officers' table\n" << output();
    const auto record_again = [&](const screen_image& s) {
        return changed_on_page(s, officers) > 2000 && s.green_text_pixels(on_screen(title)) > 100;
    };
    const screen_image back = act_until([&] { pick_page(0); }, record_again, 10000);
    test_support::keep_screen(back, "roster_record_again.png");
    ASSERT_TRUE(record_again(back)) << "not back on the record\n" << output();
    const auto as_first = [&](const screen_image& s) { return changed_on_page(s, first) < 50; };
    const screen_image settled = display().grab_until(as_first, 5000);
    test_support::keep_screen(settled, "roster_record_settled.png");
    EXPECT_TRUE(as_first(settled)) << changed_on_page(settled, first) << " pixels changed on the record";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << output();
}

// LOGISTIX's power page lists the carrier's channels, their consumers beside
// the bars, and a click on a bar lowers its channel.
TEST_F(TacticalScreen, TheMenuBarOpensLogistixWhosePowerPageLowersAChannel) {
    ASSERT_NO_FATAL_FAILURE(commander_to_commlink());
    const screen_image opened = open_entry(1, logistix_on_screen);
    test_support::keep_screen(opened, "logistix_opened.png");
    ASSERT_TRUE(logistix_shown(opened)) << "LOGISTIX\n" << output();

    // The nine figures' grey labels, and the consumers' grey names down the
    // bars' column, one row per channel.
    const screen_rect figures{30, 95, 200, 160};
    const screen_rect consumers{320, 70, 170, 120};
    const auto power_shown = [&](const screen_image& s) {
        return coloured(s, figures, 0xaaaaaa) > 200 && coloured(s, consumers, 0xaaaaaa) > 200;
    };
    const screen_image before = act_until([&] { click_at(420, 708); }, power_shown, 10000);  // POWER
    test_support::keep_screen(before, "carrier_power.png");
    ASSERT_TRUE(power_shown(before)) << "the power page's channels";
    // The minerals' names and uses keep their columns: "PLUTONIUM" ends
    // before its use "(SHIELD)" begins at x 100.
    const int plutonium_y = 357;
    const screen_rect name{30, plutonium_y, 60, 14}, gap{94, plutonium_y, 6, 14}, use{100, plutonium_y, 50, 14};
    ASSERT_NO_FATAL_FAILURE(expect_texts_apart(name, gap, use, 30, "PLUTONIUM and its use"));
    // The allocations show whole beside their gauges: the tens of the first
    // five channels' (75 allocated in all, 5 of them to the sixth) stand
    // left of x 604, where a gauge reaching into the allocation's cell at
    // x 575 would wipe them ("20" read "0").
    const screen_rect tens{586, 72, 18, 17 * 5};
    const int green_tens = test_support::count_pixels(before, on_screen(tens), [](int red, int green, int blue) {
        return green > 170 && red < green - 60 && blue < green - 60;
    });
    EXPECT_GT(green_tens, 10) << "the allocations' first digits are hidden";
    // The first consumer's allocation drops with a click on its bar's left end.
    const screen_rect allocation{575, 72, 40, 18};
    const auto changed = [&](const screen_image& s) { return s.differing_pixels(before, on_screen(allocation)) > 5; };
    const screen_image lowered = act_until([&] { click_at(515, 77); }, changed, 10000);
    EXPECT_TRUE(changed(lowered)) << "the allocation";
    // The page's texts stand on it, those redrawn with the lowered channel
    // among them: the first consumer's name, a mineral.
    const struct {
        const char* what;
        screen_rect first;  // its first characters
    } texts[] = {{"the first consumer's name", {320, 76, 28, 10}}, {"the first mineral", {30, 342, 28, 10}}};
    for (const auto& t : texts) EXPECT_FALSE(on_a_box(lowered, on_screen(t.first))) << t.what << " stands on a black box";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << output();
}

// LOGISTIX's cargo page aboard a new commander's carrier: each bay's free
// space in the colour of its share. The career's starting stores fit their
// bays, so the weapon bay's figure reads as the cargo bays' do (about half
// free, yellow), never red as a bay holding more than it can. The cargo
// pod's row follows the bays above the page's tabs, not under POWER.
TEST_F(TacticalScreen, LogistixsCargoPageShowsTheStartingStoresWithinTheirBays) {
    ASSERT_NO_FATAL_FAILURE(commander_to_commlink());
    ASSERT_TRUE(logistix_shown(open_entry(1, logistix_on_screen))) << "LOGISTIX\n" << output();

    // The figures, right-aligned at x 590 on rows from y 490: cargo bay 1,
    // cargo bay 2, the weapon bay and the pod, four rows closed up from 75
    // apart so that the last ends 20 above the tabs at y 686. Yellow (half
    // free or more), red (less) and green (all free) in the page's text
    // blend, strong in red and green, in red alone or in green alone.
    constexpr int kTabsTop = 686, kRowStep = (kTabsTop - 20 - 490) / 3;
    const auto figure = [&](int row) { return on_screen({540, 490 + kRowStep * row, 55, 18}); };
    const auto yellow = [&](const screen_image& s, int row) {
        return test_support::count_pixels(s, figure(row), [](int red, int green, int blue) {
            return red > 180 && green > 180 && blue < red - 60;
        });
    };
    const auto red = [&](const screen_image& s, int row) {
        return test_support::count_pixels(s, figure(row), [](int r, int g, int b) { return r > 120 && g < 80 && b < 80; });
    };
    // A figure's ink, in any of its colours, is bright and less blue than
    // red or green: the page is blue, and green ink drawn on it keeps some.
    const auto figure_text = [&](const screen_image& s, screen_rect r) {
        return test_support::count_pixels(s, r, [](int r, int g, int b) { return std::max({r, g, b}) > 150 && b < std::max(r, g); });
    };
    const auto bays_shown = [&](const screen_image& s) { return yellow(s, 0) > 10 && yellow(s, 1) > 10; };
    const screen_image cargo = act_until([&] { click_at(287, 708); }, bays_shown, 10000);  // CARGO
    test_support::keep_screen(cargo, "carrier_cargo.png");
    ASSERT_TRUE(bays_shown(cargo)) << "the cargo bays' figures: " << yellow(cargo, 0) << ", " << yellow(cargo, 1) << "\n"
                                   << output();
    EXPECT_EQ(red(cargo, 2), 0) << "the weapon bay shows more stores than it holds";
    // Each bay's four-digit yellow figure shows whole: its first digit
    // stands in the figure's cell from x 550, which the gauge at x 452
    // leaves alone ("2840", not "840").
    for (int row = 0; row < 3; ++row) {
        const int first_digit = test_support::count_pixels(cargo, on_screen({550, 490 + kRowStep * row, 20, 18}),
                                                           [](int r, int g, int b) { return r > 180 && g > 180 && b < r - 60; });
        EXPECT_GT(first_digit, 5) << "row " << row << ": the figure's first digit is hidden";
    }
    EXPECT_GT(yellow(cargo, 2), 10) << "the weapon bay's figure";
    // Its list names the category's items from x 64, on rows 15 apart from y 150.
    EXPECT_GE(distinct_name_ends(cargo, on_screen({64, 150, 180, 15}), 21), 4u) << "the stores are unnamed";
    EXPECT_EQ(boxed_rows(cargo, on_screen({64, 152, 40, 10}), 21, area.x + 230), 0) << "the stores' names stand on black boxes";
    // Nor does the first bay's label (x 340) or figure (right-aligned at
    // x 590), redrawn in place after every move. The rows below lie over the
    // flight's cockpit, whose blur changes from run to run, and are left out.
    EXPECT_FALSE(on_a_box(cargo, on_screen({340, 492, 40, 10}))) << "the first bay's label on a box";
    EXPECT_FALSE(on_a_box(cargo, on_screen({552, 492, 36, 10}))) << "the first bay's figure on a box";
    EXPECT_GT(figure_text(cargo, figure(3)), 10) << "the empty pod's figure above the tabs";
    EXPECT_EQ(figure_text(cargo, on_screen({540, kTabsTop, 55, 731 - kTabsTop})), 0) << "a row among the tabs";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << output();
}

// LOGISTIX's systems page: the group panel slides in at (72, 205), left of
// the engineer list, whose column starts at x 330. Its CARRIER column slides
// in the carrier's four decks, the row's right arrow beside them.
TEST_F(TacticalScreen, LogistixsGroupPanelStaysLeftOfTheEngineerListAndOpensTheDecks) {
    ASSERT_NO_FATAL_FAILURE(commander_to_commlink());
    ASSERT_TRUE(logistix_shown(open_entry(1, logistix_on_screen))) << "LOGISTIX\n" << output();
    const int panel_y = 205, h = test_support::kDemoStripHeight;
    const screen_rect engineers{330, panel_y, 280, h};  // to the system list at x 620
    // The panel slides in from its right end: its first column, the last to
    // come, shows it whole.
    const screen_rect first_column{74, panel_y + 2, 40, h - 4};
    const auto panel_shown = [&](const screen_image& s) {
        return coloured(s, first_column, test_support::kDemoStripColour) > 40 * (h - 4) / 2;
    };
    // SYSTEMS, clicked again should the page have missed it.
    const screen_image panel = act_until([&] { click_at(150, 708); }, panel_shown, 20000);
    test_support::keep_screen(panel, "logistix_group_panel.png");
    ASSERT_TRUE(panel_shown(panel)) << "the group panel";
    EXPECT_EQ(coloured(display().grab(), engineers, test_support::kDemoStripColour), 0)
        << "the group panel reaches under the engineer list";

    // The decks from x 73, 2 pixels apart; the arrow (lit or not) after the
    // row, its light frame and sign brighter than the page behind it.
    const int deck_w = test_support::kDemoDeckButtonWidth, row_w = 4 * (deck_w + 2);
    const screen_rect decks{73, panel_y + 2, row_w - 2, h - 4};
    const screen_rect arrow{72 + row_w, panel_y, 16, h};
    const auto arrow_pixels = [&](const screen_image& s) {
        return test_support::count_pixels(s, on_screen(arrow), [](int r, int g, int b) { return std::min({r, g, b}) > 100; });
    };
    const auto decks_shown = [&](const screen_image& s) {
        return coloured(s, decks, test_support::kDemoPageFrame) > decks.width * decks.height / 2 &&
               coloured(s, decks, test_support::kDemoStripColour) == 0 && arrow_pixels(s) > 40;
    };
    const screen_image row = act_until([&] { click_at(72 + kDemoGroupColumn / 2, panel_y + h / 2); }, decks_shown, 15000);
    test_support::keep_screen(row, "logistix_deck_row.png");
    EXPECT_GT(coloured(row, decks, test_support::kDemoPageFrame), decks.width * decks.height / 2) << "the deck row";
    EXPECT_GT(arrow_pixels(row), 40) << "the deck row's arrow";

    EXPECT_EQ(run.game->stop(SIGTERM), 0) << output();
}

// TACTICAL's loadout strip: FC slides the fighters' row in, which replaces
// the five kinds across the whole strip. Beside the row's arrow and craft
// buttons the strip is empty (the new row's own black), the kinds gone.
TEST_F(TacticalScreen, TheFightersRowReplacesTheFiveKindsOnTheLoadoutStrip) {
    ASSERT_NO_FATAL_FAILURE(commander_to_commlink());
    const screen_rect tabs{52, 429, 223, 31};
    const auto tabs_shown = [&](const screen_image& s) { return coloured(s, tabs, test_support::kDemoPageFrame) > 223 * 31 / 3; };
    ASSERT_TRUE(tabs_shown(open_entry(2, tabs_shown))) << "TACTICAL\n" << output();  // TACTICAL

    const int strip_x = 78, strip_y = 23, w = test_support::kDemoStripWidth, h = test_support::kDemoStripHeight;
    const screen_rect strip{strip_x, strip_y, w, h};
    const auto kinds_shown = [&](const screen_image& s) {
        return coloured(s, strip, test_support::kDemoStripColour) > w * h / 2;
    };
    const screen_image kinds = act_until([&] { click_at(192, 444); }, kinds_shown, 15000);  // LOAD
    ASSERT_TRUE(kinds_shown(kinds)) << "the five kinds";

    // The row: the back arrow and the craft buttons (up to four, 24 wide)
    // centred as the whole row of sixteen would be, the rest of the strip empty.
    const int arrow_x = strip_x + (w - 16 - 16 * test_support::kDemoCraftButtonWidth) / 2;
    const screen_rect row{arrow_x, strip_y, 16 + test_support::kDemoCraftButtonWidth, h};
    const screen_rect left{strip_x, strip_y, arrow_x - strip_x, h};
    const int right_x = arrow_x + 16 + 4 * test_support::kDemoCraftButtonWidth;
    const screen_rect right{right_x, strip_y, strip_x + w - right_x, h};
    const auto kind_pixels = [&](const screen_image& s) {
        return coloured(s, left, test_support::kDemoStripColour) + coloured(s, right, test_support::kDemoStripColour);
    };
    const auto row_shown = [&](const screen_image& s) {
        return coloured(s, row, test_support::kDemoPageFrame) > 40 && kind_pixels(s) == 0;
    };
    const int fc_x = strip_x + 2 * w / 5 + w / 10;
    const screen_image fighters = act_until([&] { click_at(fc_x, strip_y + h / 2); }, row_shown, 15000);
    test_support::keep_screen(fighters, "tactical_fighters_row.png");
    ASSERT_GT(coloured(fighters, row, test_support::kDemoPageFrame), 40) << "the fighters' row";
    EXPECT_EQ(kind_pixels(fighters), 0) << "the five kinds still show beside the fighters' row";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << output();
}


// Docked, the carrier trades at the place it is docked at. A new
// commander's carrier comes to rest short of Earth's station's dock, the craft
// ahead: "/" targets it, Ctrl+D docks there (the approach, then LOGISTIX),
// and the menu bar, which offers TRADCOM only while docked, opens TRADCOM;
// customs take the career's contraband first. Its information page names the
// station with its figures, the security line, the page's last, among them.
using TradcomScreen = TacticalScreen;

TEST_F(TradcomScreen, DockedAtEarthsStationTradcomShowsThePlace) {
    ASSERT_TRUE(run.start(TALVOR_PATH)) << run.failure;
    area = run.area;
    const auto tabs_shown = [&](const screen_image& s, screen_rect tabs) {
        return test_support::count_pixels(s, on_screen(tabs), [](int red, int green, int blue) {
                   return green > red + 40 && green > blue + 10;
               }) > tabs.width * tabs.height / 4;
    };
    const auto logistix = [&](const screen_image& s) { return tabs_shown(s, {84, 686, 406, 46}); };
    // Asked again should a slow frame have missed a key; the approach takes
    // its time on a busy machine.
    screen_image docked;
    for (int i = 0; i < 5 && !logistix(docked); ++i) {
        display().press("slash");
        display().press("ctrl+d");
        docked = display().grab_until(logistix, 60000);
    }
    test_support::keep_screen(docked, "station_docked.png");
    ASSERT_TRUE(logistix(docked)) << "not docked at Earth's station\n" << output();

    const test_support::DemoComputerTab &trade = test_support::kDemoTradcomTabs[0],
                                        &info = test_support::kDemoTradcomTabs[1];
    const screen_rect tradcom_tabs{trade.x1, trade.y1, info.x2 - trade.x1, trade.y2 - trade.y1};
    // The customs' box (360 x 200 about (320, 220)) with its button.
    const screen_rect customs{160, 150, 300, 30};
    const auto opened = [&](const screen_image& s) {
        return tabs_shown(s, tradcom_tabs) || s.green_text_pixels(on_screen(customs)) > 50;
    };
    screen_image tradcom = open_entry(3, opened);
    test_support::keep_screen(tradcom, "station_tradcom.png");
    if (!tabs_shown(tradcom, tradcom_tabs) && tradcom.green_text_pixels(on_screen(customs)) > 50)
        tradcom = act_until([&] { click_at(140 + 180 + 40, 120 + 150 + 15); },
                            [&](const screen_image& s) { return tabs_shown(s, tradcom_tabs); }, 10000);
    ASSERT_TRUE(tabs_shown(tradcom, tradcom_tabs)) << "no TRADCOM in the docked carrier's menu bar\n" << output();
    // The trade page lists its category's items by name from x 55, on rows
    // 15 apart from y 110.
    const auto listed = [&](const screen_image& s) { return distinct_name_ends(s, on_screen({55, 110, 200, 15}), 15) >= 4; };
    const screen_image list = display().grab_until(listed, 10000);
    test_support::keep_screen(list, "station_tradcom_list.png");
    EXPECT_TRUE(listed(list)) << "the list's items are unnamed, or no list shows: "
                              << distinct_name_ends(list, on_screen({55, 110, 200, 15}), 15) << " lengths";
    EXPECT_EQ(boxed_rows(list, on_screen({55, 113, 40, 10}), 12, area.x + 225), 0) << "the list's names stand on black boxes";
    // Nor do the page's other texts: the headings, the bays' labels and
    // figures, redrawn after every trade, and the finances line.
    struct page_text {
        const char* what;
        screen_rect first;  // its first characters
    };
    const page_text texts[] = {
        {"DESCRIPTION", {55, 88, 40, 10}},          {"CARGO BAY 1", {35, 352, 28, 10}},
        {"CARGO BAY 2", {175, 352, 28, 10}},        {"WEAPON BAY 1", {35, 377, 28, 10}},
        {"CARGO BAY 1's figure", {125, 352, 24, 10}}, {"the finances", {195, 512, 40, 10}},
    };
    for (const page_text& t : texts) EXPECT_FALSE(on_a_box(list, on_screen(t.first))) << t.what << " stands on a black box";
    // The ship's condition line at the foot of the page stands on it too.
    EXPECT_FALSE(on_a_box(list, on_screen({676, 702, 40, 10}))) << "the condition line stands on a black box";
    // "WEAPON BAY 1:" (y 375 from x 35, 7 pixels a character) keeps its
    // colon, and its figure stands clear of it: the label's grey ink ends in
    // the colon's cell, a space before the figure's coloured ink begins.
    const auto bay_line = on_screen({35, 375, 140, 14});
    int label_end = -1, figure_start = -1;
    for (int x = bay_line.x; x < bay_line.x + bay_line.width; ++x)
        for (int y = bay_line.y; y < bay_line.y + bay_line.height; ++y) {
            const uint32_t c = list.at(x, y);
            const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
            const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
            if (lo > 110 && hi - lo < 45 && figure_start < 0) label_end = x - area.x;  // grey, tinted by the page
            if (hi > 150 && hi - lo > 80 && figure_start < 0) figure_start = x - area.x;
        }
    EXPECT_GE(label_end, 35 + 12 * 7 + 2) << "the weapon bay's label is cut before its colon";
    EXPECT_GE(figure_start - label_end, 4) << "the weapon bay's figure runs into its label at x " << figure_start;
    // Over the list the lit button of its category, a commander of the
    // MILITARY caste starting on category 2: the button LOGISTIX shows for
    // the same items, not the next category's.
    // The label's white ink is compared: the page tints the button's fill.
    const std::vector<uint32_t> button = test_support::demo_category_button(2, true);
    const screen_rect at = on_screen({230, 40, test_support::kDemoCategoryButtonWidth, test_support::kDemoCategoryButtonHeight});
    const auto ink = [](uint32_t c) { return std::min({int(c >> 16 & 0xff), int(c >> 8 & 0xff), int(c & 0xff)}) > 170; };
    int label = 0, differing = 0;
    for (int y = 0; y < at.height; ++y)
        for (int x = 0; x < at.width; ++x) {
            const bool drawn = ink(button[size_t(y) * at.width + x]);
            label += drawn;
            differing += drawn != ink(list.at(at.x + x, at.y + y));
        }
    ASSERT_GT(label, 30) << "the demo's button has no label";
    EXPECT_LT(differing, label / 4) << "another category's button: " << differing << " of " << label << " label pixels differ";
    // The second column's values end at x 610, on lines 20 apart from y 90:
    // the place, its tech level, class, inflation and security.
    const auto value_ink = [&](const screen_image& s, int line, int from_x) {
        return text_pixels(s, {from_x, 90 + 20 * line, 612 - from_x, 16});
    };
    // The INFO tab; the page's title "INFORMATION" reaches right of where
    // the trade page's "TRADCOM" ends.
    const auto information = [&](const screen_image& s) { return s.green_text_pixels(on_screen({830, 440, 60, 30})) > 20; };
    const screen_image page = act_until([&] { click_at((info.x1 + info.x2) / 2, (info.y1 + info.y2) / 2); },
                                        information, 10000);
    test_support::keep_screen(page, "station_information.png");
    ASSERT_TRUE(information(page)) << "no information page";
    EXPECT_GT(value_ink(page, 0, 500), 60) << "the place docked at is not named";
    EXPECT_GT(value_ink(page, 3, 580), 10) << "the inflation line's value is missing";
    EXPECT_GT(value_ink(page, 4, 556), 30) << "the security line's value is missing";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << output();
}
}  // namespace
