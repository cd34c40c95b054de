// The order and station menus with a small world of their own: the category
// list's row limit, bulk priority adding, the NID map's zoom factors and the
// destination chain's names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menus/ingame/away_team.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_state.h"
#include "menus/menu_functions.h"
#include "menus/orders/order_apply.h"
#include "menus/orders/order_state.h"
#include "menus/orders/orders_seams.h"
#include "menus/orders/recent_lists.h"
#include "tests/menus/menu_fixture.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

// Builds a region, its object list and an alliance list by hand and points the game's globals at
// them. The menu functions under test are called directly: with a null panel they build their
// menu, with a panel and a choice they act on it.
class IngameMenus : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        recent_lists_clear();
        menu_order_state_reset();
        ingame_menu_state_reset();
        menu_orders_seams_reset();
        area.name = "AREA";
        area.index = 1;
    }
    void TearDown() override {
        // The craft is a global that outlives the fixture, while its alliance list points into
        // grudges; the link is cut before that array is freed.
        player_ships[kSlotCarrier].alliances = nullptr;
        player_craft = nullptr;
        recent_lists_clear();
        menu_order_state_reset();
        menu_orders_seams_reset();
        MenuTest::TearDown();
    }
    // n full objects listed in the region, in order.
    void populate(int n) {
        // Each new object is hooked behind the last one, so objects[i] is also the i-th entry of
        // the region's list, and the tests can compare by index. A second call would append.
        for (int i = 0; i < n; ++i) {
            auto d = std::make_unique<dynamic>();
            d->flags = kDynFull;
            d->region = &area;
            d->status = kStatusActive;
            if (!objects.empty()) objects.back()->next = d.get();
            objects.push_back(std::move(d));
        }
        area.objects = objects.empty() ? nullptr : objects.front().get();
    }
    // The player's craft holds a grudge against each of the objects: they are hostile.
    void make_hostile() {
        // One array of the final size: the nodes point at each other, so they must not move once
        // linked. The last node ends the list with null, and with no objects the craft gets no
        // list at all.
        grudges = std::make_unique<alliance_node[]>(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            refer(&player_ships[kSlotCarrier], grudges[i].other, objects[i].get());
            grudges[i].grudge = 1;
            grudges[i].next = i + 1 < objects.size() ? &grudges[i + 1] : nullptr;
        }
        player_ships[kSlotCarrier].alliances = objects.empty() ? nullptr : &grudges[0];
        player_craft = &player_ships[kSlotCarrier];
    }
    // Counts only rows that can be chosen; titles and separators share the items array and would
    // make p->count too large.
    static int choosable_count(const menu_panel* p) {
        int n = 0;
        for (int i = 0; i < p->count; ++i) n += p->items[i].choosable();
        return n;
    }
    static std::vector<std::string> choice_texts(const menu_panel* p) {
        std::vector<std::string> out;
        for (int i = 0; i < p->count; ++i)
            if (p->items[i].choosable()) out.push_back(p->items[i].text);
        return out;
    }
    region area;
    // Held by pointer so that the objects keep their addresses when the vector grows; the next
    // links, the region and the grudges all refer to them.
    std::vector<std::unique_ptr<dynamic>> objects;
    std::unique_ptr<alliance_node[]> grudges;
};

// 1100 objects pass the category filter, 76 more than the list takes, so the limit and not the
// supply decides the count.
TEST_F(IngameMenus, ACategoryListShowsAtMost1024Objects) {
    populate(1100);
    seam_radar_contact_colour = [](const dynamic*) -> uint8_t { return 79; };  // every contact an enemy
    menu_list_region = &area;
    menu_target_category = 5;
    menu_order_code = kMenuOrderSelectTarget;
    menu_panel* p = menu_category_objects(nullptr, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(choosable_count(p), 1024);
    EXPECT_EQ(p->strip_column, 3);
    // The last row stands for the 1024th object of the region's list.
    menu_category_objects(p, 1024);
    // Choices count from 1, so choice 1024 is objects[1023]. Choosing it also closes the menu.
    EXPECT_EQ(tacops_object, objects[1023].get());
    EXPECT_EQ(menu_root, nullptr);
}

// Thirty hostiles go through a list of twenty: each new one enters at the front and the oldest
// fall off the end. Entry 0 is therefore objects[29] and entry 19 is objects[10].
TEST_F(IngameMenus, AddingAllHostilesKeepsTheLastTwentyMostRecentFirst) {
    populate(30);
    make_hostile();
    tacops_region = &area;
    menu_priority_scope = 1;
    // The first call only builds the confirmation; choice 1 on it does the work.
    // menu_priority_scope tells what to do, 1 to add and 2 to remove, and it returns to 0
    // afterwards, which is why it is set again before the removal.
    menu_panel* p = menu_priority_all(nullptr, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(menu_priority_all(p, 1), nullptr);
    for (int i = 0; i < kPriorityTargetsSize; ++i) EXPECT_EQ(priority_targets[i], objects[29 - i].get()) << i;
    EXPECT_EQ(menu_priority_scope, 0);
    // Removing all hostiles empties every entry again.
    menu_priority_scope = 2;
    p = menu_priority_all(nullptr, 0);
    menu_priority_all(p, 1);
    for (dynamic* d : priority_targets) EXPECT_EQ(d, nullptr);
}

// In these cases each doubling of the factor lowers the zoom by one and moves the choice one row
// down: 4096 is 2 to the 12th, so choice 3 + 12 = 15 gives zoom 26 - 12 = 14, and 65536 gives
// choice 19 and zoom 10.
TEST_F(IngameMenus, TheNidMapZoomFactorsSetTheNavigationZoom) {
    player_craft = &player_ships[kSlotCarrier];
    const struct {
        int choice;
        int zoom;
    } cases[] = {{3, 26}, {15, 14}, {19, 10}};  // factors 1, 4096, 65536
    for (const auto& c : cases) {
        menu_panel* p = menu_nid_map(nullptr, 0);
        // Checks the row's text first, so that a shifted menu fails here and not as a wrong zoom.
        ASSERT_EQ(p->choosable_at(c.choice)->text, c.choice == 15 ? "4096" : c.choice == 3 ? "1" : "65536");
        EXPECT_EQ(menu_nid_map(p, c.choice), nullptr);
        EXPECT_EQ(player_craft->radar_zoom, c.zoom);
    }
    menu_panel* p = menu_nid_map(nullptr, 0);
    EXPECT_EQ(menu_nid_map(p, 2), p) << "the Zoom Factor line keeps the menu";
}

// Names must be compared whole. A search for the name in the menu text built so far would lose
// ALPHA, found inside ALPHA PRIME, and QUADRANT, found in the title. The second ALPHA is a true
// duplicate and is listed once; GAMMA drops out with its surface region.
TEST_F(IngameMenus, TheQuadrantMenuListsEveryDistinctWholeName) {
    // The title (the key's text here) holds "QUADRANT"; "ALPHA" is inside "ALPHA PRIME".
    std::vector<region> table(6);
    const char* quadrants[] = {"ALPHA PRIME", "ALPHA", "QUADRANT", "ALPHA", "BETA", "GAMMA"};
    for (int i = 0; i < 6; ++i) {
        table[size_t(i)].name = "R";
        table[size_t(i)].texts[2] = quadrants[i];
        table[size_t(i)].texts[0] = "SYS";
    }
    table[5].surface = 1;  // planet surfaces are no destinations
    // The global table is pointed at a local vector, so it must be put back before the test
    // returns. The check in between is an EXPECT, which does not leave the function on failure.
    region* saved_table = region_table;
    const int16_t saved_count = region_count;
    region_table = table.data();
    region_count = 6;
    menu_panel* p = menu_hsd_quadrant(nullptr, 0);
    EXPECT_EQ(choice_texts(p), (std::vector<std::string>{"ALPHA PRIME", "ALPHA", "QUADRANT", "BETA"}));
    region_table = saved_table;
    region_count = saved_count;
}


// Three limits in one test: team names exist for ids inside a range and both neighbours, 48 and
// 58, fall back to "No Team"; an away team has 64 places; the priority list has 20.
TEST_F(IngameMenus, TeamsAwayTeamsAndPriorityAddsKeepTheirLimits) {
    EXPECT_STREQ(team_name(49), "SC-1 Team");
    EXPECT_STREQ(team_name(57), "Transporter Team");
    EXPECT_STREQ(team_name(58), "No Team");
    EXPECT_STREQ(team_name(48), "No Team");

    player_ship& craft = player_ships[17];
    for (uint8_t& id : craft.crew_ids) id = kAwayTeamEmpty;
    for (int id = 1; id <= 64; ++id) EXPECT_TRUE(away_team_add(craft, id));
    // Adding an id already aboard succeeds even with every place taken, since it needs no new
    // place. Id 70 does need one and is refused until clearing 5 frees it.
    EXPECT_TRUE(away_team_add(craft, 5)) << "already present";
    EXPECT_FALSE(away_team_add(craft, 70)) << "all 64 places used";
    EXPECT_TRUE(away_team_clear(craft, 5));
    EXPECT_FALSE(away_team_has(craft, 5));
    EXPECT_TRUE(away_team_add(craft, 70));
    // player_ships is global, so the crew places are emptied again for later tests.
    for (uint8_t& id : craft.crew_ids) id = kAwayTeamEmpty;
    EXPECT_FALSE(away_team_any(craft));

    populate(21);
    priority_list_add(objects[0].get());
    priority_list_add(objects[0].get());
    EXPECT_EQ(priority_targets[0], objects[0].get());
    EXPECT_EQ(priority_targets[1], nullptr) << "an object listed once";
    // Objects 1 to 19 join object 0 and fill all 20 entries. Unlike the bulk adding of hostiles,
    // priority_list_add does not push out an older entry, so the 21st object is turned away.
    for (int i = 1; i < 20; ++i) priority_list_add(objects[size_t(i)].get());
    priority_list_add(objects[20].get());
    EXPECT_FALSE(priority_list_contains(objects[20].get())) << "a full list takes nothing";
}

// A callback that returns its own panel keeps the box open. The connecting box does so for its
// choice, so the test has to close it itself; the failure box does so for choice 2, while choice 1
// closes it and returns null.
TEST_F(IngameMenus, TheConnectingBoxStaysWhateverIsChosenAndTheFailureBoxCloses) {
    menu_panel* box = mp_popup_connecting(nullptr, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->style, kMenuStyleMessageBox);
    EXPECT_EQ(mp_popup_connecting(box, 1), box);
    EXPECT_EQ(menu_root, box);
    menus_close_all();
    box = mp_popup_connect_failed(nullptr, 0);
    EXPECT_EQ(mp_popup_connect_failed(box, 2), box);
    EXPECT_EQ(mp_popup_connect_failed(box, 1), nullptr);
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(IngameMenus, RemovingFromThePriorityListKeepsTheListOpenInPlace) {
    populate(3);
    // The latest touched comes first, so the entries are objects[2], objects[1], objects[0] and
    // row 2 of the menu stands for priority_targets[1].
    for (auto& d : objects) recent_list_touch(kPriorityTargets, d.get());
    menu_panel* options = menu_priority_options(nullptr, 0);
    ASSERT_EQ(menu_priority_options(options, 1), options);
    menu_panel* list = options->submenu;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(choosable_count(list), 3);
    const int left = list->left, top = list->top;
    EXPECT_EQ(list->callback(list, 2), options);
    // The removal puts a list back under options, so the pointer is read again after each one; the
    // old panel must not be used any more.
    list = options->submenu;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(choosable_count(list), 2);
    EXPECT_EQ(list->parent, options);
    EXPECT_EQ(list->left, left);
    EXPECT_EQ(list->top, top);
    EXPECT_EQ(priority_targets[1], nullptr) << "the second row's entry emptied, nothing moved";
    // Entry 1 is already empty, so two rows are left. Removing row 1 twice takes entry 0 and then
    // entry 2, as the rows are numbered afresh over the entries still filled.
    list->callback(list, 1);
    list = options->submenu;
    list->callback(list, 1);
    list = options->submenu;
    ASSERT_NE(list, nullptr);
    // An empty list still opens, with one line that cannot be chosen.
    EXPECT_EQ(choosable_count(list), 0);
    EXPECT_EQ(list->items[0].text, "MENU_PRIORITY_NONE");
}
}  // namespace
