/*
 * Checks that a dynamic gives up the heap blocks it owns and that its point lists grow and empty
 * as they should. The fixture loads the class tables and swaps three seams for counters, so
 * releases of the model, the gear and the contrails can be counted without real ones. fully_loaded
 * builds an object with its owned pointers filled, free_members releases it, and expect_released
 * looks for nulls. The last tests drive the lists alone, through add_pa_point, add_pp_point,
 * free_waypoints and free_route_lists.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/world/fake_model.h"
#include "tests/world/world_classes.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

using namespace world_classes;

namespace {

int models_deleted = 0;
int gears_deleted = 0;
int contrails_stopped = 0;

class DynamicTeardown : public ::testing::Test {
protected:
    void SetUp() override {
        load();
        install_counters();
    }
    // The lambdas capture nothing, so the counters must be at file scope. Each install also zeroes
    // them, which lets fully_loaded call this again and drop whatever was counted during setup.
    static void install_counters() {
        models_deleted = gears_deleted = contrails_stopped = 0;
        seam_model_delete = [](kvModel*) { ++models_deleted; };
        seam_gear_delete = [](kvItemMgr*, kvModel*) { ++gears_deleted; };
        seam_contrails_off = [](dynamic*) { ++contrails_stopped; };
    }
    void TearDown() override {
        unload();
        seams_reset();
    }

    // An object that owns one of every heap member.
    std::unique_ptr<dynamic> fully_loaded() {
        auto d = std::make_unique<dynamic>();
        {
            // The tags must exist before init reads them. The fake model is needed only inside
            // this block, and the counters are installed again after it, so the tests start from
            // zero with the counting seams in place.
            FakeModel model;
            for (int i = 0; i < 12; ++i) model.tag(model.root, 6, kvVector(0, 0, 0), kvVector(0, 0, 1));
            d->init(&space, kBig, nullptr, 0, 0);
        }
        install_counters();
        auto other = std::make_unique<dynamic>();
        other->init(&space, kShip, nullptr, 0, 0);
        d->add_alliance(other.get(), true);
        // Releasing this helper ship must leave the counters alone: the tests expect exactly one
        // contrail stop, and they count from the install above.
        other->free_members(false);
        d->fp_status_text = new char[40];
        d->contacts = new contact_node;
        // A second node makes the release walk the chain instead of freeing just its head. The
        // muzzle beams get two for the same reason.
        d->contacts->next = new contact_node;
        d->muzzle_beams = new muzzle_beam();
        d->muzzle_beams->next = new muzzle_beam();
        d->add_pa_point(vec3d(1, 0, 0), 1);
        d->add_pp_point(vec3d(2, 0, 0), 2, 1);
        // The trailing () zeroes the array, so the two entries are null pointers and not garbage.
        d->pr_list = new dynamic*[2]();
        d->pr_count = 2;
        d->pz_list = new int16_t[3]();
        d->pz_count = 3;
        for (uint8_t*& b : d->mission_buffers) b = new uint8_t[16];
        d->stock_list = new int16_t[462]();
        d->cargo_table = new int16_t[462]();
        d->last_sent_state = new uint8_t[kLastSentStateBytes];
        // Made-up addresses, good only as non-null marks. Nothing may dereference them; the
        // counting seams ignore their arguments. They are set after init, so init cannot replace
        // them.
        d->model = reinterpret_cast<kvModel*>(0x1000);
        d->item_mgr = reinterpret_cast<kvItemMgr*>(0x2000);
        return d;
    }

    // Leaves out item_mgr, which the tests check themselves where its fate matters.
    static void expect_released(const dynamic& d) {
        EXPECT_EQ(d.fp_status_text, nullptr);
        EXPECT_EQ(d.contacts, nullptr);
        EXPECT_EQ(d.model, nullptr);
        EXPECT_EQ(d.bays, nullptr);
        EXPECT_EQ(d.ordnance, nullptr);
        EXPECT_EQ(d.tubes, nullptr);
        EXPECT_EQ(d.turret_slots, nullptr);
        EXPECT_EQ(d.tracked, nullptr);
        EXPECT_EQ(d.pz_list, nullptr);
        EXPECT_EQ(d.pr_list, nullptr);
        EXPECT_EQ(d.pp_list, nullptr);
        EXPECT_EQ(d.pa_list, nullptr);
        EXPECT_EQ(d.bay_states, nullptr);
        EXPECT_EQ(d.gun_slots, nullptr);
        EXPECT_EQ(d.muzzle_beams, nullptr);
        EXPECT_EQ(d.alliances, nullptr);
        for (uint8_t* b : d.mission_buffers) EXPECT_EQ(b, nullptr);
        EXPECT_EQ(d.stock_list, nullptr);
        EXPECT_EQ(d.cargo_table, nullptr);
        EXPECT_EQ(d.last_sent_state, nullptr);
    }

    region space;
};

// The asserts make sure there was something to release. The second call finds null pointers, so
// the model count stays at 1.
TEST_F(DynamicTeardown, ReleasesEveryOwnedMemberOnceAndASecondCallDoesNothing) {
    auto d = fully_loaded();
    ASSERT_NE(d->bays, nullptr);
    ASSERT_NE(d->turret_slots, nullptr);
    ASSERT_NE(d->alliances, nullptr);
    d->free_members(false);
    expect_released(*d);
    EXPECT_EQ(models_deleted, 1);
    EXPECT_EQ(gears_deleted, 1);
    EXPECT_EQ(contrails_stopped, 1);
    EXPECT_EQ(d->item_mgr, nullptr);
    d->free_members(false);
    EXPECT_EQ(models_deleted, 1);
}

// With true the two delete seams are not called, yet the model pointer is cleared and the
// contrails are still stopped: the counts end at 0, 0 and 1.
TEST_F(DynamicTeardown, KeepingModelsLeavesModelAndGearAliveButClearsThePointer) {
    auto d = fully_loaded();
    d->free_members(true);
    EXPECT_EQ(d->model, nullptr);
    EXPECT_EQ(models_deleted, 0);
    EXPECT_EQ(gears_deleted, 0);
    EXPECT_EQ(contrails_stopped, 1);
}

// A person whose model could not be loaded still carries its gear.
TEST_F(DynamicTeardown, GearWithoutAModelIsFreedToo) {
    dynamic d;
    d.item_mgr = reinterpret_cast<kvItemMgr*>(0x2000);
    // This call must leave item_mgr set. If it cleared the pointer, the next call would find
    // nothing and the count would stay at 0.
    d.free_members(true);
    EXPECT_EQ(gears_deleted, 0) << "kept with the models";
    d.free_members(false);
    EXPECT_EQ(gears_deleted, 1);
    EXPECT_EQ(d.item_mgr, nullptr);
    EXPECT_EQ(models_deleted, 0);
}

// A default-built object already holds nulls. The contrail seam is not called for it either,
// unlike for a loaded object.
TEST_F(DynamicTeardown, AnObjectWithNothingOwnedFreesHarmlessly) {
    dynamic d;
    d.free_members(false);
    expect_released(d);
    EXPECT_EQ(contrails_stopped, 0);
}

TEST_F(DynamicTeardown, ACopySharesTheMembersAndOneReleaseFreesThemAll) {
    auto original = fully_loaded();
    auto copy = std::make_unique<dynamic>();
    // A byte copy duplicates the pointers and not the blocks, so two records now name the same
    // memory and just one of them may call free_members.
    std::memcpy(static_cast<void*>(copy.get()), static_cast<const void*>(original.get()), sizeof(dynamic));
    EXPECT_EQ(copy->tracked, original->tracked);
    EXPECT_EQ(copy->pa_list, original->pa_list);
    EXPECT_EQ(copy->alliances, original->alliances);
    EXPECT_EQ(copy->max_tracked, original->max_tracked);
    copy->free_members(false);
    expect_released(*copy);
    // Both records go; the original's pointers are stale and are never released again.
    copy.reset();
    // This relies on destruction leaving the members alone: only free_members releases them, so
    // deleting a record with stale pointers frees nothing twice.
    original.reset();
}

TEST_F(DynamicTeardown, PointListsGrowInOrderAndEmpty) {
    dynamic d;
    for (int i = 0; i < 3; ++i) d.add_pa_point(vec3d(i, 0, 0), 10 + i);
    ASSERT_EQ(d.pa_count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(d.pa_list[i].position.x, i);
        EXPECT_EQ(d.pa_list[i].value, 10 + i);
        EXPECT_EQ(d.pa_list[i].flag, 0);
    }
    d.add_pp_point(vec3d(5, 0, 0), 1, 7);
    EXPECT_EQ(d.pp_list[0].flag, 7);
    d.pr_list = new dynamic*[1]();
    d.pr_count = 1;
    d.pr_index = 1;

    // Drops the pp and pr lists and resets pr_index from 1 to 0. The pa list is left for
    // free_waypoints.
    d.free_route_lists();
    EXPECT_EQ(d.pp_list, nullptr);
    EXPECT_EQ(d.pp_count, 0);
    EXPECT_EQ(d.pr_list, nullptr);
    EXPECT_EQ(d.pr_index, 0);
    EXPECT_EQ(d.pa_count, 3);  // untouched

    // Freeing the waypoints turns kMoveAvoidFollow into kMoveFollow; the other two states must
    // come through unchanged.
    struct {
        uint8_t before, after;
    } states[] = {{kMoveAvoidFollow, kMoveFollow}, {9, 9}, {kMoveFollow, kMoveFollow}};
    for (auto s : states) {
        d.add_pa_point(vec3d(), 0);
        d.movement_state = s.before;
        d.free_waypoints();
        EXPECT_EQ(d.movement_state, s.after);
        EXPECT_EQ(d.pa_list, nullptr);
        EXPECT_EQ(d.pa_count, 0);
    }
}

TEST_F(DynamicTeardown, LongPointListsKeepEveryPointAndStopAtTheCountLimit) {
    dynamic d;
    for (int i = 0; i < 10000; ++i) d.add_pa_point(vec3d(i, 0, 0), i);
    ASSERT_EQ(d.pa_count, 10000);
    for (int i = 0; i < 10000; i += 997) EXPECT_EQ(d.pa_list[i].value, i);
    // Points past the limit are dropped. The count stops at 32767, so the last point kept is
    // number 32766, whose value is also 32766.
    for (int i = 10000; i < 40000; ++i) d.add_pa_point(vec3d(i, 0, 0), i);
    EXPECT_EQ(d.pa_count, INT16_MAX) << "the 16-bit count never wraps";
    EXPECT_EQ(d.pa_list[INT16_MAX - 1].value, INT16_MAX - 1);
    d.free_waypoints();
    d.add_pa_point(vec3d(), 5);  // a freed list starts again
    EXPECT_EQ(d.pa_count, 1);
    EXPECT_EQ(d.pa_list[0].value, 5);
    d.free_waypoints();
}

}  // namespace
