/*
 * Tests menus written as callback functions together with the pump that runs them. A menu function
 * called with no panel builds its menu; called with a panel and a choice it acts, then returns the
 * panel that stays or null once the chain is closed. Two sample menus, orders and targets, record
 * their effects in file globals, and pumped_frame feeds mouse states through the chain and
 * menus_update. The later MenuKey tests replace the display query and the menu opener with seams,
 * to see which context menu the key picks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_functions.h"
#include "menus/seams.h"
#include "shell/input/flight_modes.h"
#include "shell/window_proc.h"
#include "tests/menus/menu_fixture.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

// Two menus as the game writes them: orders with an optional item, and the
// targets submenu that carries the order out and closes the chain.
int32_t g_orders_result = 0, g_targets_result = 0;
// Maps a position in the orders menu to an order code. It is filled while the text is built, so
// text and codes agree only if both come from the same build.
menu_codes g_order_codes;
bool g_attack_offered = true;
int g_chosen_target = 0;
bool g_halted = false;

enum { kOrderAttack = 1, kOrderHalt = 2 };

// Any choice ends the whole chain. menus_close_all frees the panel passed in, so null is returned
// and the panel is not touched again.
menu_panel* menu_test_targets(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_test_targets, &g_targets_result, "Targets|-|Alpha|Beta");
    g_chosen_target = choice;
    menus_close_all();
    return nullptr;
}

menu_panel* menu_test_orders(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = "Orders|-";
        // Codes left from an earlier build would come first and shift every position.
        g_order_codes.clear();
        if (g_attack_offered) g_order_codes.add(text, "Attack@", kOrderAttack);
        g_order_codes.add(text, "Halt", kOrderHalt);
        return menu_build(menu_test_orders, &g_orders_result, text.c_str());
    }
    // The code and not the number decides: with Attack offered, choice 2 is Halt; without it,
    // choice 1 is. A position without a code ends in the default branch and leaves the menu open.
    switch (g_order_codes.code_at(choice)) {
        case kOrderAttack: return menu_open_submenu(panel, menu_test_targets);
        case kOrderHalt:
            g_halted = true;
            menus_close_all();
            return nullptr;
        default: return panel;
    }
}

// A frame as the programs run it: the hot zones hand the press to the chain
// (a press outside closes it), then the pump.
class MenuFunctions : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        g_attack_offered = true;
        g_chosen_target = 0;
        g_halted = false;
        // A point well inside the screen, with the button up, so that no test starts with a press
        // pending.
        mouse_x = 100;
        mouse_y = 300;
        mouse_buttons = 0;
    }
    void TearDown() override {
        mouse_x = mouse_y = 0;
        mouse_buttons = 0;
        MenuTest::TearDown();
    }
    // The chain sees the press before menus_update runs, as a press outside must close the menu
    // before the pump can act on it. previous_ is written last: a press counts as new only when
    // the frame before had the button up.
    void pumped_frame(int x, int y, unsigned buttons) {
        mouse_x = x;
        mouse_y = y;
        mouse_buttons = buttons;
        if (menu_root && !menu_root->mouse(x, y, buttons, previous_)) menus_close_all();
        menus_update();
        previous_ = buttons;
    }
    // The frame with the button up comes first because the button may still be down from the last
    // click. The item is read again for the second frame, so it must still exist then.
    void pumped_click(const menu_item& item) {
        pumped_frame(middle_x(item), middle_y(item), 0);
        pumped_frame(middle_x(item), middle_y(item), 1);
    }
};

}  // namespace

TEST_F(MenuFunctions, AChoiceOpensASubmenuBesideTheStripAndTheSubmenusChoiceClosesTheChain) {
    menu_next_x = 100;
    menu_next_y = 300;
    menu_panel* orders = menu_open_root(menu_test_orders);
    ASSERT_EQ(menu_root, orders);
    EXPECT_EQ(orders->callback, menu_test_orders);

    pumped_click(*orders->choosable_at(1));
    ASSERT_NE(orders->submenu, nullptr);
    menu_panel* targets = orders->submenu;
    EXPECT_EQ(g_orders_result, 1);
    // The point 0, 0 lies outside both panels, but the button was already down, so this is no new
    // press and closes nothing.
    pumped_frame(0, 0, 1);  // still held: the next frame collapses the parent
    EXPECT_TRUE(orders->collapsed);
    EXPECT_GE(targets->left, orders->strip_right);

    // This choice frees both panels, so orders and targets are dangling from here on and only
    // globals are checked.
    pumped_click(*targets->choosable_at(2));
    EXPECT_EQ(g_chosen_target, 2);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(menu_current, nullptr);
}

TEST_F(MenuFunctions, AMenuWithOptionalItemsActsOnTheCodeShownAtThePosition) {
    g_attack_offered = false;
    menu_panel* orders = menu_open_root(menu_test_orders);
    ASSERT_EQ(orders->choosable_at(1)->text, "HALT");
    pumped_click(*orders->choosable_at(1));
    EXPECT_TRUE(g_halted);
    EXPECT_EQ(menu_root, nullptr);
    // Positions count from 1 and a single item was added, so 0 and 2 have no code. The title and
    // the separator take no position.
    EXPECT_EQ(g_order_codes.code_at(0), -1);
    EXPECT_EQ(g_order_codes.code_at(2), -1);
}

TEST_F(MenuFunctions, APressOutsideEveryPanelClosesAll) {
    menu_open_root(menu_test_orders);
    pumped_frame(5, 5, 0);
    // The button was up one frame earlier, so this is a new press, and outside the panel it closes
    // the chain without making a choice.
    pumped_frame(5, 5, 1);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_FALSE(g_halted);
}

TEST_F(MenuFunctions, ThePumpShowsTheNextMenuAtTheMouseAndFreesTheToolTipAfterOneFrame) {
    menu_from_list = true;
    // The pump frees this panel and clears the pointer, so the test does not delete it.
    tooltip_panel = new menu_panel(kMenuStyleGame);  // a tool tip is a chain of its own
    tooltip_panel->show(nullptr, "Tip", 50, 50, false);
    pumped_frame(321, 123, 0);
    EXPECT_EQ(menu_next_x, 321);
    EXPECT_EQ(menu_next_y, 123);
    EXPECT_FALSE(menu_from_list);
    EXPECT_EQ(tooltip_panel, nullptr);
    EXPECT_EQ(menu_root, nullptr);
}

namespace {

std::vector<view_menu> g_opened;
int g_display = 0, g_mode = 0;

// Lets a test set the lower display and mode and collects the menus asked for. The seams are
// lambdas without captures, so they reach the test's values through file globals.
class MenuKey : public MenuFunctions {
protected:
    void SetUp() override {
        MenuFunctions::SetUp();
        g_opened.clear();
        seam_lower_display = [](int* display, int* mode) {
            *display = g_display;
            *mode = g_mode;
            return true;
        };
        seam_view_menu = [](view_menu which) -> menu_panel* {
            // Builds a real panel, so that menu_root shows that the menu returned was in fact
            // opened.
            g_opened.push_back(which);
            return menu_build(menu_test_targets, nullptr, "Menu|One");
        };
        craft = &player_ships[kSlotCarrier];
        // The craft is an entry of the global ship table; its slot and region are changed by the
        // tests and put back in TearDown.
        saved_slot = craft->craft_slot;
        saved_region = craft->region;
        player_craft = craft;
    }
    void TearDown() override {
        craft->craft_slot = saved_slot;
        craft->region = saved_region;
        player_craft = nullptr;
        menus_seams_reset();
        MenuFunctions::TearDown();
    }
    player_ship* craft = nullptr;
    int16_t saved_slot = 0;
    ::region* saved_region = nullptr;
    ::region surface_region;
};

}  // namespace

TEST_F(MenuKey, TheActiveLowerDisplayAndItsModeChooseTheContextMenu) {
    surface_region.surface = 1;
    struct Case {
        int display, mode;
        bool carrier, surface;
        std::vector<view_menu> opened;
        int x, y;
    };
    // Columns: display, mode, carrier flown, on a surface, menus expected, then the point. In
    // display 0, mode 2 opens the targets for the other craft in space but not for the carrier on
    // a surface; display 1 offers its route only in the carrier. Display 2 opens at the right, the
    // others at the left.
    const Case cases[] = {
        {0, 0, true, true, {view_menu::tac_targets}, 140 + 2, 320 - 4},
        {0, 1, true, true, {view_menu::tac_targets}, 140 + 2, 320 - 2},
        {0, 2, true, true, {}, 0, 0},
        {0, 2, false, false, {view_menu::tac_targets}, 140 + 2, 320 - 4},
        {1, 1, false, false, {}, 0, 0},
        {1, 1, true, false, {view_menu::nav_route}, 140 + 2, 320 - 2},
        {1, 2, true, false, {}, 0, 0},
        {2, 4, true, false, {view_menu::officer_pick}, 500 - 1, 320 - 3},
        {2, 5, false, false, {}, 0, 0},
        {2, 6, false, false, {view_menu::mission}, 500 - 1, 320 - 3},
    };
    for (const Case& c : cases) {
        g_opened.clear();
        g_display = c.display;
        g_mode = c.mode;
        craft->craft_slot = c.carrier ? kSlotCarrier : 3;
        craft->region = c.surface ? &surface_region : nullptr;
        // Cleared for each case, so a position left by the case before cannot pass for this one's.
        menu_next_x = menu_next_y = 0;
        menus_open_for_view();
        EXPECT_EQ(g_opened, c.opened) << c.display << " " << c.mode;
        if (!c.opened.empty()) {
            EXPECT_EQ(menu_next_x, c.x) << c.display << " " << c.mode;  // 640 x 480: no scaling
            EXPECT_NE(menu_root, nullptr);
        }
        menus_close_all();
    }
}

TEST_F(MenuKey, TheKeyClosesAnOpenMenuAndMouseSteeringEvenWhenItOpensNothing) {
    menu_open_root(menu_test_orders);
    flight_modes.mouse_flight = true;
    // Display 1 in mode 2 has no context menu, so the closing and the end of mouse steering cannot
    // be side effects of opening one.
    g_display = 1;
    g_mode = 2;
    menus_open_for_view();
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_FALSE(flight_modes.mouse_flight);
    EXPECT_TRUE(g_opened.empty());

    player_craft = nullptr;  // no player craft: nothing happens at all
    menu_open_root(menu_test_orders);
    menus_open_for_view();
    // Without a craft the function returns before it closes anything, so the menu opened above is
    // still there; TearDown frees it.
    EXPECT_NE(menu_root, nullptr);
}
