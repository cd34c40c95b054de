// The order executor: which craft a pending order reaches, the launch before
// it, the codes that need no selection, and the selection it leaves empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/orders/order_apply.h"
#include "menus/orders/order_state.h"
#include "menus/orders/orders_seams.h"
#include "menus/orders/recent_lists.h"
#include "motion/transit/transit_seams.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

// One call that reached a seam: its name, the craft ordered and the other party, with null for a
// part the seam does not have.
struct order_call {
    std::string order;
    dynamic* craft;
    dynamic* other;
};

// A static inside a function, so the seams' captureless lambdas can reach it. It outlives each
// test, hence the clear in SetUp.
std::vector<order_call>& calls() {
    static std::vector<order_call> c;
    return c;
}

// An address to compare with and never to follow: the tests only check that menu_order_apply hands
// back what the menu seam returned.
menu_panel* const kOpenedMenu = reinterpret_cast<menu_panel*>(0x2000);
// What the launch seam returns when a test installs one; null is a failed launch.
dynamic* launch_result = nullptr;

// Replaces the order seams with recorders and puts three player ships in flight, slot 0 as the
// carrier and slots 1 and 2 as fighters. A test fills the menu order globals as the menus would,
// calls menu_order_apply, and reads the recorded calls or the ships' fields.
class OrderApply : public testing::Test {
protected:
    dynamic_class ship_class{};
    dynamic_class cargo_class{};
    dynamic target, launched;
    region space;

    // These two are saved by hand and put back in TearDown, beside the reset that covers the menu
    // order seams.
    decltype(seam_set_escort) saved_escort = seam_set_escort;
    decltype(seam_station_manned) saved_manned = seam_station_manned;

    void SetUp() override {
        recent_lists_clear();
        menu_order_state_reset();
        menu_orders_seams_reset();
        calls().clear();
        seam_order_attack = [](dynamic* d, dynamic* o) { calls().push_back({"attack", d, o}); };
        seam_order_jump_at = [](dynamic* d, dynamic* o) { calls().push_back({"jump_at", d, o}); };
        seam_order_tow = [](dynamic* d, dynamic* o, int, dynamic*, int) { calls().push_back({"tow", d, o}); };
        seam_order_leave = [](dynamic* d, int) { calls().push_back({"leave", d, nullptr}); };
        seam_set_escort = [](dynamic* d, dynamic* o) { calls().push_back({"escort", d, o}); };
        seam_weapon_designate = [](dynamic* o, int) { calls().push_back({"designate", nullptr, o}); };
        seam_menu_unit_orders = [] { return kOpenedMenu; };
        seam_menu_priority_list = [] { return kOpenedMenu; };
        // Every craft takes orders and no station is manned, so for the player's ships readiness
        // comes down to flight_state.
        seam_accepts_orders = [](const dynamic*) { return true; };
        seam_station_manned = [](int) { return false; };
        ship_class.category = 22;
        cargo_class.category = 4;
        for (dynamic* d : std::initializer_list<dynamic*>{&target, &launched}) {
            d->flags = kDynHeadSet | kDynFull;
            d->class_record = &ship_class;
            d->region = &space;
        }
        // player_ships is global, so whatever is set here, or by an order in a test, has to be
        // undone in TearDown.
        for (int slot : {0, 1, 2}) {
            player_ship& s = player_ships[slot];
            s.craft_slot = static_cast<int16_t>(slot);
            s.is_carrier = slot == 0;
            s.is_fighter = slot != 0;
            s.flight_state = 1;
            s.class_record = &ship_class;
            s.region = &space;
        }
    }
    void TearDown() override {
        for (int slot : {0, 1, 2}) {
            player_ship& s = player_ships[slot];
            s.flight_state = 0;
            // The class record and the region are members of this fixture, and the global ships
            // would keep pointing at them after it is gone.
            s.class_record = nullptr;
            s.region = nullptr;
            s.target = nullptr;
            // player_ship has a target of its own that hides the one in dynamic, so the base
            // member must be named in full. Both are cleared, as are the other references that an
            // order can leave on the fixture's target.
            refer(&s, s.dynamic::target, nullptr);
            refer(&s, s.order_target, nullptr);
            refer(&s, s.dock_target, nullptr);
            refer(&s, s.defended, nullptr);
            refer(&s, s.leader, nullptr);
        }
        mp_client = false;
        recent_lists_clear();
        menu_order_state_reset();
        menu_orders_seams_reset();
        seam_set_escort = saved_escort;
        seam_station_manned = saved_manned;
    }
    // Fills the selection from the first entry and counts as it goes, so select({1, 2}) gives a
    // count of 2. Entries beyond the count are left as they are.
    void select(std::initializer_list<int> slots) {
        menu_order_count = 0;
        for (int slot : slots) menu_order_craft[menu_order_count++] = &player_ships[slot];
    }
};

TEST_F(OrderApply, CraftOrdersWithAnEmptySelectionDoNothing) {
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 12, 22, 23}) {
        menu_order_code = code;
        menu_order_target = &target;
        menu_order_region = &space;
        menu_order_count = 3;  // stale count, empty first entry
        EXPECT_EQ(menu_order_apply(), nullptr) << code;
        // Emptiness is judged by the first entry and not by the count. The call returns before the
        // step that empties the selection, so the 3 is still there.
        EXPECT_EQ(menu_order_count, 3) << code;
    }
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(player_ships[1].dynamic::target, nullptr);
}

TEST_F(OrderApply, EachReadyCraftTakesTheOrderAndTheSelectionEmpties) {
    // Two craft are selected below but only slot 1 is ready, so each order must give exactly one
    // call.
    player_ships[2].flight_state = 0;  // in its bay, nobody in the cockpit
    const std::pair<int, const char*> orders[] = {{1, "attack"}, {2, "jump_at"}, {4, "escort"}};
    for (auto [code, name] : orders) {
        calls().clear();
        // Selected anew in each pass, because the order before emptied the selection.
        select({1, 2});
        menu_order_code = code;
        menu_order_target = &target;
        EXPECT_EQ(menu_order_apply(), nullptr);
        ASSERT_EQ(calls().size(), 1u) << name;
        EXPECT_EQ(calls()[0].order, name);
        EXPECT_EQ(calls()[0].craft, &player_ships[1]);
        EXPECT_EQ(calls()[0].other, &target);
        EXPECT_EQ(menu_order_craft[0], nullptr);
        EXPECT_EQ(menu_order_count, 0);
    }
    select({1, 2});
    // Defend goes through no recording seam; its effect is read from the defended field of each
    // ship.
    menu_order_code = kMenuOrderDefend;
    menu_order_apply();
    EXPECT_EQ(player_ships[1].defended, &target);
    EXPECT_EQ(player_ships[2].defended, nullptr);
}

TEST_F(OrderApply, ReadinessByKindOfCraft) {
    // Null is never ready. The carrier is ready in state 1 but not in 0, and the fighter in state
    // 5 but not in 3.
    EXPECT_FALSE(menu_craft_ready_for_order(nullptr));
    EXPECT_TRUE(menu_craft_ready_for_order(&target));  // not the player's
    EXPECT_TRUE(menu_craft_ready_for_order(&player_ships[0]));
    player_ships[0].flight_state = 0;
    EXPECT_FALSE(menu_craft_ready_for_order(&player_ships[0]));
    player_ships[1].flight_state = 5;  // launching
    EXPECT_TRUE(menu_craft_ready_for_order(&player_ships[1]));
    player_ships[1].flight_state = 3;  // lost
    EXPECT_FALSE(menu_craft_ready_for_order(&player_ships[1]));
}

TEST_F(OrderApply, DockOrderStaysTenMinutesWithSupplyButNeverForTheCarrierOrHome) {
    select({1});
    menu_order_code = kMenuOrderDock;
    menu_order_target = &target;
    menu_order_apply();
    EXPECT_EQ(player_ships[1].dock_target, &target);
    // The stay is in milliseconds: 10 minutes x 60 seconds x 1000 = 600000.
    EXPECT_EQ(player_ships[1].stay_time, 600000);
    EXPECT_STREQ(player_ships[1].ai_order_name(), "SUPPLY");

    // Makes the target the home of slot 2. Docking there is refused for that fighter, while the
    // carrier in slot 0 is refused although the target is not its launcher.
    refer(&player_ships[2], player_ships[2].launcher, &target);
    select({0});
    menu_order_code = kMenuOrderDock;
    menu_order_apply();
    select({2});
    menu_order_code = kMenuOrderDock;
    menu_order_apply();
    EXPECT_EQ(player_ships[0].dock_target, nullptr);
    EXPECT_EQ(player_ships[2].dock_target, nullptr);
    // TearDown does not clear launcher, so the reference to the fixture's target is dropped here.
    refer(&player_ships[2], player_ships[2].launcher, nullptr);
}

TEST_F(OrderApply, APendingLaunchClassLaunchesAndOrdersTheNewcomer) {
    // Logs into the same list as the orders, so the test can see that the launch came before the
    // order.
    seam_launch_craft = [](dynamic* from, int class_index) {
        calls().push_back({"launch " + std::to_string(class_index), from, nullptr});
        return launch_result;
    };
    launch_result = &launched;
    select({0});
    menu_order_launch_class = 12;
    menu_order_code = kMenuOrderFlyTo;
    menu_order_target = &target;
    menu_order_apply();
    // The first call is the launch from the carrier and the second the order to the newcomer; the
    // carrier itself gets no order.
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].order, "launch 12");
    EXPECT_EQ(calls()[0].craft, &player_ships[0]);
    EXPECT_EQ(calls()[1].craft, &launched);
    EXPECT_EQ(recent_ordered[0], &launched);
    // Only this bit is compared, so other launch flags may be set beside it.
    EXPECT_EQ(launched.menu_launch_flags & 0x08, 0x08);
    EXPECT_EQ(menu_order_launch_class, 0);

    // A launch that fails leaves nobody to order.
    calls().clear();
    launch_result = nullptr;
    select({0});
    menu_order_launch_class = 12;
    menu_order_code = kMenuOrderFlyTo;
    menu_order_apply();
    ASSERT_EQ(calls().size(), 1u);  // the launch only
    // The selection is emptied even when the launch fails, so the carrier is not left there to
    // receive the next order.
    EXPECT_EQ(menu_order_craft[0], nullptr);
}

TEST_F(OrderApply, PriorityAddJoinsOrOpensTheReplaceMenu) {
    dynamic others[kPriorityTargetsSize];
    select({1});
    menu_order_code = kMenuOrderPriorityAdd;
    menu_order_target = &target;
    EXPECT_EQ(menu_order_apply(), nullptr);
    EXPECT_EQ(priority_targets[0], &target);
    // Already listed: nothing.
    select({1});
    EXPECT_EQ(menu_order_apply(), nullptr);
    EXPECT_EQ(priority_targets[1], nullptr);
    // Full: the replace menu with the target as candidate, and the target cleared.
    for (dynamic& d : others) recent_list_touch(kPriorityTargets, &d);
    select({1});
    menu_order_code = kMenuOrderPriorityAdd;
    menu_order_target = &target;
    EXPECT_EQ(menu_order_apply(), kOpenedMenu);
    EXPECT_EQ(menu_priority_candidate, &target);
    EXPECT_EQ(menu_priority_mode, 2);
    EXPECT_EQ(menu_order_target, nullptr);
    // The selection and the target can go already, because the candidate and the mode carry all
    // that the replace menu needs.
    EXPECT_EQ(menu_order_craft[0], nullptr);
}

TEST_F(OrderApply, PickSubjectOpensTheUnitOrdersOnlyForCommandableShips) {
    struct subject_case {
        int16_t category;
        bool client;
        bool opens;
    };
    // 19 and 26 are accepted while their neighbours 18 and 27 are not. The last row repeats
    // category 22, which opens a menu in the first, to show that a multiplayer client gets none.
    const subject_case cases[] = {{22, false, true}, {19, false, true}, {26, false, true},
                                  {18, false, false}, {27, false, false}, {22, true, false}};
    for (const subject_case& c : cases) {
        // An opening case leaves a subject and a selection behind, which the next one must not
        // inherit.
        menu_order_state_reset();
        // The target's class record is ship_class, so this changes the target's category.
        ship_class.category = c.category;
        mp_client = c.client;
        menu_order_code = kMenuOrderPickSubject;
        menu_order_target = &target;
        // Set so that its clearing can be seen when the menu opens.
        menu_direct_target = &launched;
        EXPECT_EQ(menu_order_apply(), c.opens ? kOpenedMenu : nullptr) << c.category;
        // The code is cleared whether or not the menu opened, so a refused pick does not stay
        // pending.
        EXPECT_EQ(menu_order_code, 0);
        if (!c.opens) continue;
        EXPECT_EQ(menu_order_subject, &target);
        EXPECT_EQ(menu_order_craft[0], &target);
        EXPECT_EQ(menu_order_count, 1);
        EXPECT_EQ(menu_direct_target, nullptr);
        EXPECT_EQ(menu_order_subject_kind, c.category);
    }
}

TEST_F(OrderApply, SelectTargetAndDesignateNeedNoSelection) {
    // Selecting a target acts on the player's own craft, so player_craft must be set; the
    // selection is still empty from SetUp.
    player_craft = &player_ships[1];
    menu_order_code = kMenuOrderSelectTarget;
    menu_order_target = &target;
    menu_order_apply();
    EXPECT_EQ(player_ships[1].selected_target(), &target);
    EXPECT_EQ(tacops_object, &target);
    player_craft = nullptr;

    menu_order_code = kMenuOrderDesignate;
    // No target is set again: selecting one leaves menu_order_target alone, and the designation
    // uses it. The single call also shows that the selection went through no recording seam.
    menu_order_apply();
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].other, &target);
}

TEST_F(OrderApply, CollectPicksTheModeByCargoCategory) {
    select({1});
    menu_order_code = kMenuOrderCollect;
    // A target of category 4 gives order_param 0. The same order on one of category 22 gives 1
    // further down, so the mode follows the target's class and not the craft ordered.
    target.class_record = &cargo_class;
    menu_order_target = &target;
    menu_order_apply();
    EXPECT_EQ(player_ships[1].ai_order, kOrderRecover);
    EXPECT_EQ(player_ships[1].order_target, &target);
    EXPECT_EQ(player_ships[1].order_param, 0);
    select({1});
    menu_order_code = kMenuOrderCollect;
    target.class_record = &ship_class;
    menu_order_apply();
    EXPECT_EQ(player_ships[1].order_param, 1);
}

}  // namespace
