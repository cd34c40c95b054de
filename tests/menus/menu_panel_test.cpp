/*
 * Follows a menu panel from its text to the choice it reports: splitting and marking the pieces,
 * layout, scrolling, mouse and keyboard input, submenus and drawing. open_menu shows a panel and
 * hooks up record_choice, which logs each choice and keeps the panel open, so a test can go on
 * using it. Input goes through the fixture's frame and click or straight into mouse and key.
 * Panels shown here join the global chain, which the fixture frees by closing all menus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_panel.h"
#include "menus/menu_text.h"
#include "shell/game_clocks.h"
#include "tests/menus/menu_fixture.h"

namespace {

// A bar parts the pieces, a lone "-" is a separator line and a closing @ marks an item that opens
// a submenu.
const char* const kCraftOrders =
    "Command Craft Orders|-|Resume Waypoints|Fly To@|Jump At@|Escort@|Defend@|Attack@|Tow@|-|Search and "
    "Destroy|Patrol|Minelay|Minesweep|Halt";

int32_t g_result = 0;
std::vector<std::pair<menu_panel*, int>> g_choices;

// Returning the panel means "stay open"; null would mean that it is gone.
menu_panel* record_choice(menu_panel* panel, int choice) {
    g_choices.push_back({panel, choice});
    return panel;
}

// The chain owns the panel once it is shown: it becomes the root or, with a menu already open, the
// submenu of the current one. Close the chain first if a test needs a fresh root.
menu_panel* open_menu(const char* text, bool sort = false, int x = 100, int y = 300) {
    auto* panel = new menu_panel(kMenuStyleGame);
    panel->show(&g_result, text, x, y, sort);
    panel->callback = record_choice;
    return panel;
}

class MenuPanel : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        g_choices.clear();
        g_result = 0;
    }
};

}  // namespace

TEST_F(MenuPanel, TheCraftOrdersTextGivesItsTitleAndTwelveItems) {
    menu_panel* p = open_menu(kCraftOrders);
    // One title, two separators and twelve items. Separators take an index but no number: "Search
    // and Destroy" is items[10] and yet choice 8.
    ASSERT_EQ(p->count, 15);
    EXPECT_EQ(p->items[0].kind, menu_item_title);
    EXPECT_EQ(p->items[0].text, "COMMAND CRAFT ORDERS");
    EXPECT_EQ(p->items[1].kind, menu_item_separator);
    EXPECT_EQ(p->items[9].kind, menu_item_separator);
    const std::vector<std::string> names = {"RESUME WAYPOINTS", "FLY TO", "JUMP AT", "ESCORT", "DEFEND", "ATTACK",
                                            "TOW", "SEARCH AND DESTROY", "PATROL", "MINELAY", "MINESWEEP", "HALT"};
    for (int n = 1; n <= 12; ++n) {
        const menu_item* item = p->choosable_at(n);
        ASSERT_NE(item, nullptr) << n;
        EXPECT_EQ(item->number, n);
        EXPECT_EQ(item->text, names[n - 1]);
        EXPECT_EQ(item->submenu_mark, n >= 2 && n <= 7) << n;
    }
    EXPECT_EQ(p->selected, p->choosable_at(1));
}

// The first piece that is not a separator becomes the title, even behind a leading "-". Only a
// piece that is nothing but "-" separates, so the hyphens of "Air-to-air" stay text.
TEST_F(MenuPanel, PiecesMakeTitlesSeparatorsAndItems) {
    struct Case {
        const char* text;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {"Word|-|Other", {menu_item_title, menu_item_separator, menu_item_choice}},
        {"-|Title|Item", {menu_item_separator, menu_item_title, menu_item_choice}},
        {"Alone", {menu_item_title}},
        {"Title|Air-to-air", {menu_item_title, menu_item_choice}},
    };
    for (const Case& c : cases) {
        menus_close_all();
        menu_panel* p = open_menu(c.text);
        ASSERT_EQ(p->count, int(c.kinds.size())) << c.text;
        for (size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(p->items[i].kind, c.kinds[i]) << c.text << " " << i;
    }
}

TEST_F(MenuPanel, TheAlternativeSeparatorNeverCutsALetter) {
    // 0xDD is the capital Y with acute of the translated texts.
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // The byte cuts only behind the last bar and only with no letter beside it: "12" and "34" are
    // parted, while "K" before it or "mir" after it keeps it as a letter. The literals are split
    // before a digit because a hex escape would otherwise swallow it.
    const Case cases[] = {
        {"Menu|V\xDDSTUP", {"Menu", "V\xDDSTUP"}},
        {"Menu|\xDDmir", {"Menu", "\xDDmir"}},
        {"Menu|K\xDD", {"Menu", "K\xDD"}},
        {"\xDDmir|Menu", {"\xDDmir", "Menu"}},  // before the last "|" it never separates
        {"Menu|1\xDD-\xDD" "2", {"Menu", "1", "-", "2"}},
        {"Menu|12\xDD" "34", {"Menu", "12", "34"}},
    };
    for (const Case& c : cases) EXPECT_EQ(menu_text_pieces(c.text), c.pieces) << c.text;

    menu_panel* p = open_menu("Command|Flug nach V\xDDSTUP@");
    ASSERT_EQ(p->count, 2);
    EXPECT_EQ(p->items[1].text, "FLUG NACH V\xDDSTUP");
    EXPECT_TRUE(p->items[1].submenu_mark);
}

TEST_F(MenuPanel, ItemTextsLoseTheirColourPrefixAndMarks) {
    // Escape, "c" and one byte set the colour, here 4, and vanish from the text. "*" means
    // checked, "~" checkable, a tab starts a new column, and the text ends at "@", so "Keep@ it"
    // leaves KEEP. The literal is split because "c" is itself a hex digit.
    menu_panel* p = open_menu("Legend|\x1b" "c\x04Hostile|Shields*|Cloak~|Keep@ it|Name\tValue~");
    EXPECT_EQ(p->items[1].text, "HOSTILE");
    EXPECT_EQ(p->items[1].colour, 4);
    EXPECT_EQ(p->items[0].colour, kMenuDefaultColour);
    EXPECT_TRUE(p->items[2].checked);
    EXPECT_TRUE(p->items[3].checkable);
    EXPECT_EQ(p->items[4].text, "KEEP");
    ASSERT_EQ(p->items[5].column_count, 2);
    EXPECT_EQ(p->items[5].columns[0], "NAME");  // upper-cased by the layout
    EXPECT_EQ(p->items[5].columns[1], "VALUE");
    EXPECT_TRUE(p->items[5].checkable);

    menus_close_all();
    auto* keep = new menu_panel(kMenuStyleKeepCase);
    keep->show(nullptr, "Mixed Case|Item", 100, 300, false);
    EXPECT_EQ(keep->items[0].text, "Mixed Case");
}

// Numbers inside the texts compare by value, so FC-2 comes before FC-10, which plain character
// order would reverse.
TEST_F(MenuPanel, SortingPutsNumbersInOrderAndAChoiceReportsTheTextsNumber) {
    menu_panel* p = open_menu("Fighters|FC-10|FC-2|FC-1", true);
    EXPECT_EQ(p->items[1].text, "FC-1");
    EXPECT_EQ(p->items[2].text, "FC-2");
    EXPECT_EQ(p->items[3].text, "FC-10");
    click(middle_x(p->items[1]), middle_y(p->items[1]));
    ASSERT_EQ(g_choices.size(), 1u);
    // FC-1 was third in the text but is drawn first: the callback gets 3, so callers need not know
    // about the sorting, while the result variable gets the row, 1.
    EXPECT_EQ(g_choices[0].second, 3);
    EXPECT_EQ(g_result, 1);  // the position written to the result

    menus_close_all();
    g_choices.clear();
    p = open_menu("Menu|One|Two|Three");
    click(middle_x(p->items[3]), middle_y(p->items[3]));
    ASSERT_EQ(g_choices.size(), 1u);
    EXPECT_EQ(g_choices[0].second, 3);
}

TEST_F(MenuPanel, AChoiceFallsOnThePressOncePerPressAndNotOnTheClickThatOpenedIt) {
    menu_panel* p = open_menu("Menu|One|Two");
    const int x = middle_x(p->items[2]), y = middle_y(p->items[2]);
    // The point is on an item, so only the held button keeps these two frames from choosing it.
    // The menu accepts a press once it has seen the button up.
    frame(x, y, 1);  // the button is still down from the click that opened the menu
    frame(x, y, 1);
    EXPECT_TRUE(g_choices.empty());
    frame(x, y, 0);
    frame(x, y, 1);
    frame(x, y, 1);
    ASSERT_EQ(g_choices.size(), 1u);
    EXPECT_EQ(g_choices[0].second, 2);
    // A choice also sets where a following menu opens: level with this panel's bottom and 5 pixels
    // beyond the side the menus open to.
    EXPECT_EQ(menu_next_y, p->bottom);
    EXPECT_EQ(menu_next_x, menu_open_right ? p->right + 5 : p->left - 5);
}

TEST_F(MenuPanel, APressOutsideTheChainIsNotTaken) {
    menu_panel* p = open_menu("Menu|One");
    // Arguments are x, y, buttons now and buttons before. Merely being outside is accepted; false
    // comes back for a new press there, and the caller then closes the chain.
    EXPECT_TRUE(p->mouse(5, 5, 0, 0));
    EXPECT_FALSE(p->mouse(5, 5, 1, 0));
    EXPECT_TRUE(p->mouse(middle_x(p->items[1]), middle_y(p->items[1]), 1, 0));
}

TEST_F(MenuPanel, LayoutBringsTheBottomUpToThePointOnEitherSide) {
    const int L = menu_line_height();
    menu_panel* p = open_menu("Menu|One|Two", false, 100, 300);  // left half: opens right
    EXPECT_TRUE(menu_open_right);
    EXPECT_EQ(p->left, 99);
    // The top lies three lines above y and the panel is three lines plus 2 pixels high, so the
    // bottom ends at 302 whatever the line height.
    EXPECT_EQ(p->bottom, 300 - 3 * L + 3 * L + 2);
    EXPECT_EQ(p->right - p->left, 4 * 6 + menu_scaled(12, 640, 640));  // the widest text, "MENU", and its margin
    EXPECT_EQ(p->items[1].top, p->items[0].bottom);
    menus_close_all();

    p = open_menu("Menu|One|Two", false, 600, 300);  // right half: ends left of x
    EXPECT_FALSE(menu_open_right);
    EXPECT_EQ(p->right, 599);
    menus_close_all();

    // The point is too near the corner for the usual place, so the panel is pushed down to at
    // least 36 and left to at most 634.
    p = open_menu("Menu|One|Two", false, 630, 20);  // kept on screen
    EXPECT_GE(p->top, 2 * (640 * 18 / 640));
    EXPECT_LE(p->right, 640 - 6);

    // Centred: the anchor mark goes, a kept axis stays.
    const int top = p->top;
    // Centres across the screen only and keeps the height. The sum of both edges may miss 640 by
    // one when the width is odd.
    p->center(false, true);
    EXPECT_FALSE(p->anchor_mark);
    EXPECT_EQ(p->top, top);
    EXPECT_NEAR(p->left + p->right, 640, 1);
    EXPECT_EQ(p->items[0].left, p->left + 1);
}

// Sixty targets cannot fit in 480 lines. The title and separator form a fixed head of 2, and the
// other 60 items scroll below it.
TEST_F(MenuPanel, ATallPanelScrollsBelowItsFixedHead) {
    std::string text = "Targets|-";
    for (int i = 1; i <= 60; ++i) text += "|Target " + std::to_string(i);
    menu_panel* p = open_menu(text.c_str(), false, 100, 470);
    ASSERT_TRUE(p->scrolling);
    EXPECT_LE(p->bottom - p->top, 480);
    EXPECT_LT(p->first_hidden, 62);
    p->draw();
    EXPECT_EQ(p->head_count, 2);  // title and separator stay
    EXPECT_EQ(p->scroll_count, 60);
    EXPECT_GT(p->visible_count, 0);
    EXPECT_LT(p->visible_count, 60);

    // The down arrow scrolls the items below the head, never the head.
    const int title_top = p->items[0].top, first_top = p->items[2].top;
    const int L = menu_line_height();
    // One pixel inside the lower end of the scroll bar, which is the down arrow. The first frame
    // has the button up so that the second is a new press.
    frame(p->bar_left + 1, p->down_bottom - 1, 0);
    frame(p->bar_left + 1, p->down_bottom - 1, 1);
    EXPECT_EQ(p->scroll_offset, L);
    EXPECT_EQ(p->items[2].top, first_top - L);
    EXPECT_EQ(p->items[0].top, title_top);
    EXPECT_TRUE(g_choices.empty());  // a press on the bar chooses nothing
}

TEST_F(MenuPanel, AHundredItemsScrollBeforeTheLayout) {
    auto* p = new menu_panel(kMenuStyleGame);
    for (int i = 0; i < 100; ++i) p->add_item(menu_item_choice, "x", i + 1, false);
    EXPECT_TRUE(p->scrolling);
    EXPECT_EQ(p->capacity, 100);
    // selected points into the items array, so it has to be aimed at the new storage whenever the
    // array grows.
    EXPECT_EQ(p->selected, &p->items[0]);  // the selection followed the grown array
}

TEST_F(MenuPanel, AHeldScrollArrowFiresAtThePressThenAfter500AndEvery50Ms) {
    std::string text = "Targets|-";
    for (int i = 1; i <= 60; ++i) text += "|T" + std::to_string(i);
    menu_panel* p = open_menu(text.c_str(), false, 100, 470);
    p->draw();
    const int L = menu_line_height();
    const int x = p->bar_left + 1, y = p->down_bottom - 1;
    std::vector<int> fired;
    frame_ms = 10;
    frame(x, y, 0);
    // Each frame adds 10 ms of holding. The press itself scrolls, the repeat starts at 500 and
    // then comes every 50, so 600 ms give four steps and an offset of 4 lines.
    for (int t = 0; t <= 600; t += 10) {
        const int before = p->scroll_offset;
        frame(x, y, 1);
        if (p->scroll_offset != before) fired.push_back(t);
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 500, 550, 600}));
    EXPECT_EQ(p->scroll_offset, 4 * L);
    // The frame time is a global clock and would otherwise run on in later tests.
    frame_ms = 0;
}

TEST_F(MenuPanel, ASubmenuCollapsesItsParentAndPressingTheStripClosesIt) {
    static menu_panel* parent_panel = nullptr;
    menu_panel* p = open_menu("Orders|Attack@|Halt");
    parent_panel = p;
    p->callback = [](menu_panel* panel, int choice) -> menu_panel* {
        // menu_next_x and menu_next_y were set by this very choice, so the submenu opens beside
        // its parent.
        if (choice == 1) panel->submenu = open_menu("Targets|Alpha|Beta", false, menu_next_x, menu_next_y);
        return panel;
    };
    click(middle_x(p->items[1]), middle_y(p->items[1]));
    ASSERT_NE(p->submenu, nullptr);
    EXPECT_EQ(menu_current, p->submenu);
    // The button is still down, so a point outside does not close the chain. The frame does draw
    // it, and that is when the parent shrinks to its strip.
    frame(0, 0, 1);  // held: nothing happens
    EXPECT_TRUE(p->collapsed);
    menu_panel* sub = p->submenu;
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->bottom, p->strip_bottom);
    EXPECT_GE(sub->left, p->strip_right + 8);  // opened to the right, beside the strip
    EXPECT_EQ(sub->parent, p);

    frame((p->strip_left + p->strip_right) / 2, (p->strip_top + p->strip_bottom) / 2, 0);
    frame((p->strip_left + p->strip_right) / 2, (p->strip_top + p->strip_bottom) / 2, 1);
    // Pressing the strip frees the submenu, so sub is not used any more; the parent unfolds and is
    // current again.
    EXPECT_EQ(p->submenu, nullptr);
    EXPECT_FALSE(p->collapsed);
    EXPECT_EQ(menu_current, parent_panel);
}

TEST_F(MenuPanel, ASubmenuWithoutRoomBesideTheStripGoesAboveIt) {
    menu_panel* p = open_menu("Orders|Attack@", false, 30, 300);
    // The layout picks the direction from x, and 30 lies in the left half, so it would choose
    // right. The flag is forced back after every step that lays out a panel.
    menu_open_right = false;  // opening left from near the left edge
    p->layout(30, 300, 479);
    menu_open_right = false;
    p->submenu = open_menu("Targets|Alpha", false, 20, 300);
    menu_open_right = false;
    p->draw();
    const menu_panel* sub = p->submenu;
    // Left of a strip this near the edge there is no room, so the submenu goes above it and still
    // stays on screen.
    EXPECT_LT(sub->bottom, p->strip_top);
    EXPECT_GE(sub->left, 3);
}

TEST_F(MenuPanel, KeysMoveTheSelectionAndEnterChoosesAPlainItem) {
    menu_panel* p = open_menu("Settings|Sound~|Music*|Apply");
    // Keys are refused until the panel's keyboard flag is set, even though an item is already
    // selected.
    EXPECT_FALSE(p->key(80));  // the keyboard is off
    p->keyboard = true;
    EXPECT_EQ(p->selected, p->choosable_at(1));
    EXPECT_TRUE(p->key(72));  // up from the first wraps to the last
    EXPECT_EQ(p->selected, p->choosable_at(3));
    EXPECT_TRUE(p->key(80));
    EXPECT_EQ(p->selected, p->choosable_at(1));
    EXPECT_TRUE(p->key(57));  // Space toggles through the callback
    ASSERT_EQ(g_choices.size(), 1u);
    EXPECT_EQ(g_choices[0].second, 1);
    // Sound is still selected, but Enter passes over check items: it takes Apply, choice 3, and
    // writes that to the result. Space before it acted on the selected item itself.
    EXPECT_TRUE(p->key(28));  // Enter on a check item chooses the first plain item
    ASSERT_EQ(g_choices.size(), 2u);
    EXPECT_EQ(g_choices[1].second, 3);
    EXPECT_EQ(g_result, 3);
    EXPECT_FALSE(p->key(30));
}

TEST_F(MenuPanel, ClosingTheChainFreesEveryPanelAndLeavesNothingCurrent) {
    menu_panel* root = open_menu("A|One@");
    // Each open_menu hangs its panel under the current one, so three calls make a chain of three.
    menu_panel* sub = open_menu("B|Two@");
    menu_panel* leaf = open_menu("C|Three");
    EXPECT_EQ(root->submenu, sub);
    EXPECT_EQ(sub->submenu, leaf);
    EXPECT_EQ(leaf->parent, sub);
    EXPECT_EQ(menu_current, leaf);
    // Deleting the last panel must clear its parent's submenu and make the parent current, or both
    // would point at freed memory.
    menu_panel_delete(leaf);
    EXPECT_EQ(menu_current, sub);
    EXPECT_EQ(sub->submenu, nullptr);
    menus_close_all();
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(menu_current, nullptr);
}

TEST_F(MenuPanel, TextsDrawEvenWhileTextsAreSwitchedOff) {
    menu_panel* p = open_menu("Menu|One");
    // Drawing has to get past this switch and leave it as found, so the value is checked again
    // after the draw.
    diag_disable_font_display = 1;
    p->draw();
    EXPECT_EQ(diag_disable_font_display, 1);
    diag_disable_font_display = 0;
    std::vector<std::string> drawn;
    // Every text is recorded twice, shadow first, so the odd entries are the texts themselves.
    for (size_t i = 1; i < gfx.texts.size(); i += 2) drawn.push_back(gfx.texts[i].text);  // each after its shadow
    EXPECT_EQ(drawn, (std::vector<std::string>{"MENU", "ONE"}));
    ASSERT_FALSE(gfx.texts.empty());
    const int text_x = p->items[0].left + (menu_open_right ? 6 : 12);
    EXPECT_EQ(gfx.texts[1].x, text_x);
    EXPECT_GE(gfx.flushes, 1);
}
