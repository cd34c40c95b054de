// The route records: which record an object follows, how a route moves on
// and loops, the editor's insert, delete, selection and code cycling, the
// codes offered per owner, stop times and the ground under a waypoint, and
// removed targets turned into points.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "ai/seams.h"
#include "ai/waypoints/waypoint_record.h"
#include "motion/seams.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/tables/asset_classes.h"

namespace {

// The records and the seam functions are globals that outlive a test, so the fixture clears the
// table before and after each test. Tests write a record's fields directly through rec() and then
// call the waypoint functions, which read and change that same table.
class Waypoints : public testing::Test {
protected:
    void SetUp() override { waypoint_clear_all(); }
    void TearDown() override {
        waypoint_clear_all();
        motion_seams_reset();
        seams_reset();
    }
    static waypoint_record& rec(int r) { return waypoint_table()[r]; }
    // Fills entries 0.. with the codes, each a point waypoint.
    static void route(int r, std::initializer_list<int> codes) {
        // Entries past the given codes keep what they held, so this relies on a cleared record.
        // Entry i gets x = 100 * (i + 1), which lets a test see where an entry came from after a
        // shift: x 200 was entry 1.
        int i = 0;
        for (int c : codes) {
            rec(r).code[i] = static_cast<uint8_t>(c);
            rec(r).kind[i] = kWaypointKindPoint;
            rec(r).points[i] = {100.0 * (i + 1), 0.0, 0.0};
            ++i;
        }
    }
    // Returns the whole record with its unused tail, so a comparison also shows that nothing was
    // left behind the used entries. An empty entry reads 200.
    static std::vector<int> codes(int r) {
        std::vector<int> out;
        for (int i = 0; i < kWaypointEntries; ++i) out.push_back(rec(r).code[i]);
        return out;
    }
};

TEST_F(Waypoints, ACraftFollowsItsRecordOnlyWhenTheFirstEntryIsSet) {
    dynamic craft;
    craft.craft_slot = 5;
    // Entry 1 is filled while entry 0 is empty, which shows that the lookup goes by kind[0] and
    // does not search for a used entry.
    rec(5).kind[1] = kWaypointKindPoint;
    rec(5).code[1] = 203;
    EXPECT_EQ(waypoint_record_of(&craft), nullptr) << "no route without a first entry";
    rec(5).kind[0] = kWaypointKindTarget;
    // A value below -1 is raised to -1 by the lookup itself. From -1 advance() moves on to entry
    // 0.
    rec(5).last_reached = -7;
    EXPECT_EQ(waypoint_record_of(&craft), &rec(5));
    EXPECT_EQ(rec(5).last_reached, -1);

    // A crew person put down on a site follows its craft's record.
    dynamic person;
    person.crew_index = 40;
    EXPECT_EQ(waypoint_record_of(&person), nullptr);
    // The map turns a crew index into a record number. Before this line person 40 has no route;
    // after it the same lookup gives record 5, whose first entry is already set.
    waypoint_crew_map[40] = 5;
    EXPECT_EQ(waypoint_record_of(&person), &rec(5));
    // With neither a craft slot nor a crew index set, the defaults must not lead to a record.
    dynamic stranger;
    EXPECT_EQ(waypoint_record_of(&stranger), nullptr);
}

TEST_F(Waypoints, TheRouteMovesOnEndsAndLoops) {
    // last_reached is the value before advance(), now the value after it, and moved is what the
    // call returns. A refused move leaves last_reached as it was.
    struct advance_case {
        std::vector<int> codes;
        int last_reached;
        bool moved;
        int now;
    };
    // 201 is an ordinary code and 211 the repeat. With three entries and entry 1 reached, entry 2
    // has nothing behind it, so the call is refused. With 211 at entry 3 and entry 2 reached, the
    // route goes to -1, and the next advance would lead to entry 0.
    const advance_case cases[] = {
        {{201, 201, 201}, -1, true, 0},
        {{201, 201, 201}, 0, true, 1},
        {{201, 201, 201}, 1, false, 1},                          // the last entry has no successor
        {{201, 201, 201, 211}, 2, true, -1},                     // the repeat at entry 3 starts over
        {{201, 201, 201, 201, 201, 201, 201, 201}, 6, false, 6},  // the eighth entry ends the list
        {{201, 201, 201, 201, 201, 201, 201, 211}, 6, true, -1},
        {{201}, 0, false, 0},                                    // no next entry
        {{201, 201, 201, 201, 201, 201, 201, 201}, 7, false, 7},
    };
    for (const advance_case& c : cases) {
        // The cases share record 1 and differ in length, so without the clear the one-entry case
        // would still see seven entries of the case before it.
        waypoint_clear(1);
        int i = 0;
        for (int code : c.codes) {
            rec(1).code[i] = static_cast<uint8_t>(code);
            rec(1).kind[i++] = kWaypointKindPoint;
        }
        rec(1).last_reached = static_cast<int8_t>(c.last_reached);
        EXPECT_EQ(rec(1).advance(), c.moved) << c.last_reached << " of " << c.codes.size();
        EXPECT_EQ(rec(1).last_reached, c.now) << c.last_reached << " of " << c.codes.size();
    }
}

TEST_F(Waypoints, InsertMakesRoomAfterTheSelectionAndRefusesAFullRecord) {
    route(2, {203, 204, 205});
    rec(2).selected = 0;
    // Entry 2 counts as reached, which lies beyond the place of the insert. The insert must pull
    // this back, or the route would pass over the new entry.
    rec(2).last_reached = 2;
    EXPECT_EQ(waypoint_insert(2), 1);
    // 203 stays at 0, the new 201 goes in at 1, and 204 and 205 move from 1 and 2 to 3 at most.
    EXPECT_EQ(codes(2), (std::vector<int>{203, 201, 204, 205, 200, 200, 200, 200}));
    // A new entry has a code but no place yet; its kind stays none until a point or target is
    // given.
    EXPECT_EQ(rec(2).kind[1], kWaypointKindNone);
    EXPECT_EQ(rec(2).points[2].x, 200.0) << "moved entries keep their points";
    EXPECT_EQ(rec(2).selected, 1);
    EXPECT_EQ(rec(2).last_reached, 0) << "the route goes on at the new entry";

    // Seven used entries leave room for exactly one more, at index 7.
    route(3, {201, 201, 201, 201, 201, 201, 201});
    rec(3).selected = 6;
    EXPECT_EQ(waypoint_insert(3), 7);
    EXPECT_EQ(rec(3).code[7], kWaypointProceed);
    EXPECT_EQ(waypoint_insert(3), -1) << "entry 7 in use";
    // A selection in the middle makes no difference: the shift would push entry 7 off the end, so
    // a full record is refused wherever the insert would go.
    rec(3).selected = 2;
    EXPECT_EQ(waypoint_insert(3), -1);

    // Without a selection the new entry is the first.
    EXPECT_EQ(waypoint_insert(4), 0);
    // An inserted entry counts before it has a point or a target.
    EXPECT_EQ(waypoint_count(4), 1);
    EXPECT_EQ(waypoint_insert(-1), -1);
}

TEST_F(Waypoints, DeleteClosesTheGapAndKeepsTheSelectionOnAnEntry) {
    route(2, {203, 204, 205});
    // The selected entry is also the last used one, so after the delete the selection has no entry
    // at its old index and must step back to 1.
    rec(2).selected = 2;
    rec(2).last_reached = 2;
    waypoint_delete(2);
    EXPECT_EQ(codes(2), (std::vector<int>{203, 204, 200, 200, 200, 200, 200, 200}));
    EXPECT_EQ(rec(2).selected, 1);
    // The route falls back to the entry before the selected one, as it does after an insert.
    EXPECT_EQ(rec(2).last_reached, 0);
    rec(2).selected = 0;
    waypoint_delete(2);
    EXPECT_EQ(codes(2)[0], 204);
    // The point moves down with its code: x 200 belonged to entry 1.
    EXPECT_EQ(rec(2).points[0].x, 200.0);
    // No selection is set here. The call works on index 0, which the delete before it left
    // selected on the entry that moved up.
    waypoint_delete(2);
    EXPECT_EQ(waypoint_count(2), 0);
    EXPECT_EQ(rec(2).selected, -1) << "the last entry gone";
    waypoint_delete(2);  // nothing selected: nothing happens
    EXPECT_EQ(waypoint_selected(2), -1);
}

TEST_F(Waypoints, SelectionStepsWrapAndLeavingAWaitLetsItAskAgain) {
    route(1, {201, 202, 203});
    // Nothing is selected after the clear, so the first step forward lands on entry 0.
    waypoint_select_step(1, true);
    EXPECT_EQ(waypoint_selected(1), 0);
    waypoint_select_step(1, false);
    EXPECT_EQ(waypoint_selected(1), 2) << "back from the first goes to the last";
    waypoint_select_step(1, true);
    EXPECT_EQ(waypoint_selected(1), 0) << "on from the last goes to the first";
    rec(1).selected = 1;
    // Entry 0 is reached and entry 1 selected, with a pending expiry at minute 500. Stepping away
    // must zero that expiry, or it would hold over to a later wait.
    rec(1).last_reached = 0;
    rec(1).ask_expiry_minute = 500;
    waypoint_select_step(1, false);
    EXPECT_EQ(rec(1).ask_expiry_minute, 0);
    EXPECT_EQ(waypoint_selected_code(1), 201);
}

TEST_F(Waypoints, CodesCycleThroughTheOwnersList) {
    // Cycling looks the current code up in the owner's list, so the lists have to be built first.
    waypoint_build_code_lists();
    rec(1).selected = 0;
    waypoint_cycle_code(1, true);
    EXPECT_EQ(rec(1).code[0], kWaypointProceed) << "an empty entry becomes PROCEED";
    waypoint_cycle_code(1, true);
    EXPECT_EQ(rec(1).code[0], 204);
    // Two steps back from 204: the first gives 201, the head of the list, and the second wraps to
    // 245.
    waypoint_cycle_code(1, false);
    waypoint_cycle_code(1, false);
    EXPECT_EQ(rec(1).code[0], 245) << "back from the first wraps to the last";
    // A code missing from the owner's list has no neighbours, so cycling leaves it as it is.
    rec(1).code[0] = 231;  // a carrier code, not a fighter's
    waypoint_cycle_code(1, true);
    EXPECT_EQ(rec(1).code[0], 231);
    // Record 65 keeps 201, although the same step moved record 1 on to 204, and record 66 has no
    // list at all.
    rec(65).selected = 0;
    rec(65).code[0] = 201;
    waypoint_cycle_code(65, true);
    EXPECT_EQ(rec(65).code[0], 201);
    EXPECT_EQ(waypoint_code_list(66), nullptr);
}

TEST_F(Waypoints, ShuttlesCollectWhatTheCarriersAssetClassHolds) {
    // Static because a lambda without captures can reach no local of the test.
    static AssetClass asset;
    // The list depends on how many classes there are, so null elements are enough.
    asset.vehicle_classes.assign(6, nullptr);
    asset.shuttle_classes.assign(18, nullptr);
    // The seam must be set before the build, which reads the asset class once; a later change
    // shows only after another build.
    seam_current_asset_class = [] { return static_cast<const AssetClass*>(&asset); };
    waypoint_build_code_lists();
    std::vector<int> shuttle;
    // The list is an array of bytes ended by a zero.
    for (const uint8_t* c = waypoint_code_list(20); *c; ++c) shuttle.push_back(*c);
    std::vector<int> expected = {201, 209, 233, 215, 222, 223, 224, 225, 188, 189, 214, 218, 219, 220, 221};
    // Unit u has code 176 + (u - 5), so unit 16 gives 187.
    for (int u = 176; u <= 187; ++u) expected.push_back(u);  // units 5-16; the two beyond are not offered
    for (int c : {212, 235, 216, 213, 217, 211, 202, 237, 245}) expected.push_back(c);
    EXPECT_EQ(shuttle, expected);

    seam_current_asset_class = [] { return static_cast<const AssetClass*>(nullptr); };
    waypoint_build_code_lists();
    // With the asset class, index 3 of the shuttle list above was 215. Without it the collecting
    // codes drop out and 212, which followed them, moves up.
    EXPECT_EQ(waypoint_code_list(17)[3], 212) << "nothing to collect without an asset class";
}

TEST_F(Waypoints, StopsOnlyOnPlanetSurfaces) {
    region ground, space;
    ground.surface = 1;
    struct stop_case {
        int code;
        int32_t ms;
    };
    for (const stop_case& c : {stop_case{176, 300000}, stop_case{230, 300000}, stop_case{202, 10000},
                               stop_case{215, 10000}, stop_case{245, 10000}, stop_case{201, 0}, stop_case{231, 0}}) {
        // Each code is tried twice with only the region changed, so a wait has to come from code
        // and surface together. The waits are five minutes, ten seconds or none.
        rec(1).code[0] = static_cast<uint8_t>(c.code);
        rec(1).kind[0] = kWaypointKindPoint;
        rec(1).regions[0] = &ground;
        EXPECT_EQ(rec(1).next_wait_ms(), c.ms) << c.code;
        rec(1).regions[0] = &space;
        EXPECT_EQ(rec(1).next_wait_ms(), 0) << c.code;
    }
}

TEST_F(Waypoints, PositionsKeepTheAltitudeAndAddTheGroundUnderATargetOnce) {
    region ground;
    ground.surface = 1;
    dynamic craft, beacon;
    craft.region = &ground;
    craft.position = {0.0, 0.0, 800.0};
    beacon.position = {50.0, 60.0, 10.0};
    beacon.radius = 37.9f;
    beacon.region = &ground;
    seam_terrain_height = [](const region*, double, double) { return terrain_height_result{25.0f, true, false}; };
    // waypoint_set_point() takes no entry number; it writes to the selected entry, here 0.
    waypoint_set_selected(3, 0);
    waypoint_set_point(&ground, 3, 1.0, 2.0);
    rec(3).kind[1] = kWaypointKindTarget;
    rec(3).targets[1] = &beacon;

    const vec3d point = rec(3).position(&craft, 0);
    EXPECT_EQ(point.x, 1.0);
    EXPECT_EQ(point.z, 800.0) << "the craft keeps its altitude";
    // position() keeps state between calls. The first call gives 10 + 25 = 35 and the second the
    // target's own 10, so the order of these two lines matters.
    EXPECT_EQ(rec(3).position(&craft, 1).z, 35.0);
    EXPECT_EQ(rec(3).position(&craft, 1).z, 10.0) << "the ground is taken into account once";
    // The target's radius 37.9 is cut to 37, not rounded. A point has no object to measure and
    // uses 100.
    EXPECT_EQ(rec(3).arrival_radius(1), 37);
    EXPECT_EQ(rec(3).arrival_radius(0), 100);
    EXPECT_EQ(rec(3).region_at(1), &ground);
}

TEST_F(Waypoints, ARemovedTargetLeavesPointsAtItsLastPosition) {
    dynamic beacon;
    beacon.position = {4.0, 5.0, 6.0};
    for (int r : {0, 9}) {
        // The target goes to the selected entry 2 while entries 0 and 1 stay empty, so the removal
        // must not stop at the first empty entry, nor at the first record that holds the object.
        rec(r).selected = 2;
        waypoint_set_target(nullptr, r, &beacon);
        rec(r).code[2] = 203;
    }
    // From here on no record may point at the object. Its position is copied into the entry, so
    // the route stays flyable.
    waypoint_forget_object(&beacon);
    for (int r : {0, 9}) {
        EXPECT_EQ(rec(r).kind[2], kWaypointKindPoint);
        EXPECT_EQ(rec(r).target(2), nullptr);
        EXPECT_EQ(rec(r).points[2].y, 5.0);
    }
}

TEST_F(Waypoints, TextsComeFromTheLanguageAndBadIndexesGiveNothing) {
    seam_waypoint_order_text = [](int code) { return code == 203 ? "STRIKE" : "UNASSIGNED"; };
    rec(1).code[2] = 203;
    EXPECT_STREQ(waypoint_code_text(1, 2), "STRIKE");
    // Without a selection the label is an empty string and not null; EXPECT_STREQ tells the two
    // apart.
    EXPECT_STREQ(waypoint_label(1), "");
    rec(1).selected = 2;
    EXPECT_STREQ(waypoint_label(1), "STRIKE");
    EXPECT_STREQ(waypoint_label(-1), "");
    // Entry 8 is one past the last of the eight.
    EXPECT_STREQ(waypoint_code_text(1, 8), "");
    // A bad record number gives -1, which differs from the 0 of an empty record.
    EXPECT_EQ(waypoint_count(-3), -1);
    EXPECT_EQ(waypoint_selected(-3), -1);
    EXPECT_TRUE(waypoint_code_needs_target(243));
    EXPECT_FALSE(waypoint_code_needs_target(201));
    // TearDown does not call this reset, so the test that replaced the order text does it itself.
    ai_seams_reset();
}

}  // namespace
