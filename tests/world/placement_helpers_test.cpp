/*
 * Checks the helpers that place and turn objects, and two questions asked of a dynamic: how much
 * speed it keeps while towing and how skilled its crew is. Orientations are read as matrix
 * columns, column 0 being the viewing direction, and column 0 x column 1 gives column 2. The seams
 * are replaceable functions shared by the whole program, so the tests that depend on them reset
 * them at the start and at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/placement_helpers.h"
#include "world/seams.h"
#include "shell/game_clocks.h"

namespace {

// Compares one axis of a placement to within 1e-6. The case name and column number go into the
// failure text because a loop sends several cases through the same lines.
void expect_column(const placement& p, int c, const vec3d& v, const char* what) {
    const vec3d got = p.axes.column(c);
    EXPECT_NEAR(got.x, v.x, 1e-6) << what << " column " << c;
    EXPECT_NEAR(got.y, v.y, 1e-6) << what << " column " << c;
    EXPECT_NEAR(got.z, v.z, 1e-6) << what << " column " << c;
}

}  // namespace

TEST(PlacementHelpers, LookAtPicksTheAxisLeastAlignedWithTheView) {
    struct Case {
        const char* what;
        vec3d toward;
        vec3d forward, right, up;
    };
    // The vector (1, 0, 1) has length sqrt(2), so its unit vector holds 1 / sqrt(2) = sqrt(0.5),
    // about 0.7071, in x and z.
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        // Straight up: the x axis case; S = f x (1, 0, 0), R = S x f.
        {"up", {0, 0, 5}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        // Along x: the z axis case; R = normalise(z x f), S = f x R.
        {"along x", {3, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        // Along y: the z axis case as well.
        {"along y", {0, 2, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        // Up and toward x: the y axis case; S = f x (0, 1, 0), R = S x f.
        {"up and x", {1, 0, 1}, {h, 0, h}, {0, 1, 0}, {-h, 0, h}},
    };
    for (const Case& k : cases) {
        dynamic d;
        const vec3d p(10, 20, 30);
        place_look_at(&d, p, vec3d_add(p, k.toward));
        expect_column(d.placement, 0, k.forward, k.what);
        expect_column(d.placement, 1, k.right, k.what);
        expect_column(d.placement, 2, k.up, k.what);
        EXPECT_DOUBLE_EQ(d.position.y, 20.0) << k.what;
        EXPECT_DOUBLE_EQ(d.placement.origin.z, 30.0) << k.what;
    }
}

TEST(PlacementHelpers, RelativePlacementUsesTheReferenceFrame) {
    dynamic ref;
    place_look_at(&ref, vec3d(100, 0, 0), vec3d(100, 10, 0));  // facing +y, left is -x
    dynamic d;
    // Offsets are taken in the reference's own axes. Five ahead along +y gives (100, 5, 0), and
    // the look point lies one unit further along column 1, which is -x for this reference.
    dyn_place_relative(&ref, &d, vec3d(5, 0, 0), vec3d(5, 1, 0));  // 5 ahead, looking to its left
    EXPECT_NEAR(d.position.x, 100.0, 1e-6);
    EXPECT_NEAR(d.position.y, 5.0, 1e-6);
    expect_column(d.placement, 0, vec3d(-1, 0, 0), "relative");
}

TEST(PlacementHelpers, OrthonormalizeRebuildsTheAxesFromTheFirstTwo) {
    placement p;
    p.axes.m[0] = 2.0f;  // column 0 = (2, 0, 0)
    p.axes.m[1] = 1.0f;  // column 1 = (1, 1, 0), skewed
    p.axes.m[4] = 1.0f;
    // The matrix is stored by rows, so m[8] is the z of column 2. After the call each axis has
    // length one, and column 1 has lost its part along column 0: (1, 1, 0) becomes (0, 1, 0).
    p.axes.m[8] = 7.0f;
    p.changed = 1;
    mat3_orthonormalize(&p);
    expect_column(p, 0, vec3d(1, 0, 0), "ortho");
    expect_column(p, 1, vec3d(0, 1, 0), "ortho");
    expect_column(p, 2, vec3d(0, 0, 1), "ortho");
    EXPECT_EQ(p.changed, 0);
}

TEST(PlacementHelpers, TowSharesShrinkWithTheChainAndStayWithinBounds) {
    struct Case {
        const char* what;
        float own, first, second;
        int expected;
    };
    // The share is the tug's radius over the summed radii of the chain, in whole percent: 10 / 30
    // gives 33 and 90 / 100 gives 90. 10 / 100 would give 10 and is raised to the lower bound of
    // 25, and a sum of zero gives 100 instead of a division by zero.
    const Case cases[] = {
        {"nothing in tow", 10, -1, -1, 100},
        {"chain of two of the same radius", 10, 10, 10, 33},
        {"a tenth of the sum", 10, 45, 45, 25},
        {"all radii zero", 0, 0, 0, 100},
        {"a heavy tug", 90, 10, -1, 90},
    };
    for (const Case& k : cases) {
        dynamic tug, a, b;
        tug.radius = k.own;
        a.radius = k.first;
        b.radius = k.second;
        // A negative radius in the table means that the object is not in the chain.
        if (k.first >= 0) refer(&tug, tug.tow_partner, &a);
        if (k.second >= 0) refer(&a, a.tow_partner, &b);
        EXPECT_EQ(tug.tow_speed_percent(), k.expected) << k.what;
    }
    // An object that is itself held answers 100 even though it has something in tow.
    dynamic held, holder, towed;
    refer(&held, held.tow_partner, &towed);
    refer(&held, held.held_by, &holder);
    EXPECT_EQ(held.tow_speed_percent(), 100);
    // A chain that closes on itself ends instead of looping.
    dynamic x, y;
    // Each member counts once before the chain closes: 10 / (10 + 30) is 25 percent.
    x.radius = 10;
    y.radius = 30;
    refer(&x, x.tow_partner, &y);
    refer(&y, y.tow_partner, &x);
    EXPECT_EQ(x.tow_speed_percent(), 25);
}

// The state is built up step by step to show which source wins: a running transit gives 100 even
// to a disabled object, disabled gives 0, a carrier's craft slot asks the seam, and otherwise the
// class flag 0x80 lets system condition 0 answer.
TEST(PlacementHelpers, CrewSkill) {
    seams_reset();
    dynamic_class crewed;
    crewed.flags = 0x80;
    dynamic d;
    d.class_record = &crewed;
    d.system_condition[0] = 70;
    EXPECT_EQ(d.crew_skill(), 70);
    crewed.flags = 0;
    EXPECT_EQ(d.crew_skill(), 0);
    d.craft_slot = 2;
    seam_player_crew_skill = [](const dynamic*) { return 55; };
    EXPECT_EQ(d.crew_skill(), 55);
    d.craft_slot = 65;  // not one of the carrier's craft: its class's crew flies it
    crewed.flags = 0x80;
    EXPECT_EQ(d.crew_skill(), 70);
    d.disabled = 1;
    EXPECT_EQ(d.crew_skill(), 0);
    seam_transit_running = [](const dynamic*) { return true; };
    EXPECT_EQ(d.crew_skill(), 100);
    seams_reset();
}

TEST(PlacementHelpers, SetPositionRestartsShotsAndSnapshotsThere) {
    seams_reset();
    sim_clock = 50000;
    dynamic d;
    d.flags = kDynHeadSet | kDynFull;
    d.velocity = vec3d(4, 0, 0);
    d.old_position = vec3d(9, 9, 9);
    const vec3d p(1, 2, 3);
    set_position(&d, p);
    EXPECT_DOUBLE_EQ(d.placement.origin.y, 2.0);
    EXPECT_DOUBLE_EQ(d.old_position.z, 3.0);
    EXPECT_DOUBLE_EQ(d.new_position.x, 1.0);
    // The history is rewritten at the new place, 1000 clock units apart, with the current velocity
    // in each entry. Old snapshots would otherwise still describe the path at the former position.
    const int32_t times[] = {50000, 49000, 48000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.snapshots[i].time, times[i]);
        EXPECT_DOUBLE_EQ(d.snapshots[i].position.z, 3.0);
        EXPECT_DOUBLE_EQ(d.snapshots[i].velocity.x, 4.0);
        EXPECT_DOUBLE_EQ(d.snapshots[i].orientation.w, 1.0);  // identity axes
    }
    EXPECT_EQ(d.snapshots[1].valid, 1);
    EXPECT_DOUBLE_EQ(d.snapshots[0].blend_progress, -1.0);

    object_head head;  // a static: only its position and origin
    set_position(&head, p);
    EXPECT_DOUBLE_EQ(head.position.x, 1.0);
    seams_reset();
}
