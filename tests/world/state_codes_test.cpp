/*
 * Checks how the small state codes stored in a dynamic turn into display texts and yes/no answers.
 * Most tests walk a table of codes, write each into the object and compare the result, with rows
 * placed on both sides of a range limit. Some answers depend on the object's class as well as on
 * its own fields, so those tests give the object a class record first. Unknown codes have to yield
 * a text too, not a null pointer or a read past a table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/state_codes.h"

namespace {

// Only the three fields the predicates under test depend on are set; the others stay as
// dynamic_class initialises them.
dynamic_class class_of(int16_t category, uint32_t flags = 0, uint8_t weapon_kind = 0) {
    dynamic_class c;
    c.category = category;
    c.flags = flags;
    c.weapon_kind = weapon_kind;
    return c;
}

// Keeps an object and its class together. class_record points at the cls member beside it, so the
// pair is built in place and used there.
struct object_with_class {
    dynamic_class cls;
    dynamic d;
    explicit object_with_class(dynamic_class c = class_of(22)) : cls(c) { d.class_record = &cls; }
};

TEST(StateCodes, DisplayTextsAndUnknownCodes) {
    dynamic d;
    // Rows sit at the edges of the known codes: order 18 is a gap although 17 and 29 have texts,
    // tactics end at 25 and movements at 15. The unknown movement text is padded with blanks to 15
    // columns as well.
    struct {
        uint8_t order, tactic, movement;
        const char *order_text, *tactic_text, *movement_text;
    } cases[] = {
        {1, 0, 0, "STRIKE", "DRIFT", "NONE           "},
        {17, 25, 13, "OTS TARGET LOCK", "LANDING OPS", "AVOID COLLISION"},
        {18, 26, 14, "UNKNOWN", "UNKNOWN", "AVOID COLLISION TURN"},
        {29, 12, 15, "BAIL OUT", "BEAM UP", "AVOID FOLLOW"},
        {30, 5, 16, "UNKNOWN", "ESCORT", "UNKNOWN        "},
        {255, 255, 253, "UNKNOWN", "UNKNOWN", "UNKNOWN        "},  // -1, -1, -3 as signed bytes
    };
    for (const auto& c : cases) {
        d.ai_order = c.order;
        d.ai_tactic = c.tactic;
        d.movement_state = c.movement;
        // The cast to int makes a failure print the code as a number; a uint8_t would be printed
        // as a character.
        EXPECT_STREQ(d.ai_order_name(), c.order_text) << int(c.order);
        EXPECT_STREQ(d.ai_tactic_name(), c.tactic_text) << int(c.tactic);
        EXPECT_STREQ(d.movement_state_name(), c.movement_text) << int(c.movement);
    }
    // Every movement text but the last two is laid out in 15 columns.
    for (int code = 0; code <= 13; ++code) EXPECT_EQ(std::strlen(movement_state_text(code)), 15u) << code;
    EXPECT_STREQ(movement_state_text(10), movement_state_text(11));
}

// One order code has three readings, tried in this order: RTB when the dock target is the
// launcher, SUPPLY when order_mode or order_param is not zero, otherwise DOCK.
TEST(StateCodes, DockOrderReadsRtbSupplyOrDock) {
    dynamic home, station;
    dynamic d;
    d.ai_order = kOrderDock;
    refer(&d, d.launcher, &home);
    refer(&d, d.dock_target, &station);
    EXPECT_STREQ(d.ai_order_name(), "DOCK");
    d.order_mode = 1;  // the high half of the supply word
    EXPECT_STREQ(d.ai_order_name(), "SUPPLY");
    d.order_mode = 0;
    // With order_mode back at 0 the other half alone is enough, and a negative value counts as
    // set.
    d.order_param = -1;
    EXPECT_STREQ(d.ai_order_name(), "SUPPLY");
    refer(&d, d.dock_target, &home);  // going home wins over a supply word
    EXPECT_STREQ(d.ai_order_name(), "RTB");
}

TEST(StateCodes, OrderAndWaterPredicates) {
    dynamic d;
    for (int order = 0; order <= 29; ++order) {
        d.ai_order = static_cast<uint8_t>(order);
        // The area orders 7 to 10 are a subset of the search orders 4 to 10.
        EXPECT_EQ(d.is_area_order(), order >= 7 && order <= 10) << order;
        EXPECT_EQ(d.is_search_order(), order >= 4 && order <= 10) << order;
    }
    // Being in water and being incapacitated are separate answers: listing and sinking objects are
    // in water yet not incapacitated, beached ones the reverse. A class flag lifts the incapacity
    // for floating (0x80000) or lying on the seabed (0x10).
    struct {
        uint8_t movement;
        uint32_t class_flags;
        uint8_t disabled;
        bool in_water, incapacitated;
    } cases[] = {
        {kMoveFollow, 0, 0, false, false},
        {kMoveFollow, 0, 1, false, true},
        {kMoveBeached, 0, 0, false, true},
        {kMoveFloating, 0, 0, true, true},
        {kMoveFloating, 0x80000, 0, true, false},  // a ship that floats
        {kMoveListing, 0, 0, true, false},
        {kMoveSinking, 0, 0, true, false},
        {kMoveSinkingStranded, 0, 0, false, true},
        {kMoveOnSeabed, 0, 0, false, true},
        {kMoveOnSeabed, 0x10, 0, false, false},  // a submarine
    };
    for (const auto& c : cases) {
        // A new object for each row keeps one row's disabled mark out of the next.
        object_with_class o(class_of(17, c.class_flags));
        o.d.movement_state = c.movement;
        o.d.disabled = c.disabled;
        EXPECT_EQ(o.d.is_in_water(), c.in_water) << int(c.movement);
        EXPECT_EQ(o.d.is_incapacitated(), c.incapacitated) << int(c.movement) << " flags " << c.class_flags;
    }
    // State 1 does not count as cloaked yet.
    d.cloak_state = 1;
    EXPECT_FALSE(d.is_cloaked());
    d.cloak_state = 2;
    EXPECT_TRUE(d.is_cloaked());
}

TEST(StateCodes, CraftSlotGroups) {
    // Slots come in groups of 16: fighters 1 to 16, shuttles 17 to 32, ATVs 33 to 48. The last
    // column is false just at the closing slots 16, 32 and 48, and slots outside the groups answer
    // true.
    struct {
        int16_t slot;
        bool fighter, shuttle, atv, not_group_end;
    } cases[] = {
        {-1, false, false, false, true}, {0, false, false, false, true},  {1, true, false, false, true},
        {16, true, false, false, false}, {17, false, true, false, true},  {32, false, true, false, false},
        {33, false, false, true, true},  {48, false, false, true, false}, {49, false, false, false, true},
        {66, false, false, false, true},
    };
    dynamic d;
    for (const auto& c : cases) {
        d.craft_slot = c.slot;
        EXPECT_EQ(d.is_carrier_fighter(), c.fighter) << c.slot;
        EXPECT_EQ(d.is_carrier_shuttle(), c.shuttle) << c.slot;
        EXPECT_EQ(d.is_carrier_atv(), c.atv) << c.slot;
        EXPECT_EQ(d.is_not_group_end_slot(), c.not_group_end) << c.slot;
    }
}

TEST(StateCodes, ClassesThatLeaveTheirRegionOrAreNeverTargets) {
    // Category 24 needs flag 8 to leave, while the same flag does nothing for category 25.
    struct {
        int16_t category;
        uint32_t flags;
        bool leaves;
    } cases[] = {
        {5, 0, true},   {36, 0, true}, {19, 0, true}, {23, 0, true},
        {24, 0, false}, {24, 8, true}, {26, 0, false}, {25, 8, false},
    };
    for (const auto& c : cases) EXPECT_EQ(class_of(c.category, c.flags).can_leave_region(), c.leaves) << c.category;
    // Both the flag 0x4000 and kind 11 are required.
    EXPECT_TRUE(class_of(0, 0x4000, 11).is_weapon_kind11());
    EXPECT_FALSE(class_of(0, 0, 11).is_weapon_kind11());
    EXPECT_FALSE(class_of(0, 0x4000, 9).is_weapon_kind11());
    object_with_class station(class_of(26));
    EXPECT_TRUE(station.d.is_station());
}

}  // namespace
