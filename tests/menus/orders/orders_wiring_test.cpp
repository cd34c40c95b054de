// The order menus through the programs' wiring: objects leaving play leave
// the recent lists, a world reset empties them with the pending order, and
// the executor gives its orders through the installed world behaviours.
#include <gtest/gtest.h>

#include "menus/orders/order_apply.h"
#include "menus/orders/order_state.h"
#include "menus/orders/recent_lists.h"
#include "tests/support/installed_wiring.h"
#include "behaviours/orders/orders_seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/session/restart.h"

namespace {

// The wiring member is built before SetUp runs, so the menus' and the world's behaviours are
// already installed when a test body starts.
class OrdersWiring : public testing::Test {
protected:
    dynamic_class ship_class{};
    dynamic a, b, c;
    test_support::installed_wiring wiring;
    void SetUp() override {
        // The lists and the pending order are globals, so they are emptied before and after each
        // test. Without the second pass they would still point at a, b and c after the fixture is
        // gone.
        recent_lists_clear();
        menu_order_state_reset();
        for (dynamic* d : std::initializer_list<dynamic*>{&a, &b, &c}) {
            d->flags = kDynHeadSet | kDynFull;
            d->class_record = &ship_class;
        }
    }
    void TearDown() override {
        recent_lists_clear();
        menu_order_state_reset();
        player_ships[1].flight_state = 0;
        // ship_class belongs to the fixture, while player_ships outlives it, so the link has to be
        // cut here.
        player_ships[1].class_record = nullptr;
        player_ship_reset(&player_ships[1]);
    }
};

TEST_F(OrdersWiring, ObjectsLeavingPlayLeaveTheListsAndAMoveKeepsThem) {
    for (dynamic* d : std::initializer_list<dynamic*>{&a, &b, &c}) {
        recent_list_touch(kRecentObserved, d);
        recent_list_touch(kRecentOrdered, d);
        recent_list_touch(kPriorityTargets, d);
    }
    // An object leaves play in two ways here: through deactivate, and through the forget seam with
    // true. With false the seam reports a move, which must not touch the lists.
    a.deactivate();
    seam_forget_object(&b, false);  // only moving to another region
    seam_forget_object(&c, true);
    // Touching a, b, c in that order left each list as c, b, a. Removing the two ends leaves holes
    // and does not shift b, so it is still at index 1.
    for (const dynamic* const* list : {recent_observed, recent_ordered, priority_targets}) {
        EXPECT_EQ(list[0], nullptr);
        EXPECT_EQ(list[1], &b);
        EXPECT_EQ(list[2], nullptr);
    }
}

TEST_F(OrdersWiring, AWorldResetForgetsTheListsAndThePendingOrder) {
    recent_list_touch(kPriorityTargets, &a);
    recent_list_touch(kRecentOrdered, &b);
    menu_order_code = kMenuOrderAttack;
    menu_order_target = &a;
    tacops_object = &b;
    // The reset is called on the world alone; the menus' state is cleared because the wiring
    // connects the two.
    world_reset();
    EXPECT_FALSE(priority_list_contains(&a));
    EXPECT_FALSE(recent_ordered_any());
    EXPECT_EQ(menu_order_code, 0);
    EXPECT_EQ(menu_order_target, nullptr);
    EXPECT_EQ(tacops_object, nullptr);
}

TEST_F(OrdersWiring, TheExecutorOrdersAFlyingFighter) {
    player_ship& fighter = player_ships[1];
    fighter.craft_slot = 1;
    fighter.is_fighter = 1;
    fighter.flight_state = 1;
    fighter.class_record = &ship_class;
    // Applying an order uses up the selection, as the count of 0 below shows, so the slot must be
    // selected again before the next order.
    menu_order_select_slot(1);
    menu_order_code = kMenuOrderAttack;
    menu_order_target = &a;
    EXPECT_EQ(menu_order_apply(), nullptr);
    EXPECT_EQ(fighter.ai_order, kOrderStrike);
    EXPECT_EQ(fighter.order_target, &a);
    EXPECT_EQ(menu_order_count, 0);

    // Only the slot and the code are set again. The target a is still pending from the first
    // order, and the dock order goes to it.
    menu_order_select_slot(1);
    menu_order_code = kMenuOrderDock;
    menu_order_apply();
    EXPECT_EQ(fighter.dock_target, &a);
    // The menu's dock order asks for a stay of 10 minutes, stored as 10 * 60000 ms.
    EXPECT_EQ(fighter.stay_time, 600000);
}

// The menus' world orders go to the world's own order helpers.
TEST_F(OrdersWiring, AFlyToAndAPriorityTargetReachTheWorldsOrderHelpers) {
    player_ship& fighter = player_ships[1];
    fighter.craft_slot = 1;
    fighter.is_fighter = 1;
    fighter.flight_state = 1;
    fighter.class_record = &ship_class;
    menu_order_select_slot(1);
    menu_order_code = kMenuOrderFlyTo;
    menu_order_target = &a;
    menu_order_apply();
    EXPECT_EQ(fighter.order_target, &a);
    // A fly-to sets the target and the pursue tactic, so the order has passed from the menu's code
    // into the ship's own fields.
    EXPECT_EQ(fighter.ai_tactic, kTacticPursue);

    // A craft the helpers make a priority target heads the menus' list.
    seam_priority_target_add(&b);
    EXPECT_TRUE(priority_list_contains(&b));
}


}  // namespace
