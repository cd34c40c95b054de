/*
 * Checks how a dynamic moves and how its position is reported to others. A move goes through
 * move_to, commit_position or set_position_direct, and for locally driven objects it also records
 * a snapshot, from which the blend rates are worked out. The remaining tests cover positions
 * derived from it: the formation slot, the aim point, the predicted position and the radar anchor.
 * The fixture replaces the frame counter and the radar mark with seams, and fixes the step at 100,
 * so the times can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/placement_helpers.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

// At file scope because the seam lambdas capture nothing. A test can change the current frame by
// writing to it.
int32_t frame_now;
std::vector<int32_t> moved_contacts;

class MotionFixture : public testing::Test {
protected:
    void SetUp() override {
        seams_reset();
        frame_now = 500;
        moved_contacts.clear();
        seam_frame_counter = [] { return frame_now; };
        seam_radar_mark_moved = [](int32_t c) { moved_contacts.push_back(c); };
        // The step is a global shared with other tests, so TearDown puts the old value back.
        saved_step = step_ms;
        step_ms = 100;
        // Full and without kDynRemote, so the craft counts as driven here and records its moves.
        craft.flags = kDynHeadSet | kDynFull;
        craft.radar_contact = -1;
    }
    void TearDown() override {
        step_ms = saved_step;
        seams_reset();
    }
    dynamic craft;
    int32_t saved_step = 0;
};

void expect_near(const vec3d& got, const vec3d& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

}  // namespace

TEST_F(MotionFixture, LocalObjectsRecordOneSnapshotPerFrame) {
    craft.frame_stamp = 400;
    craft.snapshots[0].time = 1;
    craft.snapshots[0].position = vec3d(1, 1, 1);
    craft.velocity = vec3d(5, 0, 0);
    craft.radar_contact = 7;
    craft.move_to(vec3d(10, 20, 30));
    // The current snapshot must be shifted to slot 1 before slot 0 is overwritten, or the previous
    // position would be lost.
    EXPECT_EQ(craft.snapshots[1].time, 1);  // the old current one
    expect_near(craft.snapshots[1].position, vec3d(1, 1, 1), "previous");
    EXPECT_EQ(craft.snapshots[0].time, 400 + 100);  // stamp of the last step + the step
    expect_near(craft.snapshots[0].position, vec3d(10, 20, 30), "current");
    expect_near(craft.snapshots[0].velocity, vec3d(5, 0, 0), "velocity");
    EXPECT_EQ(craft.snapshots[0].valid, 1);
    EXPECT_EQ(craft.frame_stamp, 500);
    expect_near(craft.placement.origin, vec3d(10, 20, 30), "origin");
    // The radar is told once, by contact number. An object with contact -1 is not reported, as the
    // next test shows.
    EXPECT_EQ(moved_contacts, std::vector<int32_t>{7});

    // A snapshot stamped with this frame is not recorded again.
    craft.snapshots[0].time = frame_now;
    craft.move_to(vec3d(11, 20, 30));
    EXPECT_EQ(craft.snapshots[1].time, 1);
    expect_near(craft.snapshots[0].position, vec3d(10, 20, 30), "not recorded again");
    expect_near(craft.position, vec3d(11, 20, 30), "moved anyway");
}

// A remote object changes position but leaves its snapshots and frame stamp alone, unless it is in
// hyperspace or its first link is set. Its stamp then goes from 3 to 500.
TEST_F(MotionFixture, RemoteObjectsOnlyMoveUnlessInTransitOrLinked) {
    struct Case {
        const char* what;
        bool in_hyperspace;
        bool linked;
        bool records;
    };
    const Case cases[] = {
        {"driven elsewhere", false, false, false},
        {"in hyperspace", true, false, true},
        {"first link set", false, true, true},
    };
    for (const Case& k : cases) {
        dynamic d;
        d.flags = kDynHeadSet | kDynFull | kDynRemote;
        d.radar_contact = -1;
        d.frame_stamp = 3;
        // Only whether the pointer is null matters, so the object's own address stands in for a
        // node. It is cleared again before d is destroyed.
        d.hyperspace = k.in_hyperspace ? reinterpret_cast<hyperspace_node*>(&d) : nullptr;
        // Links are set and cleared through refer and not by plain assignment, and the clearing
        // comes before the object goes out of scope.
        refer(&d, d.links[0], k.linked ? &d : nullptr);
        d.move_to(vec3d(1, 2, 3));
        expect_near(d.position, vec3d(1, 2, 3), k.what);
        EXPECT_EQ(d.snapshots[0].valid == 1, k.records) << k.what;
        EXPECT_EQ(d.frame_stamp, k.records ? 500 : 3) << k.what;
        d.hyperspace = nullptr;
        refer(&d, d.links[0], nullptr);
    }
    EXPECT_TRUE(moved_contacts.empty());
}

TEST_F(MotionFixture, SnapshotRatesFromTheTwoNewestSnapshots) {
    craft.snapshots[0].time = 0;
    craft.snapshots[0].position = vec3d(0, 0, 0);
    craft.snapshots[2].time = 2100;  // half a second after the new snapshot
    craft.frame_stamp = 1500;        // new snapshot at 1600: dt = 1.6 s
    placement turned;
    // A full turn is 2 to the power 32 in these units, so 0x40000000 is a quarter of it.
    placement_from_axis_angle(&turned, 0, 0, 1, 0x40000000u);  // a quarter turn
    // The new position is passed through this global and not as an argument, so it must be set
    // before record_snapshot is called.
    scratch_position = vec3d(4, 0, 0);
    craft.record_snapshot(vec3d{}, turned);
    const network_snapshot& rates = craft.snapshots[2];
    // The old snapshot is at time 0 and the new one at 1500 + 100 = 1600, so a quarter turn in 1.6
    // s gives about 0.98 radians a second.
    EXPECT_NEAR(rates.blend_rate, (M_PI / 2) / 1.6, 1e-3);
    // The linear rate uses the other interval, from 1600 to 2100: 4 units in 0.5 s is 8.
    expect_near(rates.extra, vec3d(8, 0, 0), "linear rate over dt'");
    EXPECT_EQ(rates.blend_progress, 0.0);

    // A third record more than ten seconds ahead gives no linear rate; equal
    // times give no angular rate.
    craft.snapshots[2].time = 1600 + 20000;
    // The frame stamp was not advanced by the first call, so both snapshots now carry 1600. The
    // interval is zero and the rate must be 0, not the result of a division by it.
    craft.record_snapshot(vec3d{}, turned);  // again at 1600
    EXPECT_EQ(craft.snapshots[2].blend_rate, 0.0);
    expect_near(craft.snapshots[2].extra, vec3d{}, "no linear rate");
}

TEST_F(MotionFixture, CommitAndDirectPlacement) {
    // Committing must also bring the stretched axis back to length 1 and clear the changed mark,
    // not just copy the position.
    craft.placement.axes.m[0] = 2.0f;  // a stretched first axis
    craft.placement.changed = 1;
    scratch_position = vec3d(7, 8, 9);
    craft.commit_position();
    expect_near(craft.position, vec3d(7, 8, 9), "committed");
    expect_near(craft.new_position, vec3d(7, 8, 9), "kept as the committed position");
    EXPECT_EQ(craft.placement.changed, 0);
    EXPECT_NEAR(craft.placement.axes.m[0], 1.0f, 1e-6);

    dynamic remote;
    remote.flags = kDynHeadSet | kDynFull | kDynRemote;
    remote.frame_stamp = 1;
    remote.set_position_direct(vec3d(3, 3, 3));
    EXPECT_EQ(remote.frame_stamp, 500);
    // Direct placement stamps the frame even for a remote object but records no snapshot.
    EXPECT_EQ(remote.snapshots[0].valid, 0);
    expect_near(remote.placement.origin, vec3d(3, 3, 3), "remote origin");
}

TEST_F(MotionFixture, FormationSlotIsBehindAndLeftAtTheSummedRadii) {
    dynamic partner;
    craft.radius = 30;
    partner.radius = 70;
    refer(&craft, craft.tow_partner, &partner);
    craft.position = vec3d(1000, 0, 0);
    vec3d out;
    craft.formation_position(out);
    // The distance is 30 + 70 = 100, split into 86.6 back (100 times the cosine of 30 degrees) and
    // 50 on the z axis (100 times the sine).
    expect_near(out, vec3d(1000 - 86.6, 0, -50), "identity orientation");
    // The network's display position is the base when it answers.
    seam_display_position = [](const dynamic*, vec3d* p) {
        *p = vec3d(0, 0, 0);
        return true;
    };
    placement_from_axis_angle(&craft.placement, 0, 0, 1, 0x40000000u);
    craft.formation_position(out);
    vec3d want;
    // The base is now the origin from the seam, so the expected point is the bare offset turned by
    // the craft's axes. The craft's own x of 1000 must not appear.
    vec3d_rotate(&want, vec3d(-86.6, 0, -50), craft.placement.axes);
    expect_near(out, want, "turned with the object");
    refer(&craft, craft.tow_partner, nullptr);
    // The display seam still answers with the origin, yet without a partner the result is the
    // craft's own position.
    craft.formation_position(out);
    expect_near(out, craft.position, "no partner");
}

TEST_F(MotionFixture, AimPointOfPersonsAndTallObjects) {
    dynamic_class person_class;
    person_class.category = 5;
    ASSERT_TRUE(person_class.is_person()) << "a person category";
    dynamic_class tall_class;
    tall_class.category = 2;
    dynamic target;
    target.flags = kDynHeadSet | kDynFull;
    target.status = kStatusActive;
    target.position = vec3d(100, 0, 0);
    region here;
    target.region = craft.region = &here;
    refer(&craft, craft.target, &target);
    craft.destination_region = -1;

    seam_person_eye_height = [](const dynamic*) { return 1.5f; };
    target.class_record = &person_class;
    vec3d out;
    expect_near(craft.aim_point(out, false), vec3d(100, 0, 1.5), "eye of a person");

    // Two invented addresses that serve only to tell the models apart. They are static so that the
    // lambdas can use them without a capture.
    static kvModel* const tall_model = reinterpret_cast<kvModel*>(1);
    static kvModel* const own_model = reinterpret_cast<kvModel*>(2);
    static dynamic* tall = &target;
    seam_dynamic_get_model = [](dynamic* d) { return d == tall ? tall_model : own_model; };
    seam_model_box = [](kvModel* m, kvVector* min, kvVector* max) {
        *min = kvVector(0, m == tall_model ? -5.0f : -10.0f, 0);
        *max = kvVector(0, m == tall_model ? 40.0f : 10.0f, 0);
        return true;
    };
    target.class_record = &tall_class;
    // A tenth of the two heights, 40 from the target's box and 10 from the craft's own, raises the
    // point by 5. Height is y in the model box but z in the world.
    expect_near(craft.aim_point(out, true), vec3d(100, 0, 0.1 * (40 + 10)), "raised");
    expect_near(craft.aim_point(out, false), vec3d(100, 0, 0), "not raised");
    // The target and the region are locals, while the craft belongs to the fixture and outlives
    // them, so the references must be dropped here.
    refer(&craft, craft.target, nullptr);
    target.region = craft.region = nullptr;
}

TEST_F(MotionFixture, AimPointOfASimpleObjectIsWhatItsGroupEntryLinksTo) {
    dynamic linked;
    linked.position = vec3d(50, 60, 70);
    placed_object entry;
    entry.object = &linked;
    dynamic rock;  // a simple object: no full part
    rock.flags = kDynHeadSet;
    rock.status = kStatusActive;
    rock.placement.origin = vec3d(1, 2, 3);
    rock.position = vec3d(9, 9, 9);
    region here;
    rock.region = craft.region = &here;
    refer(&craft, craft.target, &rock);
    craft.destination_region = -1;

    vec3d out;
    // The aim point is looked up in order: the object linked from the group entry, then the rock's
    // placement origin. The rock's position of 9, 9, 9 is a decoy that must not be returned.
    rock.group_entry = &entry;
    expect_near(craft.aim_point(out, false), vec3d(50, 60, 70), "linked object");
    entry.object = nullptr;
    expect_near(craft.aim_point(out, false), vec3d(1, 2, 3), "link cleared: its own origin");
    rock.group_entry = nullptr;
    expect_near(craft.aim_point(out, false), vec3d(1, 2, 3), "no group entry");
    refer(&craft, craft.target, nullptr);
    rock.region = craft.region = nullptr;
}

// Swapping exchanges contents such as hull and position, but the list link and the craft slot
// belong to the record's place and must stay. Otherwise the lists and slots would point at the
// wrong object.
TEST_F(MotionFixture, SwapKeepsListLinksAndCraftSlots) {
    dynamic a, b, after_a, after_b;
    a.next = &after_a;
    b.next = &after_b;
    a.craft_slot = 3;
    b.craft_slot = -1;
    a.hull = 10;
    b.hull = 20;
    a.position = vec3d(1, 0, 0);
    dynamic::swap_contents(&a, &b);
    EXPECT_EQ(a.hull, 20);
    EXPECT_EQ(b.hull, 10);
    expect_near(b.position, vec3d(1, 0, 0), "moved contents");
    EXPECT_EQ(a.next, &after_a);
    EXPECT_EQ(b.next, &after_b);
    EXPECT_EQ(a.craft_slot, 3);
    EXPECT_EQ(b.craft_slot, -1);
}

TEST_F(MotionFixture, PositionAtAndTheRadarAnchor) {
    // The prediction returns the requested time as x, so each result shows which time was asked
    // for.
    seam_predict_position = [](const object_head*, int32_t time, vec3d* p) {
        *p = vec3d(time, 0, 0);
        return true;
    };
    EXPECT_EQ(craft.position_at(250).x, 250);
    dynamic still;
    still.flags = kDynHeadSet;
    still.position = vec3d(9, 9, 9);
    // Without a full part the prediction seam is not used, although it is still installed; the
    // stored position comes back.
    EXPECT_EQ(still.position_at(250).x, 9);  // not a moving object

    static vec3d cached(1, 1, 1);
    static uint8_t dirty = 1;
    static dynamic* anchored = &craft;
    seam_radar_anchor = [](int32_t contact) {
        radar_anchor_view v;
        // A default view has no object and stands for an unknown contact, for which the anchor
        // position is zero.
        if (contact != 4) return v;
        v.object = anchored;
        v.position = &cached;
        v.dirty = &dirty;
        return v;
    };
    const int32_t saved_target = sim_target;
    sim_target = 777;
    expect_near(view_anchor_position(4), vec3d(777, 0, 0), "refreshed");
    // The refresh stores the prediction for time 777 in cached and clears the mark. Moving
    // sim_target to 900 therefore changes nothing until something sets the mark again.
    EXPECT_EQ(dirty, 0);
    sim_target = 900;
    expect_near(view_anchor_position(4), vec3d(777, 0, 0), "cached while clean");
    expect_near(view_anchor_position(5), vec3d{}, "no such contact");
    sim_target = saved_target;
}
