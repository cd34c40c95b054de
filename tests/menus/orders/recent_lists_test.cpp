// The most-recently-used lists: moving to the front, closing holes, dropping
// the oldest, and the priority list's toggle and item text.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "menus/orders/order_state.h"
#include "menus/orders/orders_seams.h"
#include "menus/orders/recent_lists.h"
#include "world/dynamic.h"

namespace {

class RecentLists : public testing::Test {
protected:
    std::array<dynamic, 24> objects;  // objects[i] stands for the letter 'A' + i
    void SetUp() override {
        recent_lists_clear();
        menu_order_state_reset();
        menu_orders_seams_reset();
    }
    void TearDown() override {
        recent_lists_clear();
        menu_order_state_reset();
        menu_orders_seams_reset();
    }
    dynamic* obj(char letter) { return &objects[letter - 'A']; }
    // The list as letters, '_' for an empty slot.
    std::string letters(const dynamic* const* list, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += list[i] ? static_cast<char>('A' + (list[i] - objects.data())) : '_';
        return out;
    }
    void fill(dynamic** list, const std::string& layout) {
        for (size_t i = 0; i < layout.size(); ++i) list[i] = layout[i] == '_' ? nullptr : obj(layout[i]);
    }
};

TEST_F(RecentLists, TouchMovesToTheFrontClosingHolesForANewcomer) {
    struct touch_case {
        const char* before;
        char touched;
        const char* after;
    };
    const touch_case cases[] = {
        {"ABCDEFGHIJ", 'A', "ABCDEFGHIJ"},  // already at the front
        {"ABCDEFGHIJ", 'F', "FABCDEGHIJ"},  // from position 5, the rest in order
        {"A_B_C_____", 'X', "XABC______"},  // holes close before a new entry
        {"ABCDEFGHIJ", 'X', "XABCDEFGHI"},  // a full list drops its oldest
        {"A_B_C_____", 'C', "CA_B______"},  // a listed object moves; holes stay
        {"__________", 'Q', "Q_________"},
    };
    for (const touch_case& c : cases) {
        fill(recent_ordered, c.before);
        recent_list_touch(kRecentOrdered, obj(c.touched));
        EXPECT_EQ(letters(recent_ordered, kRecentOrderedSize), c.after) << c.before << " + " << c.touched;
    }
}

TEST_F(RecentLists, EachKindHasItsOwnListAndOthersDoNothing) {
    recent_list_touch(kRecentObserved, obj('A'));
    recent_list_touch(kRecentOrdered, obj('B'));
    recent_list_touch(kPriorityTargets, obj('C'));
    recent_list_touch(3, obj('D'));
    recent_list_touch(-1, obj('D'));
    recent_list_touch(kRecentOrdered, nullptr);
    EXPECT_EQ(letters(recent_observed, 10), "A_________");
    EXPECT_EQ(letters(recent_ordered, 10), "B_________");
    EXPECT_EQ(letters(priority_targets, 20), "C___________________");
    // The priority list holds twenty: the twenty-first newcomer drops the oldest.
    for (char c = 'D'; c <= 'W'; ++c) recent_list_touch(kPriorityTargets, obj(c));
    EXPECT_EQ(letters(priority_targets, 20), "WVUTSRQPONMLKJIHGFED");
}

TEST_F(RecentLists, PriorityRemoveLeavesAHoleTheNextNewcomerCloses) {
    fill(priority_targets, "ABCAE");
    priority_list_remove(obj('A'));
    EXPECT_EQ(letters(priority_targets, 20), "_BC_E_______________");
    EXPECT_FALSE(priority_list_contains(obj('A')));
    EXPECT_TRUE(priority_list_contains(obj('B')));
    recent_list_touch(kPriorityTargets, obj('X'));
    EXPECT_EQ(letters(priority_targets, 20), "XBCE________________");
    for (char c = 'F'; c <= 'U'; ++c) recent_list_touch(kPriorityTargets, obj(c));
    EXPECT_FALSE(priority_list_has_room());
}

TEST_F(RecentLists, ObservedFilterByFullObjectFlag) {
    EXPECT_FALSE(recent_observed_has(false, false));
    obj('A')->flags = kDynFull;
    recent_observed[3] = obj('A');
    EXPECT_TRUE(recent_observed_has(false, false));
    EXPECT_FALSE(recent_observed_has(true, false));
    EXPECT_TRUE(recent_observed_has(false, true));
    recent_observed[5] = obj('B');  // a region entry
    EXPECT_TRUE(recent_observed_has(true, false));
    EXPECT_FALSE(recent_observed_has(true, true));
    EXPECT_FALSE(recent_ordered_any());
    recent_ordered[9] = obj('C');
    EXPECT_TRUE(recent_ordered_any());
}

menu_panel* const kPriorityMenu = reinterpret_cast<menu_panel*>(0x1000);

TEST_F(RecentLists, ToggleRemovesAListedObjectElseListsTheTacticalSelection) {
    seam_menu_priority_list = [] { return kPriorityMenu; };
    tacops_object = obj('T');
    fill(priority_targets, "AB");
    EXPECT_EQ(priority_list_toggle(obj('B')), nullptr);
    EXPECT_EQ(letters(priority_targets, 20), "A___________________");
    // Not listed: the tactical screen's object joins, whichever was passed.
    EXPECT_EQ(priority_list_toggle(obj('C')), nullptr);
    EXPECT_EQ(letters(priority_targets, 20), "TA__________________");
    EXPECT_FALSE(priority_list_contains(obj('C')));
    // Full: the replace menu opens with the tactical object as candidate.
    fill(priority_targets, "ABCDEFGHIJKLMNOPQRSU");
    EXPECT_EQ(priority_list_toggle(obj('W')), kPriorityMenu);
    EXPECT_EQ(menu_priority_candidate, obj('T'));
    EXPECT_EQ(menu_priority_mode, 2);
}

TEST_F(RecentLists, PriorityItemNamesTheStepAndRecordsItsCode) {
    int codes[3] = {};
    int* cursor = codes;
    std::string text;
    fill(priority_targets, "A");
    priority_item_append(text, &cursor, 7, obj('A'));
    priority_item_append(text, &cursor, 8, obj('B'));
    fill(priority_targets, "ABCDEFGHIJKLMNOPQRSU");
    priority_item_append(text, nullptr, 9, obj('W'));
    // Without a language table a key shows as itself.
    EXPECT_EQ(text, "MENU_PRIORITY_REMOVE2MENU_PRIORITY_ADDMENU_PRIORITY_REPLACE2");
    EXPECT_EQ(cursor, codes + 2);
    EXPECT_EQ(codes[0], 7);
    EXPECT_EQ(codes[1], 8);
}

TEST_F(RecentLists, ForgetClearsAnObjectFromEveryList) {
    fill(recent_observed, "AB");
    fill(recent_ordered, "BA");
    fill(priority_targets, "CAB");
    recent_lists_forget(obj('A'));
    EXPECT_EQ(letters(recent_observed, 10), "_B________");
    EXPECT_EQ(letters(recent_ordered, 10), "B_________");
    EXPECT_EQ(letters(priority_targets, 20), "C_B_________________");
}

}  // namespace
