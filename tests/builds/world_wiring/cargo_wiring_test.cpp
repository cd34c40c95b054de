// Cargo through the programs' own wiring: a freighter that reaches a cargo
// container takes its goods, a cargo sweep leaves people behind, and a
// docking hands the whole cargo over; each change raises both revisions.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "ai/cargo_tally.h"
#include "ai/seams.h"
#include "motion/seams.h"
#include "motion/tactics/tactics.h"
#include "tests/support/installed_wiring.h"
#include "behaviours/travel/travel_seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

// Moves cargo between craft through the arrival and hand-over seams, then compares the lots each
// side holds. The rig builds craft of a freighter or container class and fills each hold by way of
// the shared cargo tally, which is stored into the craft's own stock list. The tests call a seam
// once, with no region step, and read the lists back as item and count pairs.
struct cargo_rig {
    test_support::installed_wiring wiring;
    region space{};
    dynamic_class freighter_class{};
    dynamic_class container_class{};
    std::vector<std::unique_ptr<dynamic>> objects;

    cargo_rig() {
        freighter_class.category = 22;
        container_class.category = 4;
    }
    // The body runs before the objects are destroyed, so the stock lists are freed while their
    // owners still exist. Clearing the pointer leaves no dangling address behind.
    ~cargo_rig() {
        for (auto& o : objects) {
            delete[] o->stock_list;
            o->stock_list = nullptr;
        }
    }
    dynamic* add(dynamic_class* cls, std::vector<std::pair<int, int>> lots) {
        objects.push_back(std::make_unique<dynamic>());
        dynamic* d = objects.back().get();
        d->class_record = cls;
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->region = &space;
        // The tally is shared by all craft, so it is cleared first; otherwise the lots of the
        // previous craft would be stored in this one too.
        dyn_clear_cargo_tally();
        for (auto [item, count] : lots) cargo_tally[item] = static_cast<int16_t>(count);
        store_cargo_tally(d);
        return d;
    }
};

// The stock list is flat, item then count: 40, 3, 7, 1 reads as {40, 3} and {7, 1}. A null list
// gives an empty result.
std::vector<std::pair<int, int>> lots_of(const dynamic* d) {
    std::vector<std::pair<int, int>> lots;
    for (int i = 0; d->stock_list && i < d->cargo_lot_count; ++i)
        lots.emplace_back(d->stock_list[2 * i], d->stock_list[2 * i + 1]);
    return lots;
}

TEST(CargoWiring, AFreighterReachingAContainerTakesItsGoodsAndTheContainerGoes) {
    cargo_rig rig;
    dynamic* freighter = rig.add(&rig.freighter_class, {{40, 1}});
    dynamic* pod = rig.add(&rig.container_class, {{40, 2}, {kFirstPeopleItem, 1}});
    freighter->ai_order = kOrderRecover;
    refer(freighter, freighter->target, pod);
    refer(freighter, freighter->order_target, pod);
    seam_tac_arrive(freighter, pod);
    // The freighter's one of item 40 and the container's two merge into a single lot of three,
    // while the person becomes a new lot.
    EXPECT_EQ(lots_of(freighter), (std::vector<std::pair<int, int>>{{40, 3}, {kFirstPeopleItem, 1}}));
    EXPECT_EQ(pod->cargo_lot_count, 0);
    EXPECT_NE(pod->status, kStatusActive) << "an emptied container vanishes";
    // Two lots move, yet each counter is expected at 1, so it marks the transfer and not the lots.
    EXPECT_EQ(freighter->cargo_counter, 1);
    EXPECT_EQ(pod->cargo_counter, 1);
}

TEST(CargoWiring, ACargoSweepLeavesThePeopleOut) {
    cargo_rig rig;
    dynamic* sweeper = rig.add(&rig.freighter_class, {});
    dynamic* pod = rig.add(&rig.container_class, {{40, 2}, {kLastPeopleItem, 3}});
    sweeper->ai_order = kOrderSweep;
    sweeper->order_param = 4;  // sweeping for cargo
    refer(sweeper, sweeper->target, pod);
    seam_tac_arrive(sweeper, pod);
    EXPECT_EQ(lots_of(sweeper), (std::vector<std::pair<int, int>>{{40, 2}}));
    // The container ends empty although the sweeper received no people, so they are not left in
    // its hold either.
    EXPECT_EQ(pod->cargo_lot_count, 0);
}

TEST(CargoWiring, ADockingHandsOverEverythingAndRaisesBothRevisions) {
    cargo_rig rig;
    dynamic* station = rig.add(&rig.freighter_class, {{7, 1}});
    dynamic* visitor = rig.add(&rig.freighter_class, {{7, 2}, {kFirstPeopleItem, 1}});
    // Starts the counter at the top of a byte's range: after the hand-over it is expected to read
    // 1, so the wrap passes over 0.
    station->cargo_counter = 255;
    seam_hand_over_cargo(visitor, station);
    EXPECT_EQ(lots_of(station), (std::vector<std::pair<int, int>>{{7, 3}, {kFirstPeopleItem, 1}}));
    EXPECT_EQ(visitor->cargo_lot_count, 0);
    EXPECT_EQ(station->cargo_counter, 1);
    EXPECT_EQ(visitor->cargo_counter, 1);
}

}  // namespace
