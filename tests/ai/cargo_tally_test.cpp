// The cargo tally over its owners, the revision counter peers watch, and
// transfers into the carrier, ordinary craft and the shuttles' holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/cargo_tally.h"
#include "ai/seams.h"
#include "tests/ai/ai_fixture.h"
#include "world/player_ship.h"

namespace {

constexpr int kShuttleSlot = 17;  // the first shuttle, "SC-1"

// The player's side as the transfers see it: a carrier inventory and one
// shuttle hold, and the crew messages posted.
struct player_stores {
    // The stores are static so that the seam lambdas in the constructor, which capture nothing,
    // can reach them. That also makes them outlive a test, so the constructor empties them before
    // the next one starts.
    static inline int16_t carrier[kItemCount];
    static inline int16_t hold[kItemCount];
    static inline int hold_space = 0;
    static inline std::vector<std::string> messages;

    player_stores() {
        std::fill(std::begin(carrier), std::end(carrier), 0);
        std::fill(std::begin(hold), std::end(hold), 0);
        hold_space = 0;
        messages.clear();
        seam_cargo_carrier_count = [](int item) { return static_cast<int>(carrier[item]); };
        seam_cargo_carrier_add = [](int item, int count) { carrier[item] = static_cast<int16_t>(carrier[item] + count); };
        // A null slot tells the transfer that the craft has no hold of its own; here that is the
        // answer for every craft slot but kShuttleSlot.
        seam_cargo_store_slot = [](const dynamic* d, int item) -> int16_t* {
            return d->craft_slot == kShuttleSlot ? &hold[item] : nullptr;
        };
        seam_hold_free_capacity = [](int) { return hold_space; };
        seam_crew_message_post = [](int, const char* text, const char*, int, int, int) { messages.emplace_back(text); };
    }
};

// The stock list is a flat array of item and count pairs, so lot i sits at 2 * i and 2 * i + 1. An
// object without a list gives an empty result.
std::vector<std::pair<int, int>> lots_of(const dynamic* d) {
    std::vector<std::pair<int, int>> lots;
    for (int i = 0; d->stock_list && i < d->cargo_lot_count; ++i)
        lots.emplace_back(d->stock_list[2 * i], d->stock_list[2 * i + 1]);
    return lots;
}

// Goes through the shared cargo_tally, which has to be cleared first or items left by an earlier
// step would be stored as well. The tally still holds these lots on return.
void give_lots(dynamic* d, std::vector<std::pair<int, int>> lots) {
    dyn_clear_cargo_tally();
    for (auto [item, count] : lots) cargo_tally[item] = static_cast<int16_t>(count);
    store_cargo_tally(d);
}

class CargoTally : public testing::Test {
protected:
    ai_scene scene;
    player_stores stores;
    dynamic_class container{};
    void SetUp() override { container.category = 4; }
    // Runs before the scene member is destroyed, while the objects still exist. Both kinds of
    // cargo storage are freed here, since an ordinary craft uses the list and a person the table.
    void TearDown() override {
        for (auto& o : scene.objects) {
            delete[] o->stock_list;
            delete[] o->cargo_table;
            o->stock_list = o->cargo_table = nullptr;
        }
    }
};

// Starting from 253, four bumps must read 254, 255, 1, 2: the wrap steps over 0.
TEST_F(CargoTally, RevisionRunsFrom255BackTo1AndNeverShows0) {
    dynamic* d = scene.add(true, {});
    bump_cargo_revision(d);
    EXPECT_EQ(d->cargo_counter, 1);
    d->cargo_counter = 253;
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        bump_cargo_revision(d);
        seen.push_back(d->cargo_counter);
    }
    EXPECT_EQ(seen, (std::vector<int>{254, 255, 1, 2}));
}

// The tally is filled with 7 so that any item cleared outside the range shows up. A range of 400
// to 500 is cut to 400 to 461, while a reversed range or a negative start must leave the whole
// tally at 7.
TEST_F(CargoTally, ClearRangeCapsAtTheLastItemAndIgnoresBadRanges) {
    struct range_case {
        int first, last;
        int cleared_first, cleared_last;  // -1: nothing cleared
    };
    for (const range_case& c : {range_case{400, 500, 400, 461}, range_case{10, 5, -1, -1}, range_case{-1, 3, -1, -1},
                                range_case{445, 461, 445, 461}}) {
        std::fill(std::begin(cargo_tally), std::end(cargo_tally), int16_t{7});
        dyn_clear_cargo_range(c.first, c.last);
        for (int i = 0; i < kItemCount; ++i) {
            const bool cleared = c.cleared_first >= 0 && i >= c.cleared_first && i <= c.cleared_last;
            ASSERT_EQ(cargo_tally[i], cleared ? 0 : 7) << c.first << ".." << c.last << " item " << i;
        }
    }
}

TEST_F(CargoTally, StoringBuildsLotsInItemOrderAndAnEmptyTallyFreesThem) {
    dynamic* freighter = scene.add(true, {});
    // Given out of order on purpose: the lots come back sorted by item number. The count of -1
    // must survive, as only a zero count means no lot.
    give_lots(freighter, {{300, 2}, {5, 9}, {120, -1}});
    EXPECT_EQ(lots_of(freighter), (std::vector<std::pair<int, int>>{{5, 9}, {120, -1}, {300, 2}}));

    dyn_clear_cargo_tally();
    // Adding is cumulative, so two passes over the 9 units of item 5 make 18.
    add_cargo_to_tally(freighter);
    add_cargo_to_tally(freighter);
    EXPECT_EQ(cargo_tally[5], 18);

    dyn_clear_cargo_tally();
    store_cargo_tally(freighter);
    EXPECT_EQ(freighter->cargo_lot_count, 0);
    EXPECT_EQ(freighter->stock_list, nullptr);
}

// A person's cargo is a table indexed by item, where the lot count is the number of different
// items: 3 units of item 12 are one lot. Storing an empty tally zeroes the table but must not free
// it, unlike an ordinary craft's list.
TEST_F(CargoTally, APersonKeepsItsTableWhenEmptied) {
    dynamic* person = scene.add(true, {}, &scene.person);
    ASSERT_TRUE(is_npc_person(person));
    give_lots(person, {{12, 3}});
    ASSERT_NE(person->cargo_table, nullptr);
    EXPECT_EQ(person->cargo_table[12], 3);
    EXPECT_EQ(person->cargo_lot_count, 1);

    dyn_clear_cargo_tally();
    store_cargo_tally(person);
    ASSERT_NE(person->cargo_table, nullptr);
    EXPECT_EQ(person->cargo_table[12], 0);
    EXPECT_EQ(person->cargo_lot_count, 0);
}

// A byte counts the lots: more item types than that must not wrap into a
// list that claims fewer lots than it was built with, or none at all.
TEST_F(CargoTally, MoreThan255ItemTypesKeepTheFirst255) {
    dynamic* freighter = scene.add(true, {});
    dyn_clear_cargo_tally();
    for (int i = 0; i < 256; ++i) cargo_tally[i] = 1;
    store_cargo_tally(freighter);
    ASSERT_EQ(freighter->cargo_lot_count, 255);
    // Lot 254 is the last one kept, and its item number is at 2 * 254. Item 255 is the one left
    // out.
    EXPECT_EQ(freighter->stock_list[2 * 254], 254);
}

TEST_F(CargoTally, TheCarrierTakesGoodsButNoPeopleAndTheSourceIsEmptied) {
    dynamic* carrier = scene.add(true, {});
    carrier->craft_slot = kSlotCarrier;
    dynamic* freighter = scene.add(false, {});
    player_stores::carrier[7] = 1;
    give_lots(freighter, {{7, 4}, {kFirstPeopleItem, 2}, {kLastPeopleItem, 1}});

    // The last two arguments bound the items the carrier refuses. Its one unit of item 7 grows by
    // 4 to 5, while the people reach no store and still leave the freighter, whose lots drop to 0.
    // Both sides' revisions are bumped.
    transfer_cargo(carrier, freighter, kFirstPeopleItem, kLastPeopleItem);
    EXPECT_EQ(player_stores::carrier[7], 5);
    EXPECT_EQ(player_stores::carrier[kFirstPeopleItem], 0);
    EXPECT_EQ(player_stores::carrier[kLastPeopleItem], 0);
    EXPECT_EQ(freighter->cargo_lot_count, 0);
    EXPECT_EQ(carrier->cargo_counter, 1);
    EXPECT_EQ(freighter->cargo_counter, 1);
    EXPECT_EQ(freighter->status, kStatusActive);  // not a container
}

TEST_F(CargoTally, AnEmptyContainerIntoAShuttleReportsEmptyAndVanishes) {
    dynamic* shuttle = scene.add(true, {});
    shuttle->craft_slot = kShuttleSlot;
    dynamic* pod = scene.add(false, {}, &container);
    transfer_cargo(shuttle, pod, kFirstPeopleItem, kLastPeopleItem);
    EXPECT_EQ(player_stores::messages, (std::vector<std::string>{"SC-1: DYN_AI_EMPTY"}));
    EXPECT_NE(pod->status, kStatusActive);
}

// Item 3 takes 10 of space a unit and item 8 takes 1. With 25 free, two units of item 3 fit and a
// third would need 30. Loading ends there: item 8 stays in the pod although it would fit in the 5
// left over.
TEST_F(CargoTally, AFullHoldStopsPartWayAndTheContainerStays) {
    std::vector<item_record> items(kItemCount);
    items[3].component_disp = 10;
    items[8].component_disp = 1;
    item_record* former = items_table;
    // The global table points into a local vector, so the former pointer is put back right after
    // each transfer, before the vector can go out of scope.
    items_table = items.data();

    dynamic* shuttle = scene.add(true, {});
    shuttle->craft_slot = kShuttleSlot;
    dynamic* pod = scene.add(false, {}, &container);
    give_lots(pod, {{3, 4}, {8, 2}});
    // This fake figure does not shrink as goods are loaded; it is 25 whenever the transfer asks.
    player_stores::hold_space = 25;
    transfer_cargo(shuttle, pod, 0, 0);
    items_table = former;

    EXPECT_EQ(player_stores::hold[3], 2);
    EXPECT_EQ(player_stores::hold[8], 0);
    EXPECT_EQ(lots_of(pod), (std::vector<std::pair<int, int>>{{3, 2}, {8, 2}}));
    EXPECT_EQ(player_stores::messages, (std::vector<std::string>{"SC-1: DYN_AI_FULL"}));
    EXPECT_EQ(pod->status, kStatusActive);

    player_stores::messages.clear();
    // The remaining two units of each item need 22, so 100 is enough. The hold ends with 4 and 2,
    // and the emptied container is no longer active.
    player_stores::hold_space = 100;
    items_table = items.data();
    transfer_cargo(shuttle, pod, 0, 0);
    items_table = former;
    EXPECT_EQ(player_stores::hold[3], 4);
    EXPECT_EQ(player_stores::hold[8], 2);
    EXPECT_EQ(player_stores::messages, (std::vector<std::string>{"SC-1: DYN_AI_LOADED"}));
    EXPECT_NE(pod->status, kStatusActive);
}

// All 3 units fit here, so what is left is a table with 0 for item 20, still allocated.
TEST_F(CargoTally, APersonsTableLoadsIntoAShuttleAndKeepsWhatIsLeft) {
    dynamic* shuttle = scene.add(true, {});
    shuttle->craft_slot = kShuttleSlot;
    dynamic* person = scene.add(false, {}, &scene.person);
    give_lots(person, {{20, 3}});
    transfer_cargo(shuttle, person, 0, 0);
    EXPECT_EQ(player_stores::hold[20], 3);
    ASSERT_NE(person->cargo_table, nullptr);
    EXPECT_EQ(person->cargo_table[20], 0);
}

// A stocked class's tag 3 lists (count, class) pairs; its missile tubes are
// reset along with the stock.
TEST_F(CargoTally, LaunchableStockComesFromTheClassAndTheTubesStartOver) {
    // Builds by hand the tree a class file would give: the tag 3 node leads to a list of two
    // structs, each a count followed by a class reference. The nodes point at one another's local
    // storage, so they must all outlive the init_class_ordnance call.
    class_info missile{}, drone{};
    missile.concrete_index = 5;
    drone.concrete_index = 9;
    class_variable n2{kVarInt16}, n_neg{kVarInt16}, ref_a{kVarClassRef}, ref_b{kVarClassRef};
    n2.value.i16 = 2;
    n_neg.value.i16 = -1;
    ref_a.value.ref = &missile;
    ref_b.value.ref = &drone;
    class_variable* first_members[] = {&n2, &ref_a};
    class_variable* second_members[] = {&n_neg, &ref_b};
    class_variable first{kVarStruct, 2}, second{kVarStruct, 2};
    first.value.elements = first_members;
    second.value.elements = second_members;
    class_variable* entries[] = {&first, &second};
    class_variable stock{kVarList, 2};
    stock.value.elements = entries;
    class_variable_node tag{nullptr, 3, &stock};
    class_info cruiser{};
    cruiser.variables = &tag;

    dynamic* d = scene.add(true, {});
    scene.fighter.tube_count = 2;
    // The tubes begin with non-zero values and a target, so the reset is visible.
    missile_tube tubes[2] = {{300, 40, d}, {1, 2, d}};
    d->tubes = tubes;
    d->class_node = &cruiser;
    init_class_ordnance(d);
    EXPECT_EQ(tubes[0].reload, 0);
    EXPECT_EQ(tubes[1].target, nullptr);
    ASSERT_EQ(d->n_missiles, 2);
    ASSERT_NE(d->ordnance, nullptr);
    EXPECT_EQ(d->ordnance[0].count, 2);
    EXPECT_EQ(d->ordnance[0].class_index, 5);
    // A negative count is carried over unchanged, and the class index is the referenced class's
    // concrete_index.
    EXPECT_EQ(d->ordnance[1].count, -1);
    EXPECT_EQ(d->ordnance[1].class_index, 9);
    // The tubes live on this test's stack, so the object must let go of them before the scene
    // destroys it. The ordnance array is freed here because TearDown releases only the cargo
    // storage.
    d->tubes = nullptr;
    delete[] d->ordnance;
    d->ordnance = nullptr;
}

}  // namespace
