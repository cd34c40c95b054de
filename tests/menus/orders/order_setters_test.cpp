// The order setters write one object's order state: docking with its stay
// time, supply item and climb off a planet, the area orders with their
// region and parameter, and the defend order.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

// Each test starts with three blank regions in place of the world's region table, so region
// indexes 0 to 2 are valid and 3 is not. The objects share one class record and start in region 0.
class OrderSetters : public testing::Test {
protected:
    dynamic_class fighter_class{};
    region space_regions[3];
    dynamic craft, other, base;
    region* saved_table = nullptr;
    int16_t saved_count = 0;

    void SetUp() override {
        saved_table = region_table;
        saved_count = region_count;
        region_table = space_regions;
        region_count = 3;
        fighter_class.cruise_speed = 420;
        for (dynamic* d : std::initializer_list<dynamic*>{&craft, &other, &base}) {
            d->flags = kDynHeadSet | kDynFull;
            d->class_record = &fighter_class;
            d->region = &space_regions[0];
        }
        // The launcher link makes base the craft's home, which is what turns a dock order on it
        // into "RTB".
        refer(&craft, craft.launcher, &base);
        craft.position = vec3d(1.0, 2.0, 3.0);
    }
    void TearDown() override {
        // space_regions ends with the fixture, so the global table must point back at its old
        // storage before then.
        region_table = saved_table;
        region_count = saved_count;
    }
};

TEST_F(OrderSetters, DockStoresTheStayInMilliseconds) {
    struct stay_case {
        int minutes;
        int32_t stored;
    };
    // A minute is 60000 ms, so 10 becomes 600000. A negative stay is stored as -1, not as -60000,
    // and INT_MAX is held at INT32_MAX because the product would not fit in 32 bits.
    const stay_case cases[] = {{10, 600000}, {1, 60000}, {0, 0}, {-1, -1}, {INT_MAX, INT32_MAX}};
    for (const stay_case& c : cases) {
        craft.order_dock(&other, c.minutes, 0);
        EXPECT_EQ(craft.stay_time, c.stored) << c.minutes << " minutes";
    }
    EXPECT_EQ(craft.target, &other);
    EXPECT_EQ(craft.order_target, &other);
    EXPECT_EQ(craft.dock_target, &other);
    EXPECT_EQ(craft.ai_order, kOrderDock);
    EXPECT_EQ(craft.ai_tactic, kTacticCollide);
    // The speed comes from the class record, whose cruise_speed SetUp put at 420.
    EXPECT_FLOAT_EQ(craft.shot_speed, 420.0f);
    EXPECT_STREQ(craft.ai_order_name(), "DOCK");
}

TEST_F(OrderSetters, DockWithASupplyItemShowsSupplyAndWithTheHomeRtb) {
    craft.order_dock(&other, 10, 57);
    EXPECT_EQ(craft.order_param, 57);
    EXPECT_EQ(craft.order_mode, 0);
    EXPECT_STREQ(craft.ai_order_name(), "SUPPLY");
    // The item is split over two 16-bit fields: the low half 0x2345 goes to order_param and the
    // high half 0x1 to order_mode. The 57 above fits in the low half, which leaves order_mode at
    // 0.
    craft.order_dock(&other, 10, 0x12345);  // all 32 bits
    EXPECT_EQ(craft.order_param, 0x2345);
    EXPECT_EQ(craft.order_mode, 0x1);
    craft.order_dock(&base, 5, 0);
    EXPECT_STREQ(craft.ai_order_name(), "RTB");
}

TEST_F(OrderSetters, DockIgnoresNothingAndItselfAndTheCarrierAsksNoStay) {
    // This order is a marker: if either call below got past its check, kOrderDock would replace
    // it.
    craft.ai_order = kOrderSad;
    craft.order_dock(nullptr, 10, 57);
    craft.order_dock(&craft, 10, 57);
    EXPECT_EQ(craft.ai_order, kOrderSad);
    EXPECT_EQ(craft.stay_time, 0);

    // Slot 0 still gets the dock order, but its stay time and order_param are left alone, so the 3
    // set here must survive the 57 passed in.
    craft.craft_slot = 0;  // the player's carrier
    craft.order_param = 3;
    craft.order_dock(&other, 10, 57);
    EXPECT_EQ(craft.stay_time, 0);
    EXPECT_EQ(craft.order_param, 3);
    EXPECT_EQ(craft.ai_order, kOrderDock);
}

TEST_F(OrderSetters, DockFromAPlanetSurfaceClimbsOutFirst) {
    space_regions[1].surface = 1;
    // Only the craft is on the surface; other is still in region 0, so the two are apart and the
    // climb has to come first.
    craft.region = &space_regions[1];
    craft.order_dock(&other, 10, 0);
    EXPECT_EQ(craft.ai_tactic, kTacticLeavePlanet);
    EXPECT_DOUBLE_EQ(craft.climb_altitude, 152400.0);
    // leave_start is taken from the craft's position at the time of the order, (1, 2, 3) from
    // SetUp.
    EXPECT_EQ(craft.leave_start.x, 1.0);
    EXPECT_EQ(craft.leave_start.z, 3.0);
    // Both on the surface: straight there.
    other.region = &space_regions[1];
    craft.order_dock(&other, 10, 0);
    EXPECT_EQ(craft.ai_tactic, kTacticCollide);
}

TEST_F(OrderSetters, AreaOrdersKeepTheRegionOnlyWhenValid) {
    struct area_case {
        dynamic* (dynamic::*setter)(int, int);
        uint8_t order;
        bool clears_progress;
    };
    const area_case cases[] = {
        {&dynamic::order_sead, kOrderSead, true},
        {&dynamic::order_cap, kOrderCap, true},
        {&dynamic::order_minelay, kOrderLay, false},
    };
    for (const area_case& c : cases) {
        craft.destination_region = 1;
        // Both bytes are non-zero so that a partial clear shows: the setters that clear progress
        // wipe the low byte alone, giving 0x5A00, while order_minelay keeps 0x5A7F.
        craft.order_mode = 0x5A7F;
        // An invalid region does not cancel the order. The old destination 1 stays, while the
        // order and its parameter are still written.
        EXPECT_EQ((craft.*c.setter)(-1, 10), &craft);
        EXPECT_EQ(craft.destination_region, 1);
        EXPECT_EQ(craft.ai_order, c.order);
        EXPECT_EQ(craft.order_param, 10);
        EXPECT_EQ(craft.order_mode, c.clears_progress ? 0x5A00 : 0x5A7F);
        (craft.*c.setter)(3, -1);  // at the region count
        EXPECT_EQ(craft.destination_region, 1);
        EXPECT_EQ(craft.order_param, -1);
        (craft.*c.setter)(2, -1);
        // Index 2 is the last valid one with three regions, so this time the destination changes.
        EXPECT_EQ(craft.destination_region, 2);
    }
}

TEST_F(OrderSetters, DefendLinksTheOrderAndNoneDropsTheDefendedObject) {
    dynamic leader;
    refer(&craft, craft.leader, &leader);
    craft.order_defend(&other);
    EXPECT_EQ(craft.ai_order, kOrderEscort);
    EXPECT_EQ(craft.ai_tactic, kTacticPursue);
    EXPECT_EQ(craft.target, &other);
    EXPECT_EQ(craft.defended, &other);
    EXPECT_EQ(craft.order_target, &other);
    EXPECT_EQ(craft.leader, &leader);  // an existing leader stays
    // With the leader link empty, the defended object fills it as well.
    refer(&craft, craft.leader, nullptr);
    craft.order_defend(&other);
    EXPECT_EQ(craft.leader, &other);

    // Passing null undoes target, order_target and defended, but not the leader link that the
    // earlier order filled.
    craft.order_defend(nullptr);
    EXPECT_EQ(craft.target, nullptr);
    EXPECT_EQ(craft.order_target, nullptr);
    EXPECT_EQ(craft.defended, nullptr);
    EXPECT_EQ(craft.leader, &other);

    // A target other than the defended object stays.
    craft.order_defend(&other);
    // The target now differs from the defended object. Dropping the order clears target only when
    // the two are the same, so base has to remain.
    refer(&craft, craft.target, &base);
    craft.order_defend(nullptr);
    EXPECT_EQ(craft.target, &base);
    craft.order_defend(&craft);
    EXPECT_EQ(craft.defended, nullptr);
}

}  // namespace
