// Surface objects: made once per placement entry, never for an entry that
// says never, hidden or gone for a destroyed one, with the race and caste of
// their surface region capped; and the model-file class lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scene/terrain/bridge/surface_objects.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/pte_state.h"
#include "tests/support/writers/class_files_writer.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

namespace {

// The fixture loads a two-entry class table from memory and sets up one region, one anchor and one
// placement for the tests to reuse. Its region, anchor and member are plain fixture members, so
// the pointers given to pte_create_surface_object stay valid through TearDown.
class SurfaceObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pte2InitState();
        std::vector<test_support::objdef_entry> defs(2);
        defs[0].model_file = "NONE.3D";
        defs[1].model_file = "HUT.3D";
        // This bit is what keeps kPlacedClassLacks20 off the entry in the second-pass test;
        // clearing it here would fail that check.
        defs[1].record.flags = 0x20;
        const std::string bytes = test_support::objdefs_bytes(defs, 0);
        objdefs_load_buffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "objdefs.dat");
        const std::string classes = test_support::objclass_bytes({{"HUT", 1, 1, {}, {}}});
        class_load_buffer(reinterpret_cast<const uint8_t*>(classes.data()), classes.size(), "objclass.dat");
        member.class_index = 1;
        member.class_record = &objdefs[1];
        anchor.position = vec3d(100, 200, 0);
        std::strcpy(side.race, "nobody");
        placement.region = &side;
        placement.id = 77;
    }
    void TearDown() override {
        // Objects go before the class tables, since they are made from a member that points into
        // objdefs.
        region_free_objects(&surface);
        class_free();
        objdefs_free();
    }
    // Counts by walking the region's own list, so an object made twice shows even when the
    // returned entry is the same.
    int objects() const {
        int n = 0;
        for (dynamic* d = surface.objects; d; d = d->next_dynamic()) ++n;
        return n;
    }

    region surface;
    dynamic anchor, member;
    pte_region side;
    object_placement placement;
};

TEST_F(SurfaceObjectsTest, ClassesAreFoundByModelFileInAnyCase) {
    EXPECT_EQ(class_index_by_name("hut.3d"), 1);
    // One letter too many is no match. The result is then one past the last valid index, so
    // callers must compare it with objdefs_count before indexing objdefs.
    EXPECT_EQ(class_index_by_name("HUT.3DG"), objdefs_count) << "none: the class count";
}

TEST_F(SurfaceObjectsTest, ASecondPassFindsTheObjectAgainAndOnlyRenewsItsCountdown) {
    placed_object* p = pte_create_surface_object(&surface, 77, 0, &anchor, &member, placement);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->object, nullptr);
    EXPECT_EQ(p->object->group_entry, p);
    EXPECT_EQ(p->object->position.x, 100.0);
    EXPECT_EQ(p->flags & (kPlacedCreatedHere | kPlacedPositioned), kPlacedCreatedHere | kPlacedPositioned);
    EXPECT_FALSE(p->flags & kPlacedClassLacks20);
    // A value other than kKeepAliveMs makes the renewal visible; without it the second call could
    // leave the countdown alone and still pass.
    p->keep_alive_ms = 3;
    dynamic* first = p->object;
    EXPECT_EQ(pte_create_surface_object(&surface, 77, 0, &anchor, &member, placement), p);
    EXPECT_EQ(p->object, first);
    EXPECT_EQ(p->keep_alive_ms, kKeepAliveMs);
    EXPECT_EQ(objects(), 1);
}

TEST_F(SurfaceObjectsTest, AnEntryFlaggedNeverGetsNoObjectAndADestroyedOneIsGoneAtOnce) {
    auto* never = new placed_object;
    // Id 77 and index 0 repeat the arguments of the call below, so the lookup meets this entry
    // instead of making a new one. With kPlacedDestroyed set the call returns null.
    placed_object_init(never, 77, 0, nullptr, kPlacedDestroyed);
    region_add_mp_entry(&surface, never);
    EXPECT_EQ(pte_create_surface_object(&surface, 77, 0, &anchor, &member, placement), nullptr);
    EXPECT_EQ(never->object, nullptr);

    auto* destroyed = new placed_object;
    // Index 1 keeps this entry apart from the first. kPlacedGone, unlike kPlacedDestroyed, still
    // yields an object, but one whose status is already kStatusGone.
    placed_object_init(destroyed, 77, 1, nullptr, kPlacedGone);
    region_add_mp_entry(&surface, destroyed);
    placed_object* p = pte_create_surface_object(&surface, 77, 1, &anchor, &member, placement);
    ASSERT_EQ(p, destroyed);
    ASSERT_NE(p->object, nullptr);
    EXPECT_EQ(p->object->status, kStatusGone);
    // The single object belongs to the second entry; the first added nothing to the list.
    EXPECT_EQ(objects(), 1);
}

}  // namespace

namespace {

using SurfaceObjectsDeathTest = SurfaceObjectsTest;

// EXPECT_EXIT runs the call in a child process, so the exit ends only that child, and the message
// is matched against its stderr. The state set up before it stays in the parent and has to be
// undone there.
TEST_F(SurfaceObjectsDeathTest, APlacementOfNoClassAndNoGroupEndsTheProgramAsAFailure) {
    planet_def planet;
    planet.size = 8;
    pte_state.current_planet = &planet;
    static const char name[] = "nothing";
    pte_state.placements[0].name = name;
    pte_state.placement_count = 1;
    pte_bridge.refresh_objects = true;
    EXPECT_EXIT(pte_create_surface_objects(&surface, 1000.0, 1000.0), ::testing::ExitedWithCode(1),
                "PTE reference to unknown object: nothing");
    // The planet is a local of this test, so the global state must let go of it before it is
    // destroyed.
    pte_state.current_planet = nullptr;
}

}  // namespace
