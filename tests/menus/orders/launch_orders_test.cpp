// The launch chain of a commanded ship: the class picker's tally of stored
// craft, the launch orders offered by category, orders that launch at once,
// orders left pending for the executor, and the missile picker.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "menus/menu_functions.h"
#include "menus/orders/launch_orders.h"
#include "menus/orders/order_apply.h"
#include "menus/orders/order_state.h"
#include "menus/orders/orders_seams.h"
#include "menus/orders/recent_lists.h"
#include "player/player_state.h"
#include "shell/debug_log.h"
#include "tests/menus/menu_fixture.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

// At file level because the launch seam's lambda captures nothing and can reach only statics. Null
// stands for a launch that fails.
dynamic* launch_result = nullptr;
// Callback for a bare target menu: it returns its own panel, which keeps that panel open whatever
// is picked.
menu_panel* target_menu(menu_panel* panel, int) { return panel; }
// Class passed to the last launch; 0 means that no launch was asked for since SetUp.
int launched_class = 0;

// Swaps the global class tables for small ones of its own and makes one ship with six bays both
// the order subject and the whole selection. Launches end in a seam that notes the class and hands
// back launch_result, so a test can tell an order carried out at once from one left pending.
class LaunchOrders : public MenuTest {
protected:
    dynamic_class classes[16]{};
    object_def_name names[16]{};
    char name_text[16][16]{};
    launch_bay bays[6];
    missile_loadout magazine[3];
    dynamic ship, launched;
    region space;
    player_state state{};

    // These initialisers run when the fixture is built, before SetUp points the globals at its own
    // tables, so they hold the values that TearDown must restore.
    dynamic_class* saved_defs = objdefs;
    object_def_name* saved_names = objdef_names;
    int saved_count = objdefs_count;
    int saved_region_count = region_count;

    void SetUp() override {
        MenuTest::SetUp();
        recent_lists_clear();
        menu_order_state_reset();
        menu_orders_seams_reset();
        for (int i = 0; i < 16; ++i) {
            // Class 5 shows as K5 and so on, which lets a menu line be checked against its class
            // index.
            std::snprintf(name_text[i], sizeof name_text[i], "K%d", i);
            names[i].display_name = name_text[i];
        }
        // Classes 5 and 6 share a category, so one picker lists both. Class 7 is in another and
        // must stay out of it, though it also sits in a bay.
        classes[5].category = classes[6].category = 22;
        classes[7].category = 20;
        objdefs = classes;
        objdef_names = names;
        objdefs_count = 16;
        // Read by column with the states below: class 5 is in bays 0, 1 and 2, but bay 2 has state
        // 10 and does not count. Class 6 is in bays 3 and 5, class 7 in bay 4. For category 22
        // that makes two of class 5 and two of class 6.
        const int16_t bay_classes[] = {5, 5, 5, 6, 7, 6};
        const int16_t bay_states[] = {0, 0, 10, 0, 0, 0};
        for (int i = 0; i < 6; ++i) {
            bays[i].class_index = bay_classes[i];
            bays[i].state = bay_states[i];
        }
        ship.bays = bays;
        ship.bay_count = 6;
        ship.region = &space;
        space.index = 4;
        // The count must be above the region's index: with 5 regions, index 4 is the last valid
        // one.
        region_count = 5;
        launched_class = 0;
        launched.region = &space;
        launched.flags = kDynHeadSet | kDynFull;
        menu_order_subject = &ship;
        menu_order_craft[0] = &ship;
        menu_order_count = 1;
        launch_result = &launched;
        // Takes the place of the real launch. The ship asked to launch is ignored; only the class
        // is noted.
        seam_launch_craft = [](dynamic*, int class_index) {
            launched_class = class_index;
            return launch_result;
        };
        g_player_state = &state;
        // With the carrier in flight the launch orders include MENU_GEN_DEFENDBC; a test sets this
        // to 0 to see it dropped.
        player_ships[kSlotCarrier].flight_state = 1;
    }
    void TearDown() override {
        // The base teardown runs first, while the class tables and the ship that the menus refer
        // to are still in place. After it, no global may keep a pointer into this fixture, which
        // is about to be destroyed.
        MenuTest::TearDown();
        objdefs = saved_defs;
        objdef_names = saved_names;
        objdefs_count = saved_count;
        region_count = saved_region_count;
        g_player_state = nullptr;
        player_ships[kSlotCarrier].flight_state = 0;
        recent_lists_clear();
        menu_order_state_reset();
        menu_orders_seams_reset();
    }
    // The lines come out in position order, so entry n here is position n + 1 for choosable_at and
    // the callback.
    static std::vector<std::string> choices(menu_panel* p) {
        std::vector<std::string> out;
        for (int i = 1; menu_item* item = p->choosable_at(i); ++i) out.push_back(item->text);
        return out;
    }
    static std::string title(menu_panel* p) {
        for (menu_item& item : p->items)
            if (item.kind == menu_item_title) return item.text;
        return "";
    }
};

TEST_F(LaunchOrders, TallyCountsStoredCraftOfTheCategoryByClass) {
    int classes_out[4], counts[4];
    menu_launch_category = 22;
    EXPECT_EQ(launch_bay_class_tally(&ship, classes_out, counts, 4), 2);
    EXPECT_EQ(classes_out[0], 5);
    EXPECT_EQ(counts[0], 2);  // the third is out of its bay
    EXPECT_EQ(classes_out[1], 6);
    EXPECT_EQ(counts[1], 2);
    // counts was never initialised here, so this zero shows that the tally clears the places it
    // does not fill.
    EXPECT_EQ(counts[2], 0);
    // With room for one class the list stops at class 5, yet both of its bays are still counted,
    // also the ones after the list is full.
    EXPECT_EQ(launch_bay_class_tally(&ship, classes_out, counts, 1), 1);  // no room for class 6
    EXPECT_EQ(counts[0], 2);
    // No class in the table has this category, so no bay can match.
    menu_launch_category = 24;
    EXPECT_EQ(launch_bay_class_tally(&ship, classes_out, counts, 4), 0);
}

TEST_F(LaunchOrders, ClassPickerListsEachClassAndOpensItsOrders) {
    menu_launch_category = 22;
    menu_panel* picker = menu_open_root(menu_select_launch_class);
    EXPECT_EQ(title(picker), "MENU_SELECT_CRAFT");
    EXPECT_EQ(choices(picker), (std::vector<std::string>{"K5 (2)", "K6 (2)"}));
    // Position 2 is the K6 line. The choice stores the class and the order code, then hangs the
    // orders panel below the picker; nothing is launched yet.
    picker->callback(picker, 2);
    EXPECT_EQ(menu_order_launch_class, 6);
    EXPECT_EQ(menu_order_code, kMenuOrderLaunchCraft);
    ASSERT_NE(picker->submenu, nullptr);
    EXPECT_EQ(title(picker->submenu), "K6 MENU_GEN_ORDERS");

    // Stores without craft of the category: the title alone.
    menus_close_all();
    menu_launch_category = 23;
    picker = menu_open_root(menu_select_launch_class);
    EXPECT_EQ(title(picker), "MENU_SELECT_CRAFT");
    EXPECT_TRUE(choices(picker).empty());
    // Position 0 means no choice. With an empty list the callback returns null and the whole chain
    // closes.
    EXPECT_EQ(picker->callback(picker, 0), nullptr);
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(LaunchOrders, OrdersOfferedByCategoryCareerAndDebugLog) {
    // These three lead the list in each case below, so the lines that vary begin at position 4.
    const std::vector<std::string> head = {"MENU_GEN_FLYTO", "MENU_GEN_JUMP_AT", "MENU_GEN_ESCORT"};
    struct offer_case {
        int category;
        int16_t career;
        std::vector<std::string> rest;
    };
    // The order of the names matters, as callbacks get a position and not a text. In the first row
    // ATTACK is the third after the head, so position 6, and SEAD the sixth, so position 9; later
    // tests use both numbers.
    const offer_case cases[] = {
        {22, 0, {"MENU_GEN_DEFENDBC", "MENU_GEN_DEFEND", "MENU_GEN_ATTACK", "MENU_GEN_SAD", "MENU_GEN_CAP",
                 "MENU_GEN_SEAD", "MENU_GEN_PATROL", "MENU_GEN_MINESWEEP", "MENU_GEN_HALT"}},
        {23, 1, {"MENU_GEN_DEFEND", "MENU_GEN_ATTACK", "MENU_GEN_SAD", "MENU_GEN_SEAD", "MENU_GEN_PATROL",
                 "MENU_GEN_MINELAY", "MENU_GEN_MINESWEEP", "MENU_GEN_HALT"}},
        {20, 0, {"MENU_GEN_TOW", "MENU_GEN_COLLECT", "MENU_GEN_CARGOSWEEP", "MENU_GEN_HALT"}},
    };
    for (const offer_case& c : cases) {
        menu_launch_category = c.category;
        state.career = c.career;
        std::vector<std::string> expected = head;
        expected.insert(expected.end(), c.rest.begin(), c.rest.end());
        menu_panel* orders = menu_open_root(menu_launch_orders);
        EXPECT_EQ(choices(orders), expected) << c.category;
        menus_close_all();
    }
    // The carrier in its bay: no escort of it.
    menu_launch_category = 22;
    state.career = 0;
    player_ships[kSlotCarrier].flight_state = 0;
    // Index 3 is the first line after the common head. Without MENU_GEN_DEFENDBC the lines below
    // it move up by one.
    EXPECT_EQ(choices(menu_open_root(menu_launch_orders))[3], "MENU_GEN_DEFEND");
    menus_close_all();
    // The hyperjump only while the debug log is open.
    FILE* saved_log = debug_log;
    // An open log is told by a non-null pointer, so stderr will do. The extra line goes at the end
    // and leaves the other positions as they were.
    debug_log = stderr;
    EXPECT_EQ(choices(menu_open_root(menu_launch_orders)).back(), "HYPERJUMP");
    debug_log = saved_log;
    menus_close_all();
}

TEST_F(LaunchOrders, AnOrderAtOnceLaunchesThenOrdersTheNewcomer) {
    menu_launch_category = 22;
    menu_order_launch_class = 5;
    menu_panel* orders = menu_open_root(menu_launch_orders);
    // Position 9 of a fighter's orders: SEAD.
    ASSERT_EQ(orders->choosable_at(9)->text, "MENU_GEN_SEAD");
    EXPECT_EQ(orders->callback(orders, 9), nullptr);
    EXPECT_EQ(launched_class, 5);
    EXPECT_EQ(launched.ai_order, kOrderSead);
    // The newcomer is sent to region 4, the one it appeared in, as this order asks for no target.
    EXPECT_EQ(launched.destination_region, 4);
    EXPECT_EQ(launched.order_param, -1);
    EXPECT_EQ(recent_ordered[0], &launched);
    EXPECT_EQ(launched.menu_launch_flags, 0x08);
    // The newcomer takes the launching ship's place in the selection and the pending class goes
    // back to 0, so the next order does not launch a second craft.
    EXPECT_EQ(menu_order_craft[0], &launched);
    EXPECT_EQ(menu_order_launch_class, 0);
    EXPECT_EQ(menu_root, nullptr);

    // Nothing launched: every menu closes without an order.
    launch_result = nullptr;
    // The dock order is a marker: the SEAD order left by the first half would hide an order
    // wrongly given. The selection and the class are set again because the first launch replaced
    // both.
    launched.ai_order = kOrderDock;
    menu_order_craft[0] = &ship;
    menu_order_launch_class = 5;
    orders = menu_open_root(menu_launch_orders);
    EXPECT_EQ(orders->callback(orders, 9), nullptr);
    EXPECT_EQ(launched.ai_order, kOrderDock);
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(LaunchOrders, AnOrderWithATargetKeepsTheLaunchPending) {
    // Stands in for the region's target list: a title, a separator and one choosable line.
    seam_menu_targets_in_region = [] { return menu_build(target_menu, nullptr, "T|-|a"); };
    menu_launch_category = 22;
    menu_order_launch_class = 5;
    menu_panel* orders = menu_open_root(menu_launch_orders);
    EXPECT_EQ(orders->callback(orders, 0), orders);  // no choice: the panel stays
    // The order needs a target, so the callback only notes the code and the region and opens the
    // target menu. The class stays at 5 and launched_class at 0; menu_order_apply launches later,
    // once there is a target.
    EXPECT_EQ(orders->callback(orders, 6), orders);  // ATTACK
    EXPECT_EQ(menu_order_code, kMenuOrderAttack);
    EXPECT_EQ(menu_order_launch_class, 5);
    EXPECT_EQ(menu_list_region, &space);
    EXPECT_NE(orders->submenu, nullptr);
    EXPECT_EQ(launched_class, 0);
}

TEST_F(LaunchOrders, MissilePickerLaunchesTheChosenLinesClass) {
    magazine[0] = {0, 9};
    magazine[1] = {3, 11};
    magazine[2] = {2, 12};
    ship.ordnance = magazine;
    ship.n_missiles = 3;
    tacops_object = &ship;
    menu_panel* picker = menu_open_root(menu_select_missile);
    EXPECT_EQ(title(picker), "MENU_SELECT_MISSILE");
    EXPECT_EQ(choices(picker), (std::vector<std::string>{"K11 (3)", "K12 (2)"}));
    picker->callback(picker, 2);
    EXPECT_EQ(menu_order_code, kMenuOrderLaunchMissile);
    EXPECT_EQ(menu_order_launch_class, 12);  // the class of the line, not its number
    menus_close_all();
    picker = menu_open_root(menu_select_missile);
    // There are two lines, so position 3 matches none; the callback returns null and the chain
    // closes without a launch.
    EXPECT_EQ(picker->callback(picker, 3), nullptr);  // beyond the list
    EXPECT_EQ(menu_root, nullptr);
}

// Through the programs' wiring the launch-now orders are the world's own
// order helpers: the newcomer patrols or sweeps the region it was launched in.
TEST_F(LaunchOrders, TheWiredWorldOrdersTheNewcomer) {
    // Installed after SetUp, so its order helpers replace what the seam reset left. It is local
    // and is gone again before TearDown runs.
    test_support::installed_wiring wiring;
    // Set after the wiring, which would otherwise put its own launch in place of this one.
    seam_launch_craft = [](dynamic*, int class_index) {
        launched_class = class_index;
        return launch_result;
    };
    menu_launch_category = 22;
    struct wired_case {
        const char* item;
        uint8_t order;
    };
    for (const wired_case& c : {wired_case{"MENU_GEN_PATROL", kOrderPatrol}, wired_case{"MENU_GEN_MINESWEEP", kOrderSweep}}) {
        // Each pass starts from a marker order, the launching ship and a pending class, since the
        // launch in the pass before changed all three.
        launched.ai_order = kOrderDock;
        menu_order_craft[0] = &ship;
        menu_order_launch_class = 6;
        menu_panel* orders = menu_open_root(menu_launch_orders);
        // The position is searched by text, so this test does not depend on where the order stands
        // in the list. Running off the end gives null, which the assertion catches.
        int position = 1;
        while (orders->choosable_at(position) && orders->choosable_at(position)->text != c.item) ++position;
        ASSERT_NE(orders->choosable_at(position), nullptr) << c.item;
        EXPECT_EQ(orders->callback(orders, position), nullptr);
        EXPECT_EQ(launched.ai_order, c.order) << c.item;
        EXPECT_EQ(launched.destination_region, 4) << c.item;
        EXPECT_EQ(launched_class, 6);
    }
}

}  // namespace
