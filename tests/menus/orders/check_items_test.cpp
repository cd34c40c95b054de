// The tick-list helpers: only check items change, whatever else the menu holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_panel.h"
#include "tests/menus/menu_fixture.h"

namespace {

// Holds one panel with every kind of line the tick helpers meet, so that each test can compare all
// the marks after a call.
class CheckItems : public MenuTest {
protected:
    menu_panel* panel = nullptr;
    void SetUp() override {
        MenuTest::SetUp();
        panel = new menu_panel(kMenuStyleGame);
        // The first part is the title and each "-" a separator. A "~" makes a check item that
        // starts clear, a "*" one that starts ticked, and "plain" has neither. The choosable
        // positions are therefore a=1, b=2, plain=3 and c=4.
        panel->show(nullptr, "Ticks|-|a~|b*|plain|-|c~", 0, 0, false);
    }
    void TearDown() override {
        menu_panel_delete(panel);
        MenuTest::TearDown();
    }
    // The check marks of the choosable items, in order.
    std::vector<bool> marks() {
        std::vector<bool> out;
        // Positions start at 1 and skip the title and separators; the null past the last one ends
        // the loop.
        for (int i = 1; menu_item* item = panel->choosable_at(i); ++i) out.push_back(item->checked);
        return out;
    }
    menu_item& title() { return panel->items.front(); }
};

TEST_F(CheckItems, SetAllMarksOnlyCheckItems) {
    ASSERT_EQ(marks(), (std::vector<bool>{false, true, false, false}));
    panel->set_all_checks(true);
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false, true}));
    EXPECT_FALSE(title().checked);
    for (const menu_item& item : panel->items) {
        if (item.kind == menu_item_separator) {
            EXPECT_FALSE(item.checked);
        }
    }
    panel->set_all_checks(false);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false, false}));
    // An item that was only ticked, never checkable, is no check item once cleared.
    panel->set_all_checks(true);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false, true}));
}

TEST_F(CheckItems, ToggleFlipsTheSelectedCheckItemOnly) {
    // With nothing selected the toggle must return without touching an item.
    panel->selected = nullptr;
    panel->toggle_check();
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, false}));
    panel->selected = panel->choosable_at(1);
    panel->toggle_check();
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false, false}));
    // b starts ticked, so three toggles leave it clear, while a keeps the tick it got above.
    panel->selected = panel->choosable_at(2);
    panel->toggle_check();
    panel->toggle_check();
    panel->toggle_check();
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false, false}));
    panel->selected = panel->choosable_at(3);  // a plain item
    panel->toggle_check();
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false, false}));
}

}  // namespace
