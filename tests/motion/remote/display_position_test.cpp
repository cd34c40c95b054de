// Display positions: a copy of another machine's object eases toward the
// latest report, carries on along its velocity, jumps when far off or long
// apart and turns toward the reported orientation; objects moved here are
// carried along their own velocity and their snapshot records left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "motion/motion_state.h"
#include "motion/remote/remote_snapshots.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A copy whose display record stands at the origin at `display_time` and
// whose latest report is (x, 0, 0) at `report_time`, moving at speed along x.
void remote_copy(dynamic& d, int32_t display_time, int32_t report_time, double x, double speed) {
    // The remote flag makes display_position work from the snapshots set up below; without it the
    // object's own velocity would be used.
    d.flags = kDynFull | kDynRemote;
    network_snapshot& display = d.snapshots[kSnapshotDisplay];
    network_snapshot& latest = d.snapshots[kSnapshotLatest];
    display.time = display_time;
    display.position = vec3d();
    latest.time = report_time;
    latest.position = vec3d(x, 0, 0);
    latest.velocity = vec3d(speed, 0, 0);
    latest.valid = 1;
}

// A quaternion holds half the angle of the turn: a quarter turn gives z = sin(pi/4), about 0.707.
quat about_z(double radians) { return quat{0.0, 0.0, std::sin(radians / 2), std::cos(radians / 2)}; }

// Both are globals that a test may set. TearDown also runs when an assertion ends a test early.
struct DisplayPosition : ::testing::Test {
    void TearDown() override {
        player_craft = nullptr;
        transit_mode = 0;
    }
};

TEST_F(DisplayPosition, TheCopyEasesTowardTheReportThenCarriesOnAlongItsVelocity) {
    struct Case {
        const char* what;
        int32_t now;
        double expect_x;
    };
    // Display at 1000 at the origin; report at 1500 at x = 100 moving at 200/s.
    const Case cases[] = {
        {"halfway in time, halfway there", 1250, 50.0},
        {"past the report: at it, then along its velocity", 2000, 200.0},
        {"not after the display's time: where it stands", 1000, 0.0},
    };
    // A fresh object for each case, because a call moves the display record on. At 1250, 250 of
    // the 500 ms have passed, which is half of 100. At 2000, the copy reached 100 at 1500 and then
    // went on for 0.5 s at 200/s, another 100.
    for (const Case& c : cases) {
        dynamic d;
        remote_copy(d, 1000, 1500, 100.0, 200.0);
        vec3d out;
        d.display_position(out, c.now);
        EXPECT_NEAR(out.x, c.expect_x, 1e-9) << c.what;
        // The call does not just return the place: for a copy it also moves the object, its
        // position and its placement origin together.
        EXPECT_NEAR(d.position.x, c.expect_x, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(d.placement.origin.x, d.position.x) << c.what;
    }
}

TEST_F(DisplayPosition, AskingTwiceForTheSameTimeMovesNothing) {
    dynamic d;
    remote_copy(d, 1000, 1500, 100.0, 200.0);
    vec3d first, second;
    d.display_position(first, 1250);
    d.position = vec3d(7, 7, 7);  // a report placed it meanwhile
    // The display record already stands at 1250, so the answer comes from it unchanged and the
    // object is not written again; the 7 stays.
    d.display_position(second, 1250);
    EXPECT_DOUBLE_EQ(second.x, first.x);
    EXPECT_DOUBLE_EQ(d.snapshots[kSnapshotDisplay].position.x, first.x);
    EXPECT_DOUBLE_EQ(d.position.x, 7.0);
}

TEST_F(DisplayPosition, FarOffOrLongApartTheCopyJumpsToTheReport) {
    struct Case {
        const char* what;
        int32_t display_time, report_time, now;
        double report_x;
    };
    // In the first case 100 of 500 ms have passed, so easing would give 400 of the 2000. In the
    // second, 100 ms beyond the report at 50/s would give 105; after a jump nothing is added for
    // that time.
    const Case cases[] = {
        // A fifth of the way would leave it 1,600 off.
        {"2,000 units away", 1000, 1500, 1100, 2000.0},
        // Eased and carried on it would pass 100; it stays at the report.
        {"more than 10 s apart", 0, 10500, 10600, 100.0},
    };
    for (const Case& c : cases) {
        dynamic d;
        remote_copy(d, c.display_time, c.report_time, c.report_x, 50.0);
        vec3d out;
        d.display_position(out, c.now);
        EXPECT_DOUBLE_EQ(out.x, c.report_x) << c.what;
        // The jump also brings the record's time up to now, so the next call starts from the
        // report's place.
        EXPECT_EQ(d.snapshots[kSnapshotDisplay].time, c.now) << c.what;
    }
}

TEST_F(DisplayPosition, AReportAtTheDisplaysOwnTimeOnlyCarriesItAlongTheReportsVelocity) {
    dynamic d;
    // Both records have the time 1000, so there is no span to ease over; taking a fraction of it
    // would divide by zero.
    remote_copy(d, 1000, 1000, 300.0, 20.0);
    vec3d out;
    d.display_position(out, 1500);
    EXPECT_DOUBLE_EQ(out.x, 10.0);  // 0.5 s at 20/s; nothing toward 300
}

TEST_F(DisplayPosition, TimesFarApartInEitherDirectionNeitherOverflowNorStrand) {
    // INT32_MIN to INT32_MAX is a span that does not fit in 32 bits, and a wrapped difference
    // could look short or negative. In the last pair the two times can still be subtracted, but
    // INT32_MAX less -5 overflows.
    const int32_t extremes[][2] = {{INT32_MAX - 5, INT32_MIN}, {INT32_MIN, INT32_MAX}, {-5, INT32_MIN}};
    for (const auto& t : extremes) {
        dynamic d;
        remote_copy(d, t[0], t[1], 100.0, 10.0);
        vec3d out;
        d.display_position(out, INT32_MAX);
        EXPECT_TRUE(vec3d_finite(out));
        EXPECT_DOUBLE_EQ(out.x, 100.0);  // always more than 10 s apart
    }
}

TEST_F(DisplayPosition, TheOrientationTurnsTowardTheReportInTwiceTheAngleInSeconds) {
    dynamic d;
    remote_copy(d, 0, 0, 0.0, 0.0);
    network_snapshot& display = d.snapshots[kSnapshotDisplay];
    // Progress 0 starts a turn from start_orientation toward the report; -1 marks it as finished.
    display.blend_progress = 0.0;
    display.blend_rate = 0.0;
    display.start_orientation = quat{};
    d.snapshots[kSnapshotLatest].orientation = about_z(kPi / 2);
    // A quarter turn is a quaternion angle of pi/4: pi/2 s in all.
    const int32_t half = static_cast<int32_t>(std::lround(kPi / 4 * 1000));
    // The whole turn takes about 1571 ms. After 785 ms the nose stands at 45 degrees, where both
    // of its components are the root of one half.
    vec3d out;
    d.display_position(out, half);
    const vec3d forward = d.placement.axes.column(0);
    EXPECT_NEAR(forward.x, std::sqrt(0.5), 1e-3);
    EXPECT_NEAR(forward.y, std::sqrt(0.5), 1e-3);
    EXPECT_GT(display.blend_progress, 0.0);
    // 1580 ms is just past the end of the turn. The copy now has the reported orientation, and
    // that is stored as the start for the next turn.
    d.display_position(out, 2 * half + 10);
    EXPECT_NEAR(d.placement.axes.column(0).y, 1.0, 1e-5);
    EXPECT_EQ(display.blend_progress, -1.0);
    EXPECT_NEAR(display.start_orientation.z, std::sqrt(0.5), 1e-6);
}

TEST_F(DisplayPosition, AQuaternionThatIsNotANumberStandsForNoTurn) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    dynamic d;
    remote_copy(d, 0, 0, 0.0, 0.0);
    network_snapshot& display = d.snapshots[kSnapshotDisplay];
    display.blend_progress = 0.0;
    // Comparisons with NaN are false, so a NaN that reached the progress could keep the turn from
    // ever being seen as finished.
    display.blend_rate = nan;
    display.start_orientation = about_z(kPi / 2);
    d.snapshots[kSnapshotLatest].orientation = quat{nan, 0.0, 0.0, 1.0};
    vec3d out;
    // Five seconds are more than enough for a quarter turn, so the turn must have ended.
    d.display_position(out, 5000);
    for (float m : d.placement.axes.m) ASSERT_TRUE(std::isfinite(m));
    EXPECT_NEAR(d.placement.axes.column(0).x, 1.0, 1e-5);  // turned back to the identity
    EXPECT_EQ(display.blend_progress, -1.0);
}

TEST_F(DisplayPosition, TheLocalCraftIsNeverMovedButGetsItsPlace) {
    player_ship& craft = player_ships[1];
    // A global record: what the test changes is put back at the end.
    const uint32_t flags = craft.flags;
    const vec3d position = craft.position, velocity = craft.velocity;
    const int32_t stamp = craft.frame_stamp;
    network_snapshot snapshots[3] = {craft.snapshots[0], craft.snapshots[1], craft.snapshots[2]};
    // Gives the local craft the flags and records of a copy, so that only its being player_craft
    // can keep it from being moved.
    remote_copy(craft, 1000, 1500, 100.0, 200.0);
    craft.position = vec3d(5, 0, 0);
    player_craft = &craft;
    vec3d out;
    craft.display_position(out, 1250);
    // The caller still gets the eased place, halfway to the report, while the craft itself stays
    // at 5.
    EXPECT_DOUBLE_EQ(out.x, 50.0);
    EXPECT_DOUBLE_EQ(craft.position.x, 5.0);

    // During a transit sequence it is carried along its own velocity.
    transit_mode = 3;
    // The velocity is applied from this stamp: 1450 - 1250 is 200 ms, which at 10/s gives y = 2.
    // The snapshots would have given a place along x instead.
    craft.frame_stamp = 1250;
    craft.velocity = vec3d(0, 10, 0);
    craft.display_position(out, 1450);
    EXPECT_DOUBLE_EQ(out.y, 2.0);
    EXPECT_DOUBLE_EQ(craft.position.x, 5.0);
    craft.flags = flags;
    craft.position = position;
    craft.velocity = velocity;
    craft.frame_stamp = stamp;
    for (int i = 0; i < 3; ++i) craft.snapshots[i] = snapshots[i];
}

TEST_F(DisplayPosition, AnObjectMovedHereIsCarriedAlongItsVelocityAndKeepsItsRecords) {
    dynamic d;
    d.flags = kDynFull;
    d.position = vec3d(1, 2, 3);
    d.velocity = vec3d(10, 0, -4);
    d.frame_stamp = 2000;
    // A valid report alone does not make the object a copy. Without the remote flag the records
    // are neither used nor changed.
    d.snapshots[kSnapshotLatest].valid = 1;  // the mover's own
    d.snapshots[kSnapshotDisplay].time = 77;
    vec3d out;
    // Half a second from the stamp: 1 + 10 x 0.5 is 6, and 3 - 4 x 0.5 is 1.
    d.display_position(out, 2500);
    EXPECT_DOUBLE_EQ(out.x, 6.0);
    EXPECT_DOUBLE_EQ(out.z, 1.0);
    // Asked for the stamp's own time, it gives the bare position: the earlier call did not add its
    // movement to the object.
    d.display_position(out, 2000);
    EXPECT_DOUBLE_EQ(out.x, 1.0);
    EXPECT_DOUBLE_EQ(d.position.x, 1.0);
    EXPECT_EQ(d.snapshots[kSnapshotDisplay].time, 77);

    projectile shot;
    shot.position = vec3d(0, 0, 0);
    shot.velocity = vec3d(100, 0, 0);
    shot.frame_stamp = 1000;
    // 100 ms before the stamp carries the shot backwards: 100 x -0.1 is -10.
    shot.extrapolate_position(out, 900);
    EXPECT_DOUBLE_EQ(out.x, -10.0);
}

TEST_F(DisplayPosition, AnObjectInTowIsShownAtItsCarrierAndALoopOfTowsEnds) {
    dynamic holder, held;
    for (dynamic* d : std::initializer_list<dynamic*>{&holder, &held}) {
        d->flags = kDynFull;
        d->radius = 10.0f;
    }
    holder.position = vec3d(1000, 0, 0);
    // A tow is linked from both sides: tow_partner on the carrier, held_by on the object in tow.
    refer(&holder, holder.tow_partner, &held);
    refer(&held, held.held_by, &holder);
    held.position = vec3d(5, 5, 5);
    vec3d expected, out;
    holder.formation_position(expected);
    held.display_position(out, 0);
    EXPECT_DOUBLE_EQ(out.x, expected.x);
    EXPECT_DOUBLE_EQ(out.z, expected.z);
    // The object in tow is only shown at the carrier; its own position is not overwritten.
    EXPECT_DOUBLE_EQ(held.position.x, 5.0);

    // Two copies that peers reported as towing each other, with the carrying
    // place asked of the display as the programs wire it.
    refer(&held, held.tow_partner, &holder);
    refer(&holder, holder.held_by, &held);
    const auto saved = seam_display_position;
    seam_display_position = [](const dynamic* d, vec3d* at) {
        // The hook receives a const object, but display_position may write to it, hence the cast.
        const_cast<dynamic*>(d)->display_position(*at, 0);
        return true;
    };
    held.display_position(out, 0);
    // Put back before the check, so that a failure cannot leave the looping hook installed.
    seam_display_position = saved;
    EXPECT_TRUE(vec3d_finite(out));
}

TEST_F(DisplayPosition, AnOrbitingCopyFacesItsBodyAndCirclesItAtItsSpeed) {
    dynamic body, d;
    dynamic_class cls;
    cls.spin_rate[2] = 0;
    // The copy is at the origin, so the body lies along +y, and the third axis must point that
    // way.
    body.position = vec3d(0, 1000, 0);
    remote_copy(d, 1000, 2000, 0.0, 0.0);
    d.class_record = &cls;
    d.orbit_body = &body;
    // The direction of travel is up x toward the body: (0, 0, 1) x (0, 1, 0) is (-1, 0, 0), so a
    // speed of 30 gives -30 along x.
    d.speed = 30.0f;
    d.snapshots[kSnapshotDisplay].blend_progress = 0.0;  // no turn for an orbiting copy
    vec3d out;
    d.display_position(out, 1500);
    const vec3d toward = d.placement.axes.column(2);
    EXPECT_NEAR(toward.y, 1.0, 1e-6);
    // Up x toward the body: along -x.
    EXPECT_NEAR(d.velocity.x, -30.0, 1e-4);
    // The report's velocity is replaced as well, not just the object's own.
    EXPECT_NEAR(d.snapshots[kSnapshotLatest].velocity.x, -30.0, 1e-4);
    EXPECT_EQ(d.snapshots[kSnapshotDisplay].blend_progress, 0.0);
}

TEST_F(DisplayPosition, AReportBecomesTheLatestSnapshotUnlessItsNumbersAreNotFinite) {
    dynamic d;
    d.flags = kDynFull | kDynRemote;
    placement turned;
    turned.axes = about_z(kPi / 2).to_matrix().axes;
    ASSERT_TRUE(remote_snapshot_take(d, 1000, vec3d(1, 0, 0), vec3d(2, 0, 0), placement{}));
    // The orientation shown when a report arrives becomes the start of the next turn, so the copy
    // turns on from what is on screen without a snap. For 0.3 radians that gives z = sin(0.15).
    d.snapshots[kSnapshotDisplay].orientation = about_z(0.3);
    ASSERT_TRUE(remote_snapshot_take(d, 1200, vec3d(3, 0, 0), vec3d(4, 0, 0), turned));
    // References, so the checks after the refused reports read the live records and not copies.
    const network_snapshot& latest = d.snapshots[kSnapshotLatest];
    const network_snapshot& previous = d.snapshots[kSnapshotPrevious];
    const network_snapshot& display = d.snapshots[kSnapshotDisplay];
    EXPECT_EQ(latest.time, 1200);
    EXPECT_DOUBLE_EQ(latest.position.x, 3.0);
    EXPECT_DOUBLE_EQ(latest.velocity.x, 4.0);
    EXPECT_NEAR(latest.orientation.z, std::sqrt(0.5), 1e-6);
    EXPECT_EQ(latest.valid, 1);
    EXPECT_EQ(previous.time, 1000);
    EXPECT_DOUBLE_EQ(previous.position.x, 1.0);
    EXPECT_EQ(display.blend_progress, 0.0);
    EXPECT_NEAR(display.start_orientation.z, std::sin(0.15), 1e-12);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One bad component in the position or the velocity is enough to refuse a report. A refused
    // report must not even shift the latest record into the previous one, so the times stay 1200
    // and 1000.
    EXPECT_FALSE(remote_snapshot_take(d, 1400, vec3d(nan, 0, 0), vec3d(), placement{}));
    EXPECT_FALSE(remote_snapshot_take(d, 1400, vec3d(), vec3d(0, inf, 0), placement{}));
    EXPECT_EQ(latest.time, 1200);
    EXPECT_EQ(previous.time, 1000);
}

}  // namespace
